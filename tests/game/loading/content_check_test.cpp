// What the level flow needs of the content: reachable levels with templates, at least one game
// scene, and game scenes that are in the build list — found through the start-up scene and the
// templates it places, overrides included.
#include <gtest/gtest.h>

#include "engine/content/content_database.h"
#include "engine/engine.h"
#include "game/flow/flow_content_check.h"
#include "game/flow/flow_content_types.h"
#include "game/pools/pools_content_types.h"
#include "game/save/save_content_types.h"
#include "game/framework/framework_content_types.h"
#include "tests/engine/content/content_test_util.h"

namespace loadingtest {
namespace {

// Each case holds fragments of JSON that the test splices into a small throwaway content folder,
// together with the exact messages the flow check should then give. The folder must first pass the
// database's own validation, so a message in the result comes from the flow check alone. The cases
// share one sound layout and differ from it in a single fragment, which ties each expected message
// to one cause.
struct CheckCase {
  const char* name;
  std::string build;            // build.json
  // Spliced in after a comma, so it needs at least one member and no trailing comma.
  std::string sceneSystem;      // the SceneSystem component's fields (JSON members)
  // May be empty: the instance then gets an empty overrides object.
  std::string instanceOverride; // overrides of the FlowSystems instance in the start-up scene
  // Spliced in as is, so a path brings its own quotes while null stays bare.
  std::string level1Template;   // levelPrefab of entry 1 (JSON value)
  // Compared as a whole list: an extra, missing or reordered message fails the case. Empty means
  // the content is accepted.
  std::vector<std::string> expected;
};

class FlowContentCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(FlowContentCheck, ReportsWhatTheLevelFlowWouldTripOver) {
  const CheckCase& c = GetParam();
  // The files name their types by string, so the types are registered before the database reads
  // them. The body runs once per case, so registration can repeat within one process.
  engine::RegisterEngineContentTypes();
  vorn::RegisterFrameworkContentTypes();
  vorn::RegisterSaveContentTypes();
  vorn::RegisterFlowContentTypes();
  vorn::RegisterPoolsContentTypes();
  engine::test::TempContent content;
  content.Write("build.json", c.build);
  content.Write("prefabs/Level.prefab", R"({"name": "Level"})");
  // Entry 0 has no template in any case, yet no case expects a message about it.
  content.Write("levels/Level0.asset", R"({"type": "LevelData", "id": "Level0", "levelPrefab": null})");
  content.Write("levels/Level1.asset", R"({"type": "LevelData", "id": "Level1", "levelPrefab": )" + c.level1Template + "}");
  content.Write("levels/Level2.asset", R"({"type": "LevelData", "id": "Level2", "levelPrefab": "prefabs/Level.prefab"})");
  // A bonus level names a controller type and no template, and this too is expected to pass.
  content.Write("levels/Bonus.asset", R"({"type": "BonusLevelData", "id": "Bonus",
                  "levelControllerType": "Vorn.Flow.BonusLevelController"})");
  content.Write("levels/AllLevels.asset", R"({"type": "AllLevels", "Levels": ["levels/Level0.asset", "levels/Level1.asset",
                  "levels/Level2.asset", "levels/Bonus.asset"]})");
  content.Write("prefabs/FlowSystems.prefab", R"({"name": "FlowSystems", "children": [
                  {"name": "SceneSystem", "components": [{"type": "SceneSystem", )" + c.sceneSystem + "}]}]}");
  content.Write("scenes/Boot.scene", R"({"objects": [
                  {"prefab": "prefabs/FlowSystems.prefab", "overrides": {)" + c.instanceOverride + R"(}},
                  {"name": "LevelSystem", "components": [{"type": "LevelSystem", "allLeves": "levels/AllLevels.asset"}]}]})");
  // Written even when build.json leaves it out, so the path still leads to a real file and only
  // its place in the build list is in question.
  content.Write("scenes/Game.scene", R"({"objects": []})");
  engine::ContentDatabase db(content.Dir());
  // Stops here on malformed content, which would otherwise blur what the flow check reports.
  ASSERT_TRUE(db.Validate().empty());
  std::vector<engine::ContentError> errors;
  vorn::CheckFlowContent(db, errors);
  std::vector<std::string> messages;
  for (const auto& e : errors) messages.push_back(e.ToString());
  EXPECT_EQ(messages, c.expected);
}

const std::string kBoth = R"({"scenes": ["scenes/Boot.scene", "scenes/Game.scene"]})";
// A bare member without braces, as it lands inside the component's object.
const std::string kGame = R"("gameScenes": [{"scenePath": "scenes/Game.scene"}])";

// In LevelWithoutTemplate, "null" lands in Level1, the second entry of AllLevels, hence Levels[1]
// in the message. The override case keeps kGame in the prefab and empties the list on the
// instance, so it expects the same message as NoGameScene. The case names become test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Content, FlowContentCheck,
    ::testing::Values(
        CheckCase{"Sound", kBoth, kGame, "", R"("prefabs/Level.prefab")", {}},
        CheckCase{"LevelWithoutTemplate", kBoth, kGame, "", "null",
                  {"content/levels/AllLevels.asset: AllLevels.Levels[1]: level \"Level1\" has no template (levelPrefab): "
                   "it would be played with no content"}},
        CheckCase{"NoGameScene", kBoth, R"("gameScenes": [])", "", R"("prefabs/Level.prefab")",
                  {"content/scenes/Boot.scene: FlowSystems/SceneSystem \u203A SceneSystem.gameScenes: no game scene: the "
                   "levels are built in the first one, so at least one is needed"}},
        CheckCase{"GameScenesEmptiedByAnOverride", kBoth, kGame, R"("SceneSystem": {"SceneSystem": {"gameScenes": []}})",
                  R"("prefabs/Level.prefab")",
                  {"content/scenes/Boot.scene: FlowSystems/SceneSystem \u203A SceneSystem.gameScenes: no game scene: the "
                   "levels are built in the first one, so at least one is needed"}},
        CheckCase{"GameSceneNotInTheBuild", R"({"scenes": ["scenes/Boot.scene"]})", kGame, "", R"("prefabs/Level.prefab")",
                  {"content/scenes/Boot.scene: FlowSystems/SceneSystem \u203A SceneSystem.gameScenes[0]: game scene "
                   "\"scenes/Game.scene\" is not in build.json"}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace loadingtest
