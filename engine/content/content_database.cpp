#include "engine/content/content_database.h"


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>

#include "engine/core/lifecycle.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/core/engine_state.h"
#include "engine/content/json_prefetch.h"
#include "engine/content/template_check.h"

namespace engine {

namespace {

constexpr int kMaxObjectDepth = 48;   // object tree nesting, template instances included
constexpr const char kBuildFile[] = "build.json";

bool EndsWith(const std::string& s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string JoinPath(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

SceneObject* FindUnder(SceneObject* root, std::string_view path) {
  if (!root) return nullptr;
  if (path == ".") return root;
  if (path.substr(0, 2) == "./") path.remove_prefix(2);
  Transform* t = root->transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

}  // namespace

// ---- Prefab ---------------------------------------------------------------------------------

std::string Prefab::RootName() const {
  if (root_->is_object()) {
    auto it = root_->find("name");
    if (it != root_->end() && it->is_string()) return it->get<std::string>();
  }
  return Name();
}

namespace {
template <class V>
V RootValue(const Json& root, const char* key, V fallback) {
  if (!root.is_object() || !root.contains(key)) return fallback;
  ReadContext ctx("", nullptr, {});
  V v = fallback;
  return FieldCodec<V>::Read(root[key], v, ctx) ? v : fallback;
}
}  // namespace

Vec3 Prefab::RootPosition() const { return RootValue<Vec3>(*root_, "position", Vec3(0.0f)); }
Quat Prefab::RootRotation() const { return RootValue<Quat>(*root_, "rotation", Quat(1, 0, 0, 0)); }
Vec3 Prefab::RootScale() const { return RootValue<Vec3>(*root_, "scale", Vec3(1.0f)); }

std::filesystem::path FileRef::Resolve() const {
  auto p = ContentDatabase::Main().ResolvePath(path);
  return p ? *p : std::filesystem::path();
}

// ---- one copy being built -------------------------------------------------------------------

struct ContentDatabase::Build {
  struct Pending {
    Component* component;
    const ContentClass* cls;
    const Json* fields;
    std::string file;
    std::string objectPath;
    std::function<SceneObject*(std::string_view)> find;
    int replay = -1;  // a copy not built: its recorded reads and checks (index in replays)
  };
  std::vector<Pending> pending;
  std::vector<ContentError>* errors = nullptr;
  std::vector<std::shared_ptr<Prefab>> keepAlive;  // templates whose JSON the pending reads point into
  std::shared_ptr<const Json> sceneJson;           // the scene file's JSON, kept alive while reading
  // While building a scene's own objects (not inside a template instance), references start at
  // a root object's name.
  bool sceneLevel = false;
  std::shared_ptr<std::vector<SceneObject*>> sceneRoots;

  // While the content is checked (cache set), a copy of a template that nothing outside it looks
  // into is built once and its findings recorded; further copies of the same template with the
  // same overrides replay them instead of being built. Everything below a copy that something
  // outside looks into is built as it stands (plain).
  TemplateCheckCache* cache = nullptr;
  bool plain = false;
  const ReferenceReach* reach = nullptr;           // the references of the file being built
  const ReferenceReach* overridesReach = nullptr;  // and of the instance whose copy it is
  int deepest = 0;                                 // the deepest object level built so far
  struct Recording {
    TemplateFindings* findings;
    CopyPlace place;
    size_t firstPending = 0, endPending = 0;  // its reads and checks
    int depth = 0;                            // the instance's own object level
    bool broken = false;                      // it cannot stand for another copy
  };
  std::vector<Recording> recordings;  // in the order they started (a nested one after its outer one)
  std::vector<size_t> open;           // recordings whose objects are being built
  std::vector<std::pair<const TemplateFindings*, CopyPlace>> replays;

  ~Build() {
    // A recording the build did not finish (it stopped on an exception) stands for nothing.
    if (cache)
      for (auto& r : recordings)
        if (!r.findings->complete) cache->Forget(*r.findings);
  }
};

// ---- database -------------------------------------------------------------------------------

namespace {
// The main database of the running application, deleted with it.
struct MainDatabase {
  ContentDatabase* db = nullptr;
  ~MainDatabase() { delete db; }
};
ContentDatabase*& MainPtr() { return EngineState::Current().Get<MainDatabase>().db; }
}  // namespace

std::filesystem::path ContentDatabase::DefaultDir(const std::filesystem::path& explicitDir) {
  if (!explicitDir.empty()) return explicitDir;
  if (const char* env = std::getenv("BELTRUNNER_CONTENT_DIR"); env && *env) return env;
  return "content";
}

ContentDatabase& ContentDatabase::Main() {
  auto& m = MainPtr();
  if (!m) m = new ContentDatabase(DefaultDir());
  return *m;
}
bool ContentDatabase::HasMain() { return MainPtr() != nullptr; }

bool ContentDatabase::Load(const std::filesystem::path& dir) {
  auto& m = MainPtr();
  delete m;
  m = new ContentDatabase(DefaultDir(dir));
  auto errors = m->Validate();
  for (auto& e : errors) log::Error("{}", e.ToString());
  m->InstallIntoSceneManager();
  return errors.empty();
}

ContentDatabase::ContentDatabase(std::filesystem::path dir) : dir_(std::move(dir)) {
  std::error_code ec;
  auto canon = std::filesystem::weakly_canonical(dir_, ec);
  std::filesystem::path named = ec ? dir_.lexically_normal() : canon;
  displayRoot_ = named.filename().string();
  if (displayRoot_.empty()) displayRoot_ = named.parent_path().filename().string();
  if (displayRoot_.empty()) displayRoot_ = "content";
  stampsHold_ = StampsHold(dir_);
}

ContentDatabase::~ContentDatabase() = default;

std::optional<std::filesystem::path> ContentDatabase::ResolvePath(const std::string& contentPath) const {
  if (contentPath.empty() || contentPath.find('\0') != std::string::npos) return std::nullopt;
  // POSIX paths: a root is a leading '/', parts are what lies between slashes. Split by hand, as
  // every reference in the content is resolved through here.
  if (contentPath.front() == '/') return std::nullopt;
  for (size_t start = 0; start <= contentPath.size();) {
    const size_t slash = std::min(contentPath.find('/', start), contentPath.size());
    if (std::string_view(contentPath).substr(start, slash - start) == "..") return std::nullopt;
    start = slash + 1;
  }
  return dir_ / contentPath;
}

bool ContentDatabase::Exists(const std::string& contentPath) const {
  auto p = ResolvePath(contentPath);
  std::error_code ec;
  return p && std::filesystem::is_regular_file(*p, ec);
}

std::optional<FileStamp> ContentDatabase::SettledStamp(const std::string& contentPath) const {
  auto p = ResolvePath(contentPath);
  if (!p || !stampsHold_) return std::nullopt;
  const int64_t lookedAt = FileClockNow();
  std::optional<FileStamp> stamp = StampOf(*p);
  if (!stamp || !Settled(*stamp, lookedAt)) return std::nullopt;
  return stamp;
}

bool ContentDatabase::Bears(const std::string& contentPath, const FileStamp& stamp) const {
  auto p = ResolvePath(contentPath);
  return p && stampsHold_ && StampOf(*p) == stamp;
}

std::string ContentDatabase::DisplayName(const std::string& contentPath) const {
  return displayRoot_ + "/" + contentPath;
}

std::shared_ptr<const Json> ContentDatabase::ReadJsonFile(const std::string& contentPath, std::vector<ContentError>& errors) {
  auto known = parsed_.find(contentPath);
  // The file still as it was when last parsed: that parse, after one look and no read.
  if (!prefetch_ && known != parsed_.end() && known->second.stamp && Bears(contentPath, *known->second.stamp))
    return known->second.json;
  // While validating, the file has most likely been read and parsed ahead already.
  std::optional<JsonFileRead> ahead;
  if (prefetch_) ahead = prefetch_->Take(contentPath);
  std::optional<std::string> text;
  std::vector<ContentError> readErrors;
  std::optional<FileStamp> stamp;
  if (ahead) {
    text = std::move(ahead->text);
    if (!text) readErrors = std::move(ahead->errors);
    stamp = ahead->settled;
  } else {
    text = ReadContentFile(ResolvePath(contentPath), DisplayName(contentPath), readErrors, &stamp);
  }
  if (!stampsHold_) stamp.reset();
  if (!text) {
    errors.insert(errors.end(), std::make_move_iterator(readErrors.begin()), std::make_move_iterator(readErrors.end()));
    return nullptr;
  }
  // The same bytes as last time give the same tree: hand that out instead of parsing again.
  if (known != parsed_.end() && known->second.text == *text) {
    known->second.stamp = stamp;
    return known->second.json;
  }
  if (known != parsed_.end()) parsed_.erase(known);
  std::shared_ptr<const Json> json;
  if (ahead) {
    errors.insert(errors.end(), std::make_move_iterator(ahead->errors.begin()), std::make_move_iterator(ahead->errors.end()));
    json = std::move(ahead->json);
  } else {
    json = ParseContentJson(*text, DisplayName(contentPath), errors);
  }
  if (!json) return nullptr;
  parsed_[contentPath] = {std::move(*text), json, stamp};
  return json;
}

ReadContext::Hooks ContentDatabase::BaseHooks() {
  ReadContext::Hooks hooks;
  hooks.loadAsset = [this](const std::string& path, ReadContext& ctx) { return LoadAssetFor(path, ctx); };
  hooks.fileExists = [this](const std::string& path) { return Exists(path); };
  return hooks;
}

ReadContext ContentDatabase::MakeReadContext(const std::string& contentPath, std::vector<ContentError>* errors) {
  return ReadContext(DisplayName(contentPath), errors, BaseHooks());
}

bool ContentDatabase::IsLoaded(const std::string& contentPath) const { return assets_.count(contentPath) > 0; }

std::shared_ptr<Asset> ContentDatabase::LoadAssetFor(const std::string& contentPath, ReadContext& ctx) {
  if (auto it = assets_.find(contentPath); it != assets_.end()) return it->second;
  if (!ResolvePath(contentPath)) {
    ctx.Error("\"" + contentPath + "\" is not a path inside the content folder");
    return nullptr;
  }
  if (!Exists(contentPath)) {
    ctx.Error("missing file \"" + contentPath + "\"");
    return nullptr;
  }
  if (failed_.count(contentPath)) {
    ctx.Error("\"" + contentPath + "\" could not be loaded (see its own errors)");
    return nullptr;
  }
  // Errors inside the referenced file belong to that file; they go to the same list.
  std::vector<ContentError> local;
  std::vector<ContentError>& sink = ctx.ErrorList() ? *ctx.ErrorList() : local;
  auto a = LoadAssetInto(contentPath, sink);
  if (!a) ctx.Error("\"" + contentPath + "\" could not be loaded (see its own errors)");
  return a;
}

std::shared_ptr<Asset> ContentDatabase::LoadAssetInto(const std::string& contentPath, std::vector<ContentError>& errors) {
  if (auto it = assets_.find(contentPath); it != assets_.end()) return it->second;
  std::string shown = DisplayName(contentPath);
  if (failed_.count(contentPath)) return nullptr;
  if (!ResolvePath(contentPath)) {
    errors.push_back({shown, "", "", "not a path inside the content folder"});
    return nullptr;
  }
  bool isPrefab = EndsWith(contentPath, ".prefab");
  if (!isPrefab && !EndsWith(contentPath, ".asset")) {
    errors.push_back({shown, "", "", "not an asset file (.asset or .prefab)"});
    return nullptr;
  }
  auto json = ReadJsonFile(contentPath, errors);
  if (!json) {
    failed_[contentPath] = true;
    return nullptr;
  }
  std::string name = std::filesystem::path(contentPath).stem().string();
  if (isPrefab) {
    if (!json->is_object()) {
      errors.push_back({shown, "", "", "a template must be one JSON object (its root object), got " + DescribeJson(*json)});
      failed_[contentPath] = true;
      return nullptr;
    }
    auto p = std::make_shared<Prefab>();
    p->contentPath_ = contentPath;
    p->name_ = name;
    p->root_ = std::move(json);
    p->database_ = this;
    assets_[contentPath] = p;
    return p;
  }
  if (!json->is_object() || !json->contains("type") || !(*json)["type"].is_string()) {
    errors.push_back({shown, "", "", "an asset must be a JSON object with a \"type\" naming its class"});
    failed_[contentPath] = true;
    return nullptr;
  }
  std::string type = (*json)["type"].get<std::string>();
  const ContentClass* cls = ContentTypes::Find(type);
  if (!cls || cls->kind != ContentClassKind::Asset) {
    errors.push_back({shown, "", "", cls ? "\"" + type + "\" is not an asset class" : "unknown asset class \"" + type + "\""});
    failed_[contentPath] = true;
    return nullptr;
  }
  std::shared_ptr<Asset> asset;
  try {
    asset = cls->createAsset();
  } catch (const std::exception& e) {
    errors.push_back({shown, "", "", std::string("could not create the asset: ") + e.what()});
    failed_[contentPath] = true;
    return nullptr;
  }
  asset->contentPath_ = contentPath;
  asset->name_ = name;
  assets_[contentPath] = asset;  // before the fields: an asset may refer back to itself
  ReadContext ctx = MakeReadContext(contentPath, &errors);
  cls->ReadFields(cls->assetObject(asset.get()), *json, ctx, {"type"});
  try {
    asset->CheckFields(ctx);
    asset->OnLoaded();
  } catch (const std::exception& e) {
    errors.push_back({shown, "", "", std::string("the asset refused its fields: ") + e.what()});
  }
  return asset;
}

std::shared_ptr<Asset> ContentDatabase::LoadAssetLogged(const std::string& contentPath, std::type_index want) {
  std::vector<ContentError> errors;
  auto a = LoadAssetInto(contentPath, errors);
  for (auto& e : errors) log::Error("{}", e.ToString());
  if (!a) {
    if (errors.empty()) log::Error("{}: could not be loaded", DisplayName(contentPath));
    return nullptr;
  }
  (void)want;
  return a;
}

void ContentDatabase::LogWrongType(const std::string& contentPath, const Asset& asset, std::type_index want) const {
  log::Error("{}: is a {}, not a {}", DisplayName(contentPath), ContentTypes::NameOf(typeid(asset)),
             ContentTypes::NameOf(want));
}

int ContentDatabase::UnloadUnusedAssets() {
  int freed = 0;
  // Assets hold other assets: repeat until nothing more is freed.
  for (bool again = true; again;) {
    again = false;
    for (auto it = assets_.begin(); it != assets_.end();) {
      if (it->second.use_count() == 1) {
        it = assets_.erase(it);
        ++freed;
        again = true;
      } else {
        ++it;
      }
    }
  }
  return freed;
}

// Builds one object (or template instance) and its subtree. Field reads are queued in b.pending
// so that references can point at objects built later.
namespace {

// The keys an object node takes, found in one pass: every object of every copy is read through
// here, and a node has a handful of keys.
struct NodeKeys {
  const Json* name = nullptr;
  const Json* tag = nullptr;
  const Json* active = nullptr;
  const Json* position = nullptr;
  const Json* rotation = nullptr;
  const Json* scale = nullptr;
  const Json* components = nullptr;  // objects only
  const Json* children = nullptr;    // objects only
  const Json* prefab = nullptr;      // template instances only
  const Json* overrides = nullptr;   // template instances only

  explicit NodeKeys(const Json& node) {
    for (auto it = node.begin(); it != node.end(); ++it)
      if (const Json** slot = Slot(it.key())) *slot = &it.value();
  }
  bool IsInstance() const { return prefab != nullptr; }
  // Whether a key is one the node takes.
  bool Takes(std::string_view key) {
    const Json** slot = Slot(key);
    if (!slot) return false;
    const bool instanceOnly = slot == &prefab || slot == &overrides;
    const bool objectOnly = slot == &components || slot == &children;
    return IsInstance() ? !objectOnly : !instanceOnly;
  }

 private:
  const Json** Slot(std::string_view key) {
    if (key == "name") return &name;
    if (key == "tag") return &tag;
    if (key == "active") return &active;
    if (key == "position") return &position;
    if (key == "rotation") return &rotation;
    if (key == "scale") return &scale;
    if (key == "components") return &components;
    if (key == "children") return &children;
    if (key == "prefab") return &prefab;
    if (key == "overrides") return &overrides;
    return nullptr;
  }
};

// Reports the keys an object (or a template instance) does not take, in the node's order.
void ReportUnknownNodeKeys(const Json& node, NodeKeys& keys, ReadContext& ctx) {
  for (auto it = node.begin(); it != node.end(); ++it) {
    const std::string& key = it.key();
    if (!keys.Takes(key)) {
      auto scope = ctx.FieldScope(key);
      ctx.Error(keys.IsInstance()
                    ? "unknown key (a template instance takes name, tag, active, position, rotation, scale, "
                      "prefab, overrides)"
                    : "unknown key (an object takes name, tag, active, position, rotation, scale, components, "
                      "children)");
    }
  }
}

// Tag, active flag and local placement of a built object (read for their errors only when the
// object is a copy that was not built).
void ReadObjectSettings(const NodeKeys& keys, SceneObject* obj, ReadContext& ctx) {
  if (keys.tag) {
    auto scope = ctx.FieldScope("tag");
    std::string tag;
    if (content_detail::ReadString(*keys.tag, tag, ctx) && obj) obj->SetTag(tag);
  }
  if (keys.active) {
    auto scope = ctx.FieldScope("active");
    bool active = true;
    if (content_detail::ReadBool(*keys.active, active, ctx) && obj) obj->SetActive(active);
  }
  if (keys.position) {
    auto scope = ctx.FieldScope("position");
    Vec3 v;
    if (FieldCodec<Vec3>::Read(*keys.position, v, ctx) && obj) obj->transform().SetLocalPosition(v);
  }
  if (keys.rotation) {
    auto scope = ctx.FieldScope("rotation");
    Quat q;
    if (FieldCodec<Quat>::Read(*keys.rotation, q, ctx) && obj) obj->transform().SetLocalRotation(q);
  }
  if (keys.scale) {
    auto scope = ctx.FieldScope("scale");
    Vec3 v;
    if (FieldCodec<Vec3>::Read(*keys.scale, v, ctx) && obj) obj->transform().SetLocalScale(v);
  }
}

}  // namespace

SceneObject* ContentDatabase::BuildNode(Build& b, const Json& node, Transform* parent, const std::string& file,
                                        const std::string& parentPath, SceneObject* refRoot, int depth) {
  auto& errors = *b.errors;
  b.deepest = std::max(b.deepest, depth);
  if (!node.is_object()) {
    errors.push_back({file, parentPath, "", "expected an object, got " + DescribeJson(node)});
    return nullptr;
  }
  if (depth > kMaxObjectDepth) {
    errors.push_back({file, parentPath, "", "objects are nested deeper than " + std::to_string(kMaxObjectDepth) + " levels"});
    return nullptr;
  }
  ReadContext ctx(file, &errors, BaseHooks());

  NodeKeys keys(node);
  std::string name = "Object";
  if (keys.name) {
    ctx.SetObjectPath(JoinPath(parentPath, name));
    auto scope = ctx.FieldScope("name");
    if (!content_detail::ReadString(*keys.name, name, ctx)) name = "Object";
  }

  const bool isInstance = keys.IsInstance();
  std::string path = JoinPath(parentPath, name);
  ctx.SetObjectPath(path);
  InstanceCopy copy;
  SceneObject* obj = isInstance
                         ? BuildInstance(b, node, keys.overrides, parent, refRoot, parentPath, name, path, ctx, depth, copy)
                         : SceneObject::Create(name, parent);
  if (!obj && !copy.replayed) return nullptr;
  if (!refRoot) refRoot = obj;

  ReportUnknownNodeKeys(node, keys, ctx);
  ReadObjectSettings(keys, obj, ctx);

  if (isInstance) {
    if (copy.replayed) {
      // What the overrides reported, then their reads and checks in the pending order.
      const CopyPlace& at = b.replays.emplace_back(copy.replayed, CopyPlace{parentPath, path, file}).second;
      for (const auto& e : copy.replayed->overrideBuild) errors.push_back(Rebase(e, at));
      Build::Pending entry{nullptr, nullptr, nullptr, {}, {}, {}};
      entry.replay = static_cast<int>(b.replays.size() - 1);
      b.pending.push_back(std::move(entry));
      return nullptr;
    }
    if (copy.recording >= 0) {
      // Recorded with stand-ins for the instance's file and path, like the copy's own findings.
      auto& rec = b.recordings[static_cast<size_t>(copy.recording)];
      rec.place.instancePath = path;
      rec.place.instanceFile = file;
      const size_t from = errors.size();
      try {
        if (keys.overrides) ApplyOverrides(b, *keys.overrides, obj, kInstanceFile, kInstancePath);
      } catch (...) {
        RebaseInPlace(errors, from, errors.size(), rec.place);
        rec.broken = true;
        throw;
      }
      rec.findings->overrideBuild.assign(errors.begin() + static_cast<std::ptrdiff_t>(from), errors.end());
      RebaseInPlace(errors, from, errors.size(), rec.place);
      rec.endPending = b.pending.size();
      return obj;
    }
    if (keys.overrides) ApplyOverrides(b, *keys.overrides, obj, file, path);
    return obj;
  }
  if (keys.components) AddComponents(b, *keys.components, *obj, path, refRoot, ctx);
  if (keys.children) {
    if (!keys.children->is_array()) {
      auto scope = ctx.FieldScope("children");
      ctx.Error("expected a list of objects, got " + DescribeJson(*keys.children));
    } else {
      for (const Json& child : *keys.children) BuildNode(b, child, &obj->transform(), file, path, refRoot, depth + 1);
    }
  }
  return obj;
}

SceneObject* ContentDatabase::BuildInstance(Build& b, const Json& node, const Json* overrides, Transform* parent,
                                            SceneObject* refRoot, const std::string& parentPath, const std::string& name,
                                            std::string& path, ReadContext& ctx, int depth, InstanceCopy& copy) {
  const Json& ref = node["prefab"];
  auto scope = ctx.FieldScope("prefab");
  std::string prefabPath;
  if (!content_detail::ReadString(ref, prefabPath, ctx)) return nullptr;
  if (!node.contains("name")) {
    // Until the template is read, call the instance after its file.
    path = JoinPath(parentPath, std::filesystem::path(prefabPath).stem().string());
    ctx.SetObjectPath(path);
  }
  for (size_t r : b.open) b.recordings[r].findings->templates.push_back(prefabPath);
  if (std::find(buildingPrefabs_.begin(), buildingPrefabs_.end(), prefabPath) != buildingPrefabs_.end()) {
    ctx.Error("template \"" + prefabPath + "\" includes itself");
    for (size_t r : b.open) b.recordings[r].broken = true;
    return nullptr;
  }
  auto asset = LoadAssetFor(prefabPath, ctx);
  auto prefab = std::dynamic_pointer_cast<Prefab>(asset);
  if (!prefab) {
    if (asset) ctx.Error("\"" + prefabPath + "\" is not a template (.prefab)");
    return nullptr;
  }
  // The instance is built with the template's own names and errors point into the template file.
  std::string rootName = node.contains("name") ? name : prefab->RootName();

  // While checking: replay an earlier identical copy, or record this one, unless something
  // outside looks into it.
  TemplateFindings* findings = nullptr;
  bool record = false;
  const bool wasPlain = b.plain;
  if (b.cache && !b.plain) {
    if (LookedIntoFromOutside(b, parent, refRoot, rootName)) {
      b.plain = true;
    } else if ((findings = b.cache->Find(prefabPath, overrides)) != nullptr) {
      if (findings->complete && Replayable(*findings, depth)) {
        const CopyPlace at{parentPath, "", ""};
        for (const auto& e : findings->copyBuild) b.errors->push_back(Rebase(e, at));
        for (size_t r : b.open)
          b.recordings[r].findings->templates.insert(b.recordings[r].findings->templates.end(),
                                                     findings->templates.begin(), findings->templates.end());
        b.deepest = std::max(b.deepest, depth + findings->depthBelow);
        path = JoinPath(parentPath, rootName);
        ctx.SetObjectPath(path);
        copy.replayed = findings;
        return nullptr;
      }
      findings = nullptr;  // being recorded further out, or standing too deep: built as it stands
    } else {
      findings = &b.cache->Start(prefabPath, overrides);
      record = true;
    }
  }

  b.keepAlive.push_back(prefab);
  buildingPrefabs_.push_back(prefabPath);
  bool wasSceneLevel = b.sceneLevel;
  b.sceneLevel = false;
  const ReferenceReach* wasReach = b.reach;
  const ReferenceReach* wasOverridesReach = b.overridesReach;
  ReferenceReach overridesReach;
  if (b.cache && !b.plain) {
    b.reach = &b.cache->ReachOfTemplate(prefabPath, prefab->Root());
    overridesReach = overrides ? ReferenceReach::OfOverrides(*overrides) : ReferenceReach();
    b.overridesReach = &overridesReach;
  }
  const int wasDeepest = b.deepest;
  const size_t firstError = b.errors->size();
  size_t recording = 0;
  if (record) {
    b.deepest = depth;
    recording = b.recordings.size();
    b.recordings.push_back({findings, CopyPlace{parentPath, "", ""}, b.pending.size(), b.pending.size(), depth, false});
    b.open.push_back(recording);
  }
  // Restores the build's state however the copy's build ends; a recording that ends on an
  // exception still shows its findings at their real place.
  auto restore = [&] {
    b.sceneLevel = wasSceneLevel;
    b.reach = wasReach;
    b.overridesReach = wasOverridesReach;
    b.plain = wasPlain;
    buildingPrefabs_.pop_back();
    if (!record) return;
    auto& rec = b.recordings[recording];
    b.open.pop_back();
    rec.findings->depthBelow = b.deepest - depth;
    b.deepest = std::max(wasDeepest, b.deepest);
    rec.findings->copyBuild.assign(b.errors->begin() + static_cast<std::ptrdiff_t>(firstError), b.errors->end());
    RebaseInPlace(*b.errors, firstError, b.errors->size(), rec.place);
  };
  SceneObject* obj = nullptr;
  try {
    obj = BuildNode(b, prefab->Root(), parent, DisplayName(prefabPath), record ? kCopyParent : parentPath, nullptr,
                    depth + 1);
  } catch (...) {
    restore();
    if (record) b.recordings[recording].broken = true;
    throw;
  }
  restore();
  if (!obj) {
    if (record) b.recordings[recording].broken = true;
    return nullptr;
  }
  if (record) copy.recording = static_cast<int>(recording);
  obj->SetName(rootName);
  path = JoinPath(parentPath, rootName);
  ctx.SetObjectPath(path);
  return obj;
}

bool ContentDatabase::LookedIntoFromOutside(const Build& b, Transform* parent, SceneObject* refRoot,
                                            const std::string& rootName) const {
  // The root of a template that is itself an instance: the template's references lead into it.
  if (!b.sceneLevel && !refRoot) return true;
  if (!b.reach) return true;
  // The copy's path as references name it (from a scene's root object, or below the template
  // root), and whether a checked component stands above it.
  std::vector<const std::string*> names{&rootName};
  bool naming = refRoot != nullptr;
  for (Transform* t = parent; t; t = t->Parent()) {
    SceneObject& o = t->gameObject();
    for (const auto& c : o.Components()) {
      const ContentClass* cls = ContentTypes::Find(std::type_index(typeid(*c)));
      if (cls && cls->check) return true;
    }
    if (!naming) continue;
    if (&o == refRoot) {
      naming = false;
      if (!b.sceneLevel) continue;
    }
    names.push_back(&o.Name());
  }
  std::string path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty() || it != names.rbegin()) path += '/';
    path += **it;
  }
  return b.reach->Reaches(path) || (b.overridesReach && b.overridesReach->Reaches(path));
}

bool ContentDatabase::Replayable(const TemplateFindings& findings, int depth) const {
  if (depth + findings.depthBelow > kMaxObjectDepth) return false;
  for (const auto& t : findings.templates)
    if (std::find(buildingPrefabs_.begin(), buildingPrefabs_.end(), t) != buildingPrefabs_.end()) return false;
  return true;
}

void ContentDatabase::AddComponents(Build& b, const Json& components, SceneObject& obj, const std::string& path,
                                    SceneObject* refRoot, ReadContext& ctx) {
  if (!components.is_array()) {
    auto scope = ctx.FieldScope("components");
    ctx.Error("expected a list of components, got " + DescribeJson(components));
    return;
  }
  // References inside a scene start at its root objects; inside a template, at the template's root.
  std::function<SceneObject*(std::string_view)> finder;
  if (b.sceneLevel) {
    finder = [roots = b.sceneRoots](std::string_view p) -> SceneObject* {
      size_t slash = p.find('/');
      std::string_view first = p.substr(0, slash);
      for (SceneObject* r : *roots)
        if (r->Name() == first) {
          if (slash == std::string_view::npos) return r;
          if (SceneObject* o = FindUnder(r, p.substr(slash + 1))) return o;
        }
      return nullptr;
    };
  } else {
    finder = [refRoot](std::string_view p) { return FindUnder(refRoot, p); };
  }
  const std::string& file = ctx.File();
  for (size_t i = 0; i < components.size(); ++i) {
    const Json& cj = components[i];
    auto scope = ctx.FieldScope("components");
    auto idx = ctx.IndexScope(i);
    if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
      ctx.Error("a component is an object with a \"type\" naming its class, got " + DescribeJson(cj));
      continue;
    }
    std::string type = cj["type"].get<std::string>();
    const ContentClass* cls = ContentTypes::Find(type);
    if (!cls || cls->kind != ContentClassKind::Component) {
      ReadContext at(file, b.errors, {});
      at.SetObjectPath(path);
      at.Error(cls ? "\"" + type + "\" is not a component class" : "unknown component class \"" + type + "\"");
      continue;
    }
    std::unique_ptr<Component> comp;
    try {
      comp = cls->createComponent();
    } catch (const std::exception& e) {
      ctx.Error(std::string("could not create ") + type + ": " + e.what());
      continue;
    }
    Component& attached = obj.Attach(std::move(comp));
    b.pending.push_back({&attached, cls, &cj, file, path, finder});
  }
}

// "overrides": { "Belt/Rig3": { "active": false, "BeltRig": { "speed": 3 } }, ".": { ... } }
void ContentDatabase::ApplyOverrides(Build& b, const Json& overrides, SceneObject* instanceRoot, const std::string& file,
                                     const std::string& instancePath) {
  auto& errors = *b.errors;
  ReadContext ctx(file, &errors, {});
  ctx.SetObjectPath(instancePath);
  if (!overrides.is_object()) {
    auto scope = ctx.FieldScope("overrides");
    ctx.Error("expected an object of object paths, got " + DescribeJson(overrides));
    return;
  }
  auto finder = [instanceRoot](std::string_view p) { return FindUnder(instanceRoot, p); };
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    const std::string& target = it.key();
    SceneObject* obj = target.empty() ? instanceRoot : FindUnder(instanceRoot, target);
    std::string objPath = target.empty() || target == "." ? instancePath : instancePath + "/" + target;
    if (!obj) {
      auto scope = ctx.FieldScope("overrides");
      ctx.Error("no object at path \"" + target + "\"");
      continue;
    }
    ReadContext octx(file, &errors, {});
    octx.SetObjectPath(objPath);
    if (!it.value().is_object()) {
      octx.Error("expected an object of component overrides, got " + DescribeJson(it.value()));
      continue;
    }
    for (auto c = it.value().begin(); c != it.value().end(); ++c) {
      if (c.key() == "active") {
        auto scope = octx.FieldScope("active");
        bool active = true;
        if (content_detail::ReadBool(c.value(), active, octx)) obj->SetActive(active);
        continue;
      }
      const ContentClass* cls = ContentTypes::Find(c.key());
      Component* found = nullptr;
      if (cls && cls->kind == ContentClassKind::Component)
        for (auto& comp : obj->Components())
          if (Component& candidate = *comp; !candidate.IsBeingDestroyed() && std::type_index(typeid(candidate)) == cls->type) {
            found = comp.get();
            break;
          }
      if (!found) {
        octx.Error(cls ? "the object has no " + c.key() + " to override" : "unknown component class \"" + c.key() + "\"");
        continue;
      }
      b.pending.push_back({found, cls, &c.value(), file, objPath, finder});
    }
  }
}

