#pragma once
// The content database: a content folder of JSON files (see content/README.md):
//   *.asset   data assets (a registered Asset class and its fields)
//   *.prefab  templates: an object tree with names, tags, active flags, placements and components
//   *.scene   scenes: root objects and template instances with field overrides
//   build.json  the build's scene list, in build order
// Content paths are relative to the folder ("prefabs/Victim.prefab"). Errors are collected as
// ContentError and never crash the program.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/content_types.h"
#include "engine/content/file_stamp.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"

namespace engine {

class ContentDatabase;
class JsonPrefetch;
class TemplateCheckCache;
struct TemplateFindings;

// A parsed template (".prefab"). Copy it with ContentDatabase::Instantiate or the ObjectPool.
class Prefab final : public Asset {
 public:
  const Json& Root() const { return *root_; }
  // Name of the template's root object.
  std::string RootName() const;
  // The database that loaded it (copies resolve their asset references there). A template must
  // not outlive its database.
  ContentDatabase* Database() const { return database_; }
  // The root's authored local placement.
  Vec3 RootPosition() const;
  Quat RootRotation() const;
  Vec3 RootScale() const;

 private:
  friend class ContentDatabase;
  std::shared_ptr<const Json> root_ = std::make_shared<const Json>();
  ContentDatabase* database_ = nullptr;
};

// Where a copy goes.
struct Placement {
  enum class Mode { TemplateOwn, World, UnderParent };
  Mode mode = Mode::TemplateOwn;
  Vec3 position{0.0f};
  Quat rotation{1, 0, 0, 0};
  Transform* parent = nullptr;
  bool worldPositionStays = false;

  // The template's own local placement, no parent.
  static Placement Own() { return {}; }
  // At a world position and rotation, no parent. With a parent set and worldPositionStays
  // false, the position and rotation are local to the parent instead.
  static Placement At(Vec3 p, Quat r) { return {Mode::World, p, r, nullptr, false}; }
  // Under parent: worldPositionStays keeps the template's placement as a world placement,
  // otherwise it becomes the local placement under the parent.
  static Placement Under(Transform* parent, bool worldPositionStays) {
    return {Mode::UnderParent, Vec3(0.0f), Quat(1, 0, 0, 0), parent, worldPositionStays};
  }
  // At a world position and rotation, then parented keeping that world placement (parent may be null).
  static Placement AtUnder(Vec3 p, Quat r, Transform* parent) { return {Mode::World, p, r, parent, true}; }
};

class ContentDatabase {
 public:
  // The content folder: an explicit path, else $BELTRUNNER_CONTENT_DIR, else "content".
  static std::filesystem::path DefaultDir(const std::filesystem::path& explicitDir = {});

  // Start-up: loads `dir` as the main database (content classes must be registered first),
  // validates the whole content, logs every error, feeds build.json to the SceneManager
  // and makes .scene files its builders. Returns false when there is any content error.
  static bool Load(const std::filesystem::path& dir);
  // The main database (an empty one rooted at DefaultDir() until Load is called).
  static ContentDatabase& Main();
  static bool HasMain();

