// The level loading sequence: the first load of a run and later ones, retrying a level, bonus
// levels, levels without a template, pooled copies, and what is left of a level after it goes.
#include <gtest/gtest.h>

#include "engine/pool/object_pool.h"
#include "engine/ui/canvas_group.h"
#include "loading_fixture.h"

namespace loadingtest {
namespace {

using engine::LogType;

// Entries of `names` from the first one equal to `from` on (empty when there is none).
std::vector<std::string> From(const std::vector<std::string>& names, const std::string& from) {
  // Only the first match matters: a later repeat of `from` stays in the returned tail. With no
  // match both iterators are the end, and the copy is empty.
  auto it = std::find(names.begin(), names.end(), from);
  return {it, names.end()};
}

// The checks sit on either side of a single frame: no level is chosen right after Start, and once
// RunFrame returns Level1 is chosen and its load is under way but not finished.
TEST_F(LoadingTest, LevelSystemIsAskedAtTheEndOfTheFirstFrame) {
  Start();
  EXPECT_EQ(levelSystem->CurrentLevel(), nullptr);
  app.RunFrame();
  ASSERT_NE(levelSystem->CurrentLevel(), nullptr);
  EXPECT_EQ(levelSystem->CurrentLevel()->ID(), "Level1");
  EXPECT_TRUE(DefaultController()->IsLoading());
}

TEST_F(LoadingTest, FirstLoadOpensTheGameSceneAndBuildsTheLevel) {
  StartAndLoadFirst();
  app.RunFrames(30);  // the loading window's disappear request, had there been one, has run
  // LevelUnloaded comes first even though no level was open before, so listeners see the same
  // opening step on a first load as on later ones.
  EXPECT_EQ(recorder->names, (std::vector<std::string>{"LevelUnloaded", "GameSceneLoaded", "SceneLoaded Game",
                                                       "LevelLoaded", "GameReady"}));
  // This log also holds the spawn calls, which the recorder does not list, so it pins both of them
  // between the opening of the scene and LevelLoaded. From cuts off whatever was logged before the
  // unload.
  EXPECT_EQ(From(events, "LevelUnloaded"),
            (std::vector<std::string>{"LevelUnloaded", "GameSceneLoaded", "SceneLoaded Game", "scene spawn Level1",
                                      "spawn Level1", "LevelLoaded", "GameReady"}));
  // The list has exactly one entry, so the scene the run started in must be gone and not just
  // covered by the game scene.
  EXPECT_EQ(scenes->ActiveScenes(), std::vector<std::string>{"scenes/Game.scene"});
  EXPECT_EQ(vorn::FindLoadingWindow(), nullptr) << "a load that does not show the window never makes one";

  engine::SceneObject* level = DefaultController()->LevelInstance();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->Name(), "LevelA");
  EXPECT_EQ(level->GetScene(), GameScene()) << "the level copy goes into the game scene";
  EXPECT_EQ(level->transform().Parent(), nullptr);
  EXPECT_EQ(level->transform().Position(), engine::Vec3(0, 0, 3)) << "at the template's own placement";
  EXPECT_FALSE(DefaultController()->IsLoading());
  // The flag belongs to the controller and drops with its first finished load; a controller that
  // has not loaded yet still has it set, as the last test here checks for the bonus one.
  EXPECT_FALSE(DefaultController()->SessionFirstOpen());
  EXPECT_TRUE(DefaultController()->GetSceneReference() == vorn::SceneReference{"scenes/Game.scene"});
}

TEST_F(LoadingTest, LaterLoadIsCoveredUntilTheLevelIsLoaded) {
  StartAndLoadFirst();
  // Drops the entries of the first load, so the list compared below holds this load alone.
  events.clear();
  levelSystem->IncreaseLevel();
  levelSystem->ConfigureAndLoadLevel();
  // One frame is enough to create the window but not to finish its fade, which is the moment the
  // next three checks need.
  app.RunFrame();
  ASSERT_NE(Window(), nullptr) << "made for the first load that shows it";
  EXPECT_FALSE(Covered()) << "still fading in";
  EXPECT_TRUE(events.empty()) << "nothing is torn down before the screen is covered";
  ASSERT_TRUE(RunUntilLoaded());
  // Each entry carries the covered mark, from the destruction of the old level to GameReady, so
  // the player sees neither the teardown nor the build. GameSceneLoaded is absent because the game
  // scene stays open.
  EXPECT_EQ(events, (std::vector<std::string>{"level destroyed [covered]", "scene despawn [covered]",
                                              "LevelUnloaded [covered]", "scene spawn Level2 [covered]",
                                              "spawn Level2 [covered]", "LevelLoaded [covered]", "GameReady [covered]"}));
  EXPECT_EQ(DefaultController()->LevelInstance()->Name(), "LevelB");
  // The window starts to clear only after loading ends, so the uncovering gets its own limit of
  // 120 frames.
  ASSERT_TRUE(app.RunUntil([&] { return !Covered(); }, 120)) << "uncovered after the level is loaded";
  EXPECT_TRUE(Window()->gameObject().ActiveSelf()) << "hidden, not deactivated";
  EXPECT_FLOAT_EQ(Window()->CanvasGroup()->Alpha(), 0.0f);
}

TEST_F(LoadingTest, RetryTearsDownAndRebuildsWithoutReloadingTheScene) {
  StartAndLoadFirst();
  // The Ref reads as null once its object is destroyed, which lets the test ask about the old copy
  // afterwards; a plain pointer would dangle.
  engine::Ref<engine::SceneObject> first = DefaultController()->LevelInstance();
  events.clear();
  recorder->names.clear();

  // Without IncreaseLevel before it the call asks for the same level, so one controller has to
  // tear down its own copy and then build a new one.
  levelSystem->ConfigureAndLoadLevel();  // the failed window's retry: the same index again
  ASSERT_TRUE(RunUntilLoaded());
  // Previous and current are the same object here, so a teardown that ran only when the controller
  // changes would leave the old copy standing.
  EXPECT_EQ(levelSystem->PreviousLevelController(), levelSystem->CurrentLevelController());
  EXPECT_EQ(first.Get(), nullptr) << "the old copy is destroyed";
  ASSERT_NE(DefaultController()->LevelInstance(), nullptr);
  EXPECT_EQ(recorder->names, (std::vector<std::string>{"LevelUnloaded", "LevelLoaded", "GameReady"}))
      << "the open game scene is not loaded again";
  // The level's own spawn controller died with it; the game scene's is told to clear.
  EXPECT_EQ(events, (std::vector<std::string>{"level destroyed [covered]", "scene despawn [covered]",
                                              "LevelUnloaded [covered]", "scene spawn Level1 [covered]",
                                              "spawn Level1 [covered]", "LevelLoaded [covered]", "GameReady [covered]"}));
}

TEST_F(LoadingTest, PooledCopiesGoBackToThePoolWhenTheLevelIsUnloaded) {
  StartAndLoadFirst();
  auto* fx = Vorn::GetSystem<vorn::GamePlayPoolSystem>()->GetPoolManager<vorn::WinFXPoolController>();
  ASSERT_NE(fx, nullptr);
  // Two copies are expected: the first stands outside the level and the second hangs under it, so
  // the unload treats them differently.
  std::vector<vorn::ShapeBurst*> spawned = fx->SpawnedObjects();
  ASSERT_EQ(spawned.size(), 2u);
  engine::Ref<engine::SceneObject> loose = &spawned[0]->gameObject();
  engine::Ref<engine::SceneObject> underLevel = &spawned[1]->gameObject();

  // Seen when the unload is announced, before the next level spawns again.
  std::vector<bool> looseInPool;
  // The check has to run inside the event. Once the load is finished the pooled copy has been
  // spawned again, and its stay in the pool could no longer be seen.
  auto probe = EventManager::RegisterHandler<vorn::LevelUnloadedEvent>([&](const vorn::LevelUnloadedEvent&) {
    // The null check comes first, so a destroyed copy records false instead of being dereferenced.
    looseInPool.push_back(loose.Get() && !loose->ActiveSelf() && !engine::ObjectPool::IsSpawned(loose.Get()));
    EXPECT_EQ(underLevel.Get(), nullptr) << "died with its level; the pool skipped it";
  });
  levelSystem->ConfigureAndLoadLevel();
  ASSERT_TRUE(RunUntilLoaded());
  // The handler captures locals of this test by reference, so it is removed before they go out of
  // scope.
  EventManager::UnregisterHandler(probe);
  // A single true also shows that the unload was announced exactly once for this load.
  EXPECT_EQ(looseInPool, std::vector<bool>{true}) << "despawned into the pool";
  // One of the recorded copies was already destroyed with its level when the pool was cleared, and
  // that must not raise an exception.
  EXPECT_EQ(log.CountOfType(LogType::Exception), 0);
  // Had the old entries stayed in the record, the count would be 4 after the second load.
  EXPECT_EQ(fx->SpawnedObjects().size(), 2u) << "only the new level's copies are recorded";
  EXPECT_EQ(&fx->SpawnedObjects()[0]->gameObject(), loose.Get()) << "the pooled copy is reused";
}

TEST_F(LoadingTest, NothingOfALevelOutlivesItsUnloadAcrossTenLoads) {
  SetLevels({"LevelA", "LevelB", "LevelA"});
  StartAndLoadFirst();
  // The count after the first load is the yardstick for all ten later ones, which works only while
  // the templates used here give equally many objects.
  const int perLoad = GameSceneObjectCount();
  ASSERT_GT(perLoad, 2);
  for (int load = 0; load < 10; ++load) {
    SCOPED_TRACE(load);
    // Loads 2, 5 and 8 are retries and the other seven move on, so the index also runs past the
    // three configured levels.
    if (load % 3 != 2) levelSystem->IncreaseLevel();  // mostly the next level, sometimes a retry
    levelSystem->ConfigureAndLoadLevel();
    ASSERT_TRUE(RunUntilLoaded());
    EXPECT_EQ(GameSceneObjectCount(), perLoad);
  }
  // Eleven loads in all, the first and the ten of the loop: the scene is opened once, while the
  // unload is announced for each of them.
  EXPECT_EQ(recorder->Count("GameSceneLoaded"), 1);
  EXPECT_EQ(recorder->Count("LevelUnloaded"), 11);
  EXPECT_EQ(log.CountOfType(LogType::Exception), 0);
}

// An empty template name stands for a level without content. The load must still run to its end,
// since a controller left in the loading state would refuse the next request.
TEST_F(LoadingTest, LevelWithoutTemplateIsStillReportedLoaded) {
  SetLevels({"", "LevelB"});
  StartAndLoadFirst();
  EXPECT_TRUE(log.Contains(LogType::Error, "Level \"Level1\" has no template (levelPrefab); it is loaded without content."));
  EXPECT_EQ(recorder->Count("GameReady"), 1);
  EXPECT_EQ(DefaultController()->LevelInstance(), nullptr);
  EXPECT_FALSE(DefaultController()->IsLoading());

  // The next level loads normally after it.
  levelSystem->IncreaseLevel();
  levelSystem->ConfigureAndLoadLevel();
  ASSERT_TRUE(RunUntilLoaded());
  ASSERT_NE(DefaultController()->LevelInstance(), nullptr);
  EXPECT_EQ(DefaultController()->LevelInstance()->Name(), "LevelB");
}

TEST_F(LoadingTest, SecondRequestWhileLoadingIsIgnoredWithAWarning) {
  Start();
  app.RunFrame();  // the first load has started
  ASSERT_TRUE(DefaultController()->IsLoading());
  // Through the level system: nothing changes there either.
  levelSystem->IncreaseLevel();
  // The refusal must leave the level system as it was: the warning names level 2, yet the current
  // level stays Level1 and no previous controller is recorded.
  levelSystem->ConfigureAndLoadLevel();
  EXPECT_TRUE(log.Contains(LogType::Warning, "A level is still loading; the request to load level 2 is ignored."));
  EXPECT_EQ(levelSystem->CurrentLevel()->ID(), "Level1");
  EXPECT_EQ(levelSystem->PreviousLevelController(), nullptr);
  // Straight to a controller: the previous one is still loading.
  auto* bonus = levelSystem->gameObject().GetComponentInChildren<vorn::BonusLevelController>();
  vorn::BonusLevelData bonusLevel;
  bonusLevel.SetID("Bonus");
  // The bonus controller itself is idle; it refuses because the controller passed as the previous
  // one is still loading.
  bonus->LoadLevel(&bonusLevel, DefaultController());
  EXPECT_TRUE(log.Contains(LogType::Warning,
                           "BonusLevelController: a level is still loading; the request to load level \"Bonus\" is ignored."));
  EXPECT_FALSE(bonus->IsLoading());
  // With no previous controller given, the refusal can only come from this controller's own
  // loading state.
  DefaultController()->LoadLevel(levelSystem->CurrentLevel(), nullptr);
  EXPECT_TRUE(log.Contains(LogType::Warning,
                           "DefaultLevelController: a level is still loading; the request to load level \"Level1\" is ignored."));
  ASSERT_TRUE(RunUntilLoaded());
  // Sixty more frames give a request that was queued instead of dropped time to show up in the
  // counts below.
  app.RunFrames(60);
  EXPECT_EQ(recorder->Count("LevelUnloaded"), 1);
  EXPECT_EQ(recorder->Count("GameSceneLoaded"), 1);
  EXPECT_EQ(recorder->Count("LevelLoaded"), 1);
  EXPECT_EQ(recorder->Count("GameReady"), 1);
  EXPECT_EQ(GameScene()->RootCount(), 4) << "ground, cameras, spawner and one level";

  // Once it is done, a new request is served.
  levelSystem->ConfigureAndLoadLevel();
  EXPECT_TRUE(RunUntilLoaded());
}

TEST_F(LoadingTest, BonusLevelBuildsNothingAndTheDefaultLevelIsTornDown) {
  // The second entry is the bonus level and has no template; the ordinary levels around it do.
  SetLevels({"LevelA", "", "LevelB"}, /*bonusAt2=*/true);
  StartAndLoadFirst();
  const int withLevel = GameSceneObjectCount();
  levelSystem->IncreaseLevel();
  levelSystem->ConfigureAndLoadLevel();
  ASSERT_TRUE(RunUntilLoaded());
  EXPECT_NE(dynamic_cast<vorn::BonusLevelController*>(levelSystem->CurrentLevelController()), nullptr);
  // The default controller is no longer the current one, but its level still has to be torn down
  // when the bonus level takes over.
  EXPECT_EQ(DefaultController()->LevelInstance(), nullptr);
  EXPECT_LT(GameSceneObjectCount(), withLevel);
  // One root fewer than the four counted while an ordinary level is open.
  EXPECT_EQ(GameScene()->RootCount(), 3) << "only the game scene's own objects";
}

TEST_F(LoadingTest, ControllersWithoutAGameSceneFailAtCreationSayingSo) {
  // The list is emptied before Start because the controllers look at it when they are created.
  gameScenes.clear();
  Start();
  EXPECT_EQ(log.Count("SceneSystem.gameScenes is empty"), 2) << "one error for each controller";
}

TEST_F(LoadingTest, ControllerRefusesAnotherLevelClassBeforeAnythingStarts) {
  StartAndLoadFirst();
  auto* bonus = levelSystem->gameObject().GetComponentInChildren<vorn::BonusLevelController>();
  vorn::LevelData level;
  // The bonus controller takes only its own level class, so a plain LevelData fails the cast. The
  // two checks after it show that the throw comes before any state has changed.
  EXPECT_THROW(bonus->LoadLevel(&level, nullptr), std::bad_cast);
  EXPECT_FALSE(bonus->IsLoading());
  EXPECT_TRUE(bonus->SessionFirstOpen());
}

}  // namespace
}  // namespace loadingtest