void ContentDatabase::ReadPending(Build& b) {
  auto& errors = *b.errors;
  const size_t n = b.pending.size();
  // While copies are recorded: where each pending entry's findings start in the error list, in
  // each pass, so that a copy's share of the pass can be taken (a nested copy's share lies inside
  // its outer copy's share and is taken first).
  const bool recording = !b.recordings.empty();
  std::vector<size_t> before(recording ? n + 1 : 0);
  std::vector<size_t> after(recording ? n : 0);
  size_t done = 0;  // entries read (first pass) or checked (second pass) so far
  auto takeShares = [&](bool readPass, bool finished) {
    for (auto r = b.recordings.rbegin(); r != b.recordings.rend(); ++r) {
      size_t from, to;
      if (readPass) {
        if (r->firstPending > done) continue;  // not reached
        from = before[r->firstPending];
        to = r->endPending <= done ? before[r->endPending] : errors.size();
      } else {
        // The second pass runs from the last entry back: a copy's share starts at its last entry.
        if (r->firstPending == r->endPending) {
          if (finished && !r->broken) r->findings->check.clear();
          continue;
        }
        // done entries are checked, and on an exception the one before them was being checked.
        const size_t last = r->endPending - 1;
        if (last + 1 < n - done) continue;  // not reached
        from = before[last];
        to = r->firstPending >= n - done ? after[r->firstPending] : errors.size();
      }
      auto& share = readPass ? r->findings->read : r->findings->check;
      if (finished && !r->broken) share.assign(errors.begin() + static_cast<std::ptrdiff_t>(from), errors.begin() + static_cast<std::ptrdiff_t>(to));
      if (!finished) r->broken = true;
      RebaseInPlace(errors, from, to, r->place);
    }
  };

  try {
    for (size_t i = 0; i < n; ++i) {
      if (recording) before[i] = errors.size();
      done = i;
      auto& p = b.pending[i];
      if (p.replay >= 0) {
        const auto& [findings, place] = b.replays[static_cast<size_t>(p.replay)];
        for (const auto& e : findings->read) errors.push_back(Rebase(e, place));
        continue;
      }
      ReadContext::Hooks hooks = BaseHooks();
      hooks.findObject = p.find;
      ReadContext rc(p.file, b.errors, std::move(hooks));
      rc.SetObjectPath(p.objectPath);
      void* target = p.cls->componentObject(p.component);
      if (!target) continue;
      const Json& fields = *p.fields;
      // "enabled" is the component's own flag, not an authored field of the class.
      if (auto it = fields.find("enabled"); fields.is_object() && it != fields.end()) {
        auto scope = rc.FieldScope(p.cls->name + ".enabled");
        bool enabled = true;
        if (content_detail::ReadBool(*it, enabled, rc)) p.component->SetEnabled(enabled);
      }
      p.cls->ReadFields(target, fields, rc, {"type", "enabled"});
    }
  } catch (...) {
    if (recording) takeShares(true, false);
    throw;
  }
  if (recording) {
    before[n] = errors.size();
    done = n;
    takeShares(true, true);
  }

  // Whole-component checks, once each, when every field of the copy has its final value; an error
  // is placed where the component was last overridden (the file that gave it those values).
  std::set<Component*> checked;
  done = 0;
  try {
    for (size_t k = n; k-- > 0;) {
      if (recording) before[k] = errors.size();
      auto& p = b.pending[k];
      if (p.replay >= 0) {
        const auto& [findings, place] = b.replays[static_cast<size_t>(p.replay)];
        for (const auto& e : findings->check) errors.push_back(Rebase(e, place));
      } else if (p.cls->check && checked.insert(p.component).second) {
        if (void* target = p.cls->componentObject(p.component)) {
          ReadContext::Hooks hooks = BaseHooks();
          hooks.findObject = p.find;
          ReadContext rc(p.file, b.errors, std::move(hooks));
          rc.SetObjectPath(p.objectPath);
          p.cls->check(target, rc);
        }
      }
      if (recording) after[k] = errors.size();
      done = n - k;
    }
  } catch (...) {
    if (recording) takeShares(false, false);
    throw;
  }
  if (recording) {
    done = n;
    takeShares(false, true);
  }
}

