// The start-up content: the project's start-up scene boots the framework services, and broken
// level content is refused with a message naming the file and the field.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/content/content_database.h"
#include "engine/core/scene_manager.h"
#include "flow_fixture.h"
#include "game/game_content_types.h"
#include "tests/engine/content/content_test_util.h"

namespace flowtest {
namespace {

// The build must define BELTRUNNER_SOURCE_DIR as a string. The first two tests read the project's
// real content through this path, so an edit to that content can make them fail.
const std::filesystem::path kContent = std::filesystem::path(BELTRUNNER_SOURCE_DIR) / "content";

// Turns the errors into plain strings, in order, so that a failed comparison prints the full
// messages instead of just a count.
std::vector<std::string> Messages(const std::vector<engine::ContentError>& errors) {
  std::vector<std::string> out;
  for (const auto& e : errors) out.push_back(e.ToString());
  return out;
}

// Finds the first entry whose whole message equals the given text and returns its position, or -1
// when there is none. Callers use the position both as a presence check (at least 0) and to
// compare the order of two messages.
int IndexOf(const engine::LogCapture& log, std::string_view message) {
  const auto& entries = log.Entries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].message == message) return static_cast<int>(i);
  return -1;
}

// The classes the start-up scene and the levels name, as the executable registers them.
void RegisterGameContentTypes() { vorn::RegisterGameContentTypes(); }

class BootTest : public FlowTest {};

TEST_F(BootTest, ProjectContentIsValidWithTheGameClasses) {
  RegisterGameContentTypes();
  engine::ContentDatabase db(kContent);
  EXPECT_EQ(Messages(db.Validate()), std::vector<std::string>{});
  auto scenes = db.ReadBuildScenes();
  // Has to stop the test here, because front() on an empty vector is undefined.
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(scenes.front(), "scenes/Boot.scene");
}

TEST_F(BootTest, StartupSceneBootsTheServicesAndTheInitialState) {
  // Must exist before the scene is loaded: the Initial event is sent during the load, and a
  // handler registered later would miss it.
  EventLog events;
  RegisterGameContentTypes();
  ASSERT_TRUE(engine::ContentDatabase::Load(kContent));
  ASSERT_NE(engine::SceneManager::LoadScene(0), nullptr);

  // Settings first, then the save file (a first run here), then the state machine.
  const int firstRun = IndexOf(log, "First run...");
  const int initial = IndexOf(log, "Newly initialized current state added to history: GameInitialState");
  // Checked before the comparison below, since a missing message gives -1 and every found position
  // would then count as later.
  ASSERT_GE(firstRun, 0);
  EXPECT_GT(initial, firstRun);
  EXPECT_GE(IndexOf(log, "Current state: GameInitialState (Vorn.Flow.GameInitialState)"), 0);
  EXPECT_EQ(events.names, std::vector<std::string>{"Initial"});
  EXPECT_TRUE(vorn::SingletonScriptlet<vorn::Vorn>::HasInstance());
  ASSERT_TRUE(Vorn::IsRegistered<vorn::AppSystem>());
  ASSERT_TRUE(Vorn::IsRegistered<vorn::SaveSystem>());

  auto* states = Vorn::GetSystem<vorn::GameStateSystem>();
  ASSERT_NE(states, nullptr);
  EXPECT_EQ(states->gameObject().Name(), "GameStateSystem") << "placed in the scene, not made on demand";
  EXPECT_TRUE(states->IsGameInitialState());
  ASSERT_EQ(states->GameStates().size(), 6u);
  std::vector<std::string> classes;
  for (const auto& s : states->GameStates()) {
    // typeid on a reference to a polymorphic object yields the class of the actual state; applied
    // to the shared_ptr itself it would name the pointer type.
    const vorn::BaseGameState& state = *s;
    classes.push_back(vorn::FullTypeName(typeid(state)));
  }
  // Sorting makes the check independent of the order in the scene. The expected names are
  // therefore written alphabetically and must stay so.
  std::sort(classes.begin(), classes.end());
  EXPECT_EQ(classes, (std::vector<std::string>{"Vorn.Flow.GameFailedState", "Vorn.Flow.GameInitialState",
                                               "Vorn.Flow.GamePausedState", "Vorn.Flow.GamePlayingState",
                                               "Vorn.Flow.GameReadyState", "Vorn.Flow.GameWonState"}));

  auto* levels = Vorn::GetSystem<vorn::LevelSystem>();
  ASSERT_NE(levels, nullptr);
  ASSERT_NE(levels->AllLevels(), nullptr);
  ASSERT_GE(levels->AllLevels()->Levels.size(), 6u);
  for (const auto& level : levels->AllLevels()->Levels) {
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->ID().empty());
    EXPECT_EQ(level->LevelControllerType().Name(), "Vorn.Flow.DefaultLevelController");
  }
  // The fixture's data folder is new for this test, so no saved numbers exist and both start at 1.
  EXPECT_EQ(levels->CurrentLevelNumber(), 1);
  EXPECT_EQ(levels->HighestLevelNumber(), 1);

  // The level's controller is found under the level system; its loading sequence is not built yet.
  levels->ConfigureAndLoadLevel();
  ASSERT_NE(levels->CurrentLevelController(), nullptr);
  EXPECT_NE(dynamic_cast<vorn::DefaultLevelController*>(levels->CurrentLevelController()), nullptr);
  EXPECT_EQ(log.CountOfType(LogType::Error), 0);

  // Pausing makes the services save and writes the file, so ReadSave has to come after it.
  app.Pause(true);
  ValueDict saved = ReadSave();
  // Only the presence of each key is checked here, not its value.
  for (const char* key : {"Vorn.Game.GamesStarted", "Vorn.Game.GamesWon", "Vorn.Game.GamesFailed", "Vorn.Game.IsNewUser",
                          "Vorn.Game.History", "Vorn.Level.CurrentLevelNumber", "Vorn.Level.HighestLevelNumber"})
    EXPECT_TRUE(saved.count(key)) << key;
}

