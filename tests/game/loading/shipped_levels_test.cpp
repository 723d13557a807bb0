// The shipped content: the start-up scene loads the first level into the game scene, and every
// level load after it leaves the game scene with exactly its own objects plus the new level.
#include <gtest/gtest.h>

#include "engine/content/content_database.h"
#include "game/ui/tutorials/hand_tutorials.h"
#include "loading_fixture.h"

// The executable's own start-up code, so the content classes registered here are exactly those
// the game registers.
#include "app/boot.cpp"  // NOLINT(bugprone-suspicious-include)

namespace loadingtest {
namespace {

// Built from the source directory fixed at compile time, so the tests find the content whatever
// directory they are run from.
const std::filesystem::path kContent = std::filesystem::path(BELTRUNNER_SOURCE_DIR) / "content";

class ShippedLevelsTest : public flowtest::FlowTest {};

// Returns the number of objects in the scene and adds those belonging to `level` to
// `*levelObjects`. The counter is never reset here, so the caller starts it at zero. `level` must
// be a root object, as only roots are compared with it. With three single roots and a level that
// has two children, it returns 6 and adds 3.
int ObjectsIn(engine::Scene* scene, int* levelObjects, engine::SceneObject* level) {
  int count = 0;
  // A std::function, because the lambda calls itself by name; the flag set at the root is handed
  // down to the whole subtree.
  std::function<void(engine::Transform&, bool)> walk = [&](engine::Transform& t, bool inLevel) {
    ++count;
    if (inLevel) ++*levelObjects;
    for (auto* child : t.Children()) walk(*child, inLevel);
  };
  for (auto* root : scene->RootObjects()) walk(root->transform(), root == level);
  return count;
}

TEST_F(ShippedLevelsTest, EveryLevelLoadLeavesOnlyTheGameSceneAndTheNewLevel) {
  // The types must be registered before the content is loaded, as the loader can build only types
  // it knows.
  beltrunner::RegisterContentTypes();
  ASSERT_TRUE(engine::ContentDatabase::Load(kContent));
  ASSERT_NE(engine::SceneManager::LoadScene(0), nullptr);
  // Counting starts after the start-up scene is in but before the first frame is run, in time for
  // the first LevelLoaded.
  LoadEvents loads;
  auto loaded = [&] { return loads.Count("LevelLoaded"); };
  ASSERT_TRUE(app.RunUntil([&] { return loaded() == 1; }, 600));
  auto* levels = Vorn::GetSystem<vorn::LevelSystem>();
  auto* controller = levels->gameObject().GetComponentInChildren<vorn::DefaultLevelController>();
  ASSERT_NE(controller->LevelInstance(), nullptr);
  // The pointer is kept through all ten loads, which relies on the game scene never being
  // reopened; the GameSceneLoaded count at the end confirms it.
  engine::Scene* game = controller->LevelInstance()->GetScene();
  ASSERT_EQ(game->Path(), "scenes/Game.scene");

  int levelObjects = 0;
  const int sceneOwn = ObjectsIn(game, &levelObjects, controller->LevelInstance()) - levelObjects;
  for (int load = 1; load <= 10; ++load) {
    SCOPED_TRACE(load);
    levels->IncreaseLevel();
    levels->ConfigureAndLoadLevel();
    // The first load is already in the count, so pass number `load` waits for one more than its
    // own number.
    ASSERT_TRUE(app.RunUntil([&] { return loaded() == load + 1; }, 600));
    // Counting waits two more frames, so it sees a settled scene and not the very frame of the
    // event.
    app.RunFrames(2);
    ASSERT_NE(controller->LevelInstance(), nullptr);
    // ObjectsIn adds to the counter, so what the previous pass left in it has to go first.
    levelObjects = 0;
    const int total = ObjectsIn(game, &levelObjects, controller->LevelInstance());
    // The level's own objects are taken off because shipped levels may differ in size; what
    // remains must match the scene's own count.
    EXPECT_EQ(total - levelObjects, sceneOwn) << "nothing of an earlier level is left in the game scene";
  }
  EXPECT_EQ(loads.Count("GameSceneLoaded"), 1);
  EXPECT_EQ(log.CountOfType(engine::LogType::Exception), 0);
}

TEST_F(ShippedLevelsTest, StartsInTheMainMenuAndWaitsInLevelOneWithItsTutorial) {
  beltrunner::RegisterContentTypes();
  ASSERT_TRUE(engine::ContentDatabase::Load(kContent));
  // Created before the start-up scene is loaded, so that the entry into the initial state is not
  // missed.
  flowtest::EventLog states;
  ASSERT_NE(engine::SceneManager::LoadScene(0), nullptr);
  LoadEvents loads;
  ASSERT_TRUE(app.RunUntil([&] { return loads.Count("LevelLoaded") == 1; }, 600));
  auto* tutorials = Vorn::GetSystem<vorn::TutorialSystem>();
  // Looks at the tutorials afresh on each call, so it serves both as the condition to wait for and
  // as the later check that the hand is still there.
  auto tutorialShown = [&] {
    for (vorn::IHandTutorial* t : tutorials->handTutorials())
      if (t->IsVisible()) return true;
    return false;
  };
  EXPECT_TRUE(app.RunUntil(tutorialShown, 300)) << "the ready state shows the hand tutorial";
  EXPECT_EQ(vorn::FindLoadingWindow(), nullptr) << "the first load never brings up the loading window";
  app.RunFrames(120);
  EXPECT_TRUE(tutorialShown()) << "still waiting for the first touch";
  auto* game = Vorn::GetSystem<vorn::GameStateSystem>();
  // Ready comes before LevelLoaded: the state changes during the load, not in answer to its last
  // event.
  EXPECT_EQ(states.names, (std::vector<std::string>{"Initial", "LevelUnloaded", "Ready", "LevelLoaded"}));
  // No touch has been sent, so the run must still be waiting after all these frames.
  EXPECT_EQ(game->GamesStarted(), 0);
  EXPECT_EQ(Vorn::GetSystem<vorn::LevelSystem>()->CurrentLevel()->ID(), "Level1");
  EXPECT_TRUE(log.Contains("Current state: GameInitialState (Vorn.Flow.GameInitialState)"));
  EXPECT_TRUE(log.Contains("Moved to state: GameReadyState"));
}

}  // namespace
}  // namespace loadingtest