void ContentDatabase::FinishRecordings(Build& b, bool read) {
  for (auto& r : b.recordings) {
    if (!read || r.broken || r.depth + r.findings->depthBelow > kMaxObjectDepth)
      b.cache->Forget(*r.findings);
    else
      r.findings->complete = true;
  }
  b.recordings.clear();
}

SceneObject* ContentDatabase::InstantiateInto(const Prefab& prefab, const Placement& placement,
                                              std::vector<ContentError>& errors) {
  Build b;
  b.errors = &errors;
  SceneObject* root = nullptr;
  {
    ActivationBatch batch;
    // Not keeping the world placement: the copy is built under the parent, so the template's
    // placement (or the given position and rotation) is local to it.
    Transform* createParent = placement.parent && !placement.worldPositionStays ? placement.parent : nullptr;
    buildingPrefabs_.push_back(prefab.ContentPath());
    try {
      root = BuildNode(b, prefab.Root(), createParent, DisplayName(prefab.ContentPath()), "", nullptr, 0);
    } catch (const std::exception& e) {
      errors.push_back({DisplayName(prefab.ContentPath()), "", "", std::string("could not build: ") + e.what()});
    }
    buildingPrefabs_.pop_back();
    if (root) {
      Transform& t = root->transform();
      if (placement.mode == Placement::Mode::World) {
        if (createParent)
          t.SetLocalPositionAndRotation(placement.position, placement.rotation);
        else
          t.SetPositionAndRotation(placement.position, placement.rotation);
      }
      if (placement.parent && createParent == nullptr) t.SetParent(placement.parent, true);
      try {
        ReadPending(b);
      } catch (const std::exception& e) {
        errors.push_back({DisplayName(prefab.ContentPath()), "", "", std::string("could not read fields: ") + e.what()});
      }
    }
  }
  return root;
}