  explicit ContentDatabase(std::filesystem::path dir);
  ~ContentDatabase();
  ContentDatabase(const ContentDatabase&) = delete;
  ContentDatabase& operator=(const ContentDatabase&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  // A content path on disk. Paths that leave the folder ("../x", absolute) give nullopt.
  std::optional<std::filesystem::path> ResolvePath(const std::string& contentPath) const;
  bool Exists(const std::string& contentPath) const;
  // For files of the folder read by other means (a sound's header): the stamp of a look taken
  // before reading one when a later look can trust it (see FileStamp), and whether the file still
  // bears it. nullopt where stamps are not trusted, and for a file changed too lately.
  std::optional<FileStamp> SettledStamp(const std::string& contentPath) const;
  bool Bears(const std::string& contentPath, const FileStamp& stamp) const;
  // How a file is named in messages: "<folder name>/<content path>", e.g. "content/prefabs/Victim.prefab".
  std::string DisplayName(const std::string& contentPath) const;

  // Validates every .asset, .prefab and .scene file and build.json. Returns every error found.
  std::vector<ContentError> Validate();
  // The scene paths of build.json ("scenes/Main.scene"), errors appended to `errors`.
  std::vector<std::string> ReadBuildScenes(std::vector<ContentError>* errors = nullptr);
  // Makes build.json the SceneManager's build list and .scene files its builders.
  void InstallIntoSceneManager();

  // Loads (or returns the loaded) asset of class T; nullptr with errors logged when it fails.
  template <class T>
  std::shared_ptr<T> LoadAsset(const std::string& contentPath) {
    auto a = LoadAssetLogged(contentPath, typeid(T));
    auto t = std::dynamic_pointer_cast<T>(a);
    if (a && !t) LogWrongType(contentPath, *a, typeid(T));
    return t;
  }
  std::shared_ptr<Prefab> LoadPrefab(const std::string& contentPath) { return LoadAsset<Prefab>(contentPath); }
  // Loads an asset, appending problems to errors (no logging). Cached: a second call returns the same object.
  std::shared_ptr<Asset> LoadAssetInto(const std::string& contentPath, std::vector<ContentError>& errors);
  bool IsLoaded(const std::string& contentPath) const;
  size_t LoadedAssetCount() const { return assets_.size(); }
  // Drops every loaded asset that nothing outside the database references; returns how many.
  int UnloadUnusedAssets();

  // Copies a template: fresh objects built inside one activation batch; references inside the
  // template point into the new copy. Content errors are logged; returns nullptr only when
  // the template itself cannot be read.
  SceneObject* Instantiate(const Prefab& prefab, const Placement& placement = Placement::Own());
  SceneObject* Instantiate(const std::string& prefabPath, const Placement& placement = Placement::Own());
  // Like Instantiate, appending errors instead of logging them.
  SceneObject* InstantiateInto(const Prefab& prefab, const Placement& placement, std::vector<ContentError>& errors);

  // Builds a .scene file's objects into the scene being built. Errors are logged.
  bool BuildScene(const std::string& scenePath);

  // A ReadContext wired to this database (asset loading, file checks) for code that reads fields itself.
  ReadContext MakeReadContext(const std::string& contentPath, std::vector<ContentError>* errors);

 private:
  struct Build;
  ReadContext::Hooks BaseHooks();
  void LogWrongType(const std::string& contentPath, const Asset& asset, std::type_index want) const;
  std::shared_ptr<Asset> LoadAssetLogged(const std::string& contentPath, std::type_index want);
  std::shared_ptr<Asset> LoadAssetFor(const std::string& contentPath, ReadContext& ctx);
  // The file parsed; nullptr with the problem appended to errors. The parse is kept and handed out
  // again while the file's bytes stay the same (see ParsedFile).
  std::shared_ptr<const Json> ReadJsonFile(const std::string& contentPath, std::vector<ContentError>& errors);
  SceneObject* BuildNode(Build& b, const Json& node, Transform* parent, const std::string& file,
                         const std::string& parentPath, SceneObject* refRoot, int depth);
  // How BuildInstance handled a copy while the content is checked (see Build).
  struct InstanceCopy {
    const TemplateFindings* replayed = nullptr;  // not built: these findings stand for it
    int recording = -1;                          // built and being recorded (index in Build::recordings)
  };
  // A template instance ("prefab"): its template built under parent, renamed; path follows the name.
  SceneObject* BuildInstance(Build& b, const Json& node, const Json* overrides, Transform* parent,
                             SceneObject* refRoot, const std::string& parentPath, const std::string& name,
                             std::string& path, ReadContext& ctx, int depth, InstanceCopy& copy);
  // Whether anything outside a copy about to be built may look into it: a reference of the file
  // being built (or of the enclosing instance's overrides) leading to it or below it, or a checked
  // component above it (a check may look at the objects below its own).
  bool LookedIntoFromOutside(const Build& b, Transform* parent, SceneObject* refRoot, const std::string& rootName) const;
  // Replays recorded findings of an earlier copy where this copy stands.
  bool Replayable(const TemplateFindings& findings, int depth) const;
  // The check of one template file on its own: a copy built under parent, or an earlier
  // identical copy's findings replayed.
  void CheckTemplate(const Prefab& prefab, Transform* parent, std::vector<ContentError>& errors);
  // Keeps the findings of every copy recorded in b (read: its fields were read and checked).
  void FinishRecordings(Build& b, bool read);
  // Attaches the listed components; their fields are read once the whole tree exists.
  void AddComponents(Build& b, const Json& components, SceneObject& obj, const std::string& path,
                     SceneObject* refRoot, ReadContext& ctx);
  void ApplyOverrides(Build& b, const Json& overrides, SceneObject* instanceRoot, const std::string& file,
                      const std::string& instancePath);
  void ReadPending(Build& b);
  bool BuildSceneInto(const std::string& scenePath, Transform* parent, std::vector<ContentError>& errors);

  std::filesystem::path dir_;
  std::string displayRoot_;
  std::map<std::string, std::shared_ptr<Asset>> assets_;
  std::map<std::string, bool> failed_;          // content paths whose load failed (reported once)
  std::vector<std::string> buildingPrefabs_;     // template paths being built (include cycles)
  // The last parse of each content file read, with the bytes it was parsed from and the stamp of
  // the look before the read. A level's load builds the game scene and copies templates whose
  // assets were unloaded meanwhile: a file that still bears its stamp is only looked at; any
  // other is read again (an edit on disk is seen), and parsed again only when its bytes changed.
  struct ParsedFile {
    std::string text;
    std::shared_ptr<const Json> json;
    std::optional<FileStamp> stamp;  // when Settled
  };
  std::unordered_map<std::string, ParsedFile> parsed_;
  bool stampsHold_ = false;  // the folder's file system keeps this machine's times (see StampsHold)
  std::unique_ptr<JsonPrefetch> prefetch_;  // while validating: the files read ahead
  std::unique_ptr<TemplateCheckCache> checkCache_;  // while validating: findings of copies checked
};

// A check of what the content means to a game (beyond its format), appending what it finds.
using ContentCheck = std::function<void(ContentDatabase& db, std::vector<ContentError>& errors)>;

// `beltrunner --check-content`: validates the content folder and runs moreChecks over it, prints
// every error to stderr, returns 1 if there is any, 0 otherwise. Content classes must be
// registered first.
int RunContentCheck(const std::filesystem::path& contentDir, const ContentCheck& moreChecks = {});

}  // namespace engine
