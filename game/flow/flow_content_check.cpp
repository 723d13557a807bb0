/*
 * Walks the scenes of the build list as raw JSON, following the prefabs they place, and collects
 * the SceneSystem and LevelSystem components with their overridden fields. CheckFlowContent works
 * in two phases: one Finder gathers from all scenes, then CheckGameScenes and CheckLevels judge
 * each component found and append to the caller's error list. A scene or prefab that cannot be
 * loaded adds nothing to that list here.
 */
#include "game/flow/flow_content_check.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "game/flow/levels/level_data.h"

namespace vorn {

namespace {

using engine::Json;

// A component found in the content, with its fields after the overrides of the template
// instances that placed it.
struct FoundComponent {
  // Display name of the scene being walked, even when the component itself sits in a prefab placed
  // there.
  std::string file;
  // Object names from the scene's root down, joined with "/".
  std::string objectPath;
  Json fields;
};

// Node resolves what an entry is (a prefab instance or a plain object) and Walk reads its
// components and children, calling Node again for each child. Results pile up over all Scene
// calls. The database is held by reference and must outlive the finder.
class Finder {
 public:
  explicit Finder(engine::ContentDatabase& db) : db_(db) {}

  void Scene(const std::string& scenePath) {
    auto disk = db_.ResolvePath(scenePath);
    if (!disk) return;
    std::ifstream in(*disk);
    // With exceptions turned off, malformed text gives a discarded value, which fails the
    // is_object test below.
    Json scene = Json::parse(in, nullptr, false);
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) return;
    for (const Json& node : scene["objects"]) Node(node, db_.DisplayName(scenePath), "", nullptr, "", 0);
  }

  std::vector<FoundComponent> sceneSystems, levelSystems;

 private:
  // overrides: those of the instance being walked; relPath: the node's path inside that instance.
  void Node(const Json& node, const std::string& file, const std::string& parentPath, const Json* overrides,
            const std::string& relPath, int depth) {
    // Depth grows by one per child and per prefab entered, so prefabs that place each other end
    // the recursion instead of overflowing the stack.
    if (!node.is_object() || depth > 32) return;
    if (node.contains("prefab") && node["prefab"].is_string()) {
      auto prefab = db_.LoadPrefab(node["prefab"].get<std::string>());
      if (!prefab) return;
      // The instance's own overrides replace the outer ones from here down, and paths restart at
      // ".", since override keys are relative to the instance that holds them.
      const Json* own = node.contains("overrides") ? &node["overrides"] : nullptr;
      Json root = prefab->Root();
      // The name given to the instance wins over the prefab's root name.
      const std::string name = node.value("name", prefab->RootName());
      Walk(root, file, Join(parentPath, name), own, ".", depth + 1);
      return;
    }
    Walk(node, file, Join(parentPath, node.value("name", std::string("SceneObject"))), overrides, relPath, depth);
  }

  void Walk(const Json& node, const std::string& file, const std::string& path, const Json* overrides,
            const std::string& relPath, int depth) {
    if (node.contains("components") && node["components"].is_array())
      for (const Json& c : node["components"]) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
        const std::string type = c["type"].get<std::string>();
        if (type != "SceneSystem" && type != "LevelSystem") continue;
        Json fields = c;
        if (overrides && overrides->is_object() && overrides->contains(relPath)) {
          // Overrides are keyed by node path, then component type, then field: {"Body/Arm":
          // {"LevelSystem": {"allLeves": "x"}}} sets one field of one component. Each value
          // replaces the old one whole, so an overridden array is not merged.
          const Json& at = (*overrides)[relPath];
          if (at.is_object() && at.contains(type) && at[type].is_object())
            for (auto& [k, v] : at[type].items()) fields[k] = v;
        }
        (type == "SceneSystem" ? sceneSystems : levelSystems).push_back({file, path, fields});
      }
    if (node.contains("children") && node["children"].is_array())
      for (const Json& child : node["children"]) {
        const std::string childName = child.is_object() ? child.value("name", std::string("SceneObject")) : "";
        // Children of the root drop the "." prefix: "Body" under ".", then "Body/Arm" under
        // "Body".
        Node(child, file, path, overrides, relPath == "." ? childName : relPath + "/" + childName, depth + 1);
      }
  }

  static std::string Join(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
  }

  engine::ContentDatabase& db_;
};

void CheckGameScenes(const FoundComponent& found, const std::vector<std::string>& build,
                     std::vector<engine::ContentError>& errors) {
  // A missing key becomes an empty array and so gives the same error as an authored empty list.
  const Json scenes = found.fields.value("gameScenes", Json::array());
  if (!scenes.is_array() || scenes.empty()) {
    errors.push_back({found.file, found.objectPath, "SceneSystem.gameScenes",
                      "no game scene: the levels are built in the first one, so at least one is needed"});
    return;
  }
  for (size_t i = 0; i < scenes.size(); ++i) {
    // An entry that is no object, or has no scenePath, is looked up as an empty path.
    const std::string path = scenes[i].is_object() ? scenes[i].value("scenePath", std::string()) : std::string();
    if (std::find(build.begin(), build.end(), path) == build.end())
      errors.push_back({found.file, found.objectPath, "SceneSystem.gameScenes[" + std::to_string(i) + "]",
                        "game scene \"" + path + "\" is not in build.json"});
  }
}

void CheckLevels(engine::ContentDatabase& db, const FoundComponent& found, std::vector<engine::ContentError>& errors) {
  if (!found.fields.contains("allLeves") || !found.fields["allLeves"].is_string()) return;
  const std::string listPath = found.fields["allLeves"].get<std::string>();
  std::vector<engine::ContentError> loadErrors;  // reported by the format check already
  auto asset = db.LoadAssetInto(listPath, loadErrors);
  auto* levels = dynamic_cast<AllLevels*>(asset.get());
  if (!levels) return;
  // Entry 0 is left out: of a list of three, entries 1 and 2 are checked.
  for (size_t i = 1; i < levels->Levels.size(); ++i) {
    auto* level = dynamic_cast<LevelData*>(levels->Levels[i].get());
    // Null entries and levels that are not LevelData are passed over, as levelPrefab is a
    // LevelData member.
    if (!level || level->LevelPrefab()) continue;
    errors.push_back({db.DisplayName(listPath), "", "AllLevels.Levels[" + std::to_string(i) + "]",
                      "level \"" + level->ID() + "\" has no template (levelPrefab): it would be played with no content"});
  }
}

}  // namespace

void CheckFlowContent(engine::ContentDatabase& db, std::vector<engine::ContentError>& errors) {
  std::vector<engine::ContentError> buildErrors;  // reported by the format check already
  const std::vector<std::string> build = db.ReadBuildScenes(&buildErrors);
  Finder finder(db);
  // Gathering finishes before checking starts. A prefab placed in two scenes is found twice, and
  // its errors are then reported for both.
  for (const std::string& scene : build) finder.Scene(scene);
  for (const FoundComponent& found : finder.sceneSystems) CheckGameScenes(found, build, errors);
  for (const FoundComponent& found : finder.levelSystems) CheckLevels(db, found, errors);
}

}  // namespace vorn