void ContentDatabase::CheckTemplate(const Prefab& prefab, Transform* parent, std::vector<ContentError>& errors) {
  const std::string& prefabPath = prefab.ContentPath();
  const CopyPlace own{"", "", ""};
  // A template on its own stands where a copy's root object one level below the top would.
  constexpr int kOwnDepth = -1;
  TemplateFindings* findings = checkCache_->Find(prefabPath, nullptr);
  if (findings && findings->complete && Replayable(*findings, kOwnDepth)) {
    for (const auto* part : {&findings->copyBuild, &findings->read, &findings->check})
      for (const auto& e : *part) errors.push_back(Rebase(e, own));
    return;
  }
  const bool record = findings == nullptr;
  if (record) findings = &checkCache_->Start(prefabPath, nullptr);
  Build b;
  b.errors = &errors;
  b.cache = checkCache_.get();
  b.reach = &checkCache_->ReachOfTemplate(prefabPath, prefab.Root());
  if (record) {
    b.recordings.push_back({findings, own, 0, 0, kOwnDepth, false});
    b.open.push_back(0);
  }
  b.deepest = kOwnDepth;
  SceneObject* root = nullptr;
  {
    ActivationBatch batch;
    const std::string shown = DisplayName(prefabPath);
    const size_t firstError = errors.size();
    buildingPrefabs_.push_back(prefabPath);
    try {
      root = BuildNode(b, prefab.Root(), parent, shown, record ? kCopyParent : "", nullptr, 0);
    } catch (const std::exception& e) {
      errors.push_back({shown, "", "", std::string("could not build: ") + e.what()});
    }
    buildingPrefabs_.pop_back();
    if (record) {
      b.open.clear();
      auto& rec = b.recordings.front();
      rec.endPending = b.pending.size();
      rec.findings->depthBelow = b.deepest - kOwnDepth;
      rec.findings->copyBuild.assign(errors.begin() + static_cast<std::ptrdiff_t>(firstError), errors.end());
      RebaseInPlace(errors, firstError, errors.size(), own);
      rec.broken = root == nullptr;
    }
    if (root) {
      try {
        ReadPending(b);
      } catch (const std::exception& e) {
        errors.push_back({shown, "", "", std::string("could not read fields: ") + e.what()});
      }
    }
  }
  if (root) DestroyImmediate(root);
  FinishRecordings(b, root != nullptr);
}