// One broken asset: the trace label, the path relative to the content folder, the JSON written
// there and the complete expected message. The message shows the path with "content/" in front,
// while the file field leaves it out.
struct BrokenLevelCase {
  const char* name;
  const char* file;
  const char* text;
  const char* error;
};

TEST_F(BootTest, BrokenLevelContentIsRefusedWithFileAndField) {
  RegisterGameContentTypes();
  const BrokenLevelCase cases[] = {
      {"one entry", "levels/All.asset", R"({"type": "AllLevels", "Levels": ["levels/A.asset"]})",
       "content/levels/All.asset: AllLevels.Levels: the level list must hold at least two entries (entry 0 is never "
       "played), it holds 1"},
      {"unknown controller class", "levels/B.asset",
       R"({"type": "LevelData", "id": "B", "levelControllerType": "Vorn.Flow.NoSuchController"})",
       "content/levels/B.asset: LevelData.levelControllerType: unknown class \"Vorn.Flow.NoSuchController\" (expected a "
       "class implementing ILevelController)"},
      {"not a controller", "levels/C.asset",
       R"({"type": "BonusLevelData", "id": "C", "levelControllerType": "Vorn.Flow.LevelSystem"})",
       "content/levels/C.asset: BonusLevelData.levelControllerType: class \"Vorn.Flow.LevelSystem\" is not a class "
       "implementing ILevelController"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so a broken file from one case cannot add errors to the next.
    engine::test::TempContent content;
    // The first case lists this valid asset, so its reference resolves and the list length is the
    // one thing left to complain about.
    content.Write("levels/A.asset", R"({"type": "LevelData", "id": "A"})");
    content.Write(c.file, c.text);
    engine::ContentDatabase db(content.Dir());
    std::vector<engine::ContentError> errors;
    db.LoadAssetInto(c.file, errors);
    // Compares the whole list, so an extra follow-up error fails the case just as a missing one
    // does.
    EXPECT_EQ(Messages(errors), std::vector<std::string>{c.error});
  }
}

}  // namespace
}  // namespace flowtest