SceneObject* ContentDatabase::Instantiate(const Prefab& prefab, const Placement& placement) {
  std::vector<ContentError> errors;
  SceneObject* o = InstantiateInto(prefab, placement, errors);
  for (auto& e : errors) log::Error("{}", e.ToString());
  return o;
}

SceneObject* ContentDatabase::Instantiate(const std::string& prefabPath, const Placement& placement) {
  auto p = LoadPrefab(prefabPath);
  if (!p) return nullptr;
  return Instantiate(*p, placement);
}

// A scene file: { "objects": [ object or template instance, ... ] }. Paths in its references start
// with a root object's name ("Camera/Pivot").
bool ContentDatabase::BuildSceneInto(const std::string& scenePath, Transform* parent, std::vector<ContentError>& errors) {
  auto json = ReadJsonFile(scenePath, errors);
  if (!json) return false;
  std::string shown = DisplayName(scenePath);
  if (!json->is_object() || !json->contains("objects") || !(*json)["objects"].is_array()) {
    errors.push_back({shown, "", "", "a scene must be a JSON object with a list \"objects\""});
    return false;
  }
  for (auto it = json->begin(); it != json->end(); ++it)
    if (it.key() != "objects") errors.push_back({shown, "", it.key(), "unknown key (a scene takes objects)"});
  Build b;
  b.errors = &errors;
  b.sceneJson = std::move(json);
  const Json& objects = (*b.sceneJson)["objects"];
  size_t before = errors.size();
  b.sceneLevel = true;
  b.sceneRoots = std::make_shared<std::vector<SceneObject*>>();
  b.cache = checkCache_.get();
  if (b.cache) b.reach = &b.cache->ReachOfScene(scenePath, *b.sceneJson);
  bool read = false;
  try {
    for (const Json& node : objects)
      if (SceneObject* o = BuildNode(b, node, parent, shown, "", nullptr, 0)) b.sceneRoots->push_back(o);
    ReadPending(b);
    read = true;
  } catch (const std::exception& e) {
    errors.push_back({shown, "", "", std::string("could not build: ") + e.what()});
  }
  if (b.cache) FinishRecordings(b, read);
  return errors.size() == before;
}

bool ContentDatabase::BuildScene(const std::string& scenePath) {
  std::vector<ContentError> errors;
  bool ok = BuildSceneInto(scenePath, nullptr, errors);
  for (auto& e : errors) log::Error("{}", e.ToString());
  return ok;
}

std::vector<std::string> ContentDatabase::ReadBuildScenes(std::vector<ContentError>* errorsOut) {
  std::vector<ContentError> local;
  auto& errors = errorsOut ? *errorsOut : local;
  std::vector<std::string> scenes;
  auto json = ReadJsonFile(kBuildFile, errors);
  if (!json) return scenes;
  std::string shown = DisplayName(kBuildFile);
  if (!json->is_object() || !json->contains("scenes") || !(*json)["scenes"].is_array()) {
    errors.push_back({shown, "", "", "build.json must be an object with a list \"scenes\" of scene paths"});
    return scenes;
  }
  const Json& list = (*json)["scenes"];
  for (size_t i = 0; i < list.size(); ++i) {
    std::string field = "scenes[" + std::to_string(i) + "]";
    if (!list[i].is_string()) {
      errors.push_back({shown, "", field, "expected a scene path, got " + DescribeJson(list[i])});
      continue;
    }
    std::string p = list[i].get<std::string>();
    if (!EndsWith(p, ".scene"))
      errors.push_back({shown, "", field, "\"" + p + "\" is not a .scene file"});
    else if (!Exists(p))
      errors.push_back({shown, "", field, "missing file \"" + p + "\""});
    else if (std::find(scenes.begin(), scenes.end(), p) != scenes.end())
      errors.push_back({shown, "", field, "\"" + p + "\" is listed twice"});
    else
      scenes.push_back(p);
  }
  return scenes;
}

std::vector<ContentError> ContentDatabase::Validate() {
  std::vector<ContentError> errors;
  std::error_code ec;
  if (!std::filesystem::is_directory(dir_, ec)) {
    errors.push_back({displayRoot_, "", "", "the content folder does not exist"});
    return errors;
  }
  std::vector<std::string> files;
  for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    // Entries are dir_/<relative path>; only a link may name a file elsewhere, and relative()
    // resolves it as before (it costs a readlink per path component, so the rest skip it).
    std::string rel = it->is_symlink(ec) ? std::filesystem::relative(it->path(), dir_, ec).generic_string()
                                         : it->path().lexically_relative(dir_).generic_string();
    if (EndsWith(rel, ".asset") || EndsWith(rel, ".prefab") || EndsWith(rel, ".scene")) files.push_back(rel);
  }
  const std::error_code listError = ec;
  std::sort(files.begin(), files.end());
  // Every file below is read in this order (build.json first; a template may pull in a later
  // file, which is then read at once): parsing goes ahead on other cores.
  std::vector<JsonPrefetch::File> reads;
  reads.reserve(files.size() + 1);
  reads.push_back({kBuildFile, ResolvePath(kBuildFile), DisplayName(kBuildFile)});
  for (const auto& f : files) reads.push_back({f, ResolvePath(f), DisplayName(f)});
  prefetch_ = std::make_unique<JsonPrefetch>(std::move(reads), JsonPrefetch::DefaultWorkers());

  ReadBuildScenes(&errors);
  if (listError) errors.push_back({displayRoot_, "", "", "cannot list the content folder: " + listError.message()});

  // Templates and scenes are built for real under an inactive holder: every reference resolves as
  // it will at run time, and no hook runs. A copy of a template that nothing outside it looks into
  // is built once; further copies of the same template with the same overrides replay what it found.
  checkCache_ = std::make_unique<TemplateCheckCache>();
  SceneObject* holder = SceneObject::Create("__ContentCheck");
  holder->SetActive(false);
  for (auto& f : files) {
    if (EndsWith(f, ".scene")) {
      BuildSceneInto(f, &holder->transform(), errors);
      continue;
    }
    auto a = LoadAssetInto(f, errors);
    if (auto p = std::dynamic_pointer_cast<Prefab>(a)) CheckTemplate(*p, &holder->transform(), errors);
  }
  DestroyImmediate(holder);
  checkCache_.reset();
  prefetch_.reset();
  // A template's own errors come back when a scene copies it: report each once.
  std::vector<ContentError> unique;
  std::set<std::string> seen;
  for (auto& e : errors)
    if (seen.insert(e.ToString()).second) unique.push_back(std::move(e));
  return unique;
}

void ContentDatabase::InstallIntoSceneManager() {
  SceneManager::SetBuildScenes(ReadBuildScenes());
  SceneManager::SetBuilderResolver([this](const std::string& path) -> SceneManager::Builder {
    if (!EndsWith(path, ".scene") || !Exists(path)) return {};
    return [this, path](Scene&) { BuildScene(path); };
  });
}

int RunContentCheck(const std::filesystem::path& contentDir, const ContentCheck& moreChecks) {
  // The folder checked is the main one while it is checked: sounds and pictures are found through
  // the main database, and would otherwise be read from the default folder (./content).
  auto& main = MainPtr();
  delete main;
  main = new ContentDatabase(ContentDatabase::DefaultDir(contentDir));
  ContentDatabase& db = *main;
  auto errors = db.Validate();
  if (moreChecks) moreChecks(db, errors);
  for (auto& e : errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
  if (errors.empty()) {
    std::fprintf(stdout, "Content check: %s is valid.\n", db.Dir().string().c_str());
    return 0;
  }
  std::fprintf(stderr, "Content check: %zu error%s in %s.\n", errors.size(), errors.size() == 1 ? "" : "s",
               db.Dir().string().c_str());
  return 1;
}

}  // namespace engine
