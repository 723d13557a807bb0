// The scene service: scene names and validity, open scenes, permanent scenes, loads by order
// index (what is unloaded first and what is recorded), failed unloads, invalid scenes and the
// scene events.
#include <gtest/gtest.h>

#include "tests/game/loading/loading_fixture.h"

namespace loadingtest {
namespace {

using engine::LogType;

// Drives the scene service through a running application and checks which scenes are open, what
// the service's own record of active scenes holds and what it unloads in which order. The fixture
// loads scenes through one waiting helper and filters the unload entries out of the recorder's
// journal. Fixture fields such as permanentScenes and gameScenes are set before Start(), so that
// the application is built with them. Two table-driven suites cover loads at an order index and
// loads behind the loading window.
class SceneTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    placeLevels = false;  // no level is loaded by itself: only what a test asks for
  }
  // Loads at an order index without the window and waits for the callback.
  void Load(const std::string& scene, int orderIndex) {
    // The callback sets this local flag, so the helper has to keep running frames until it fires.
    // A failed ASSERT leaves only this helper, not the test that called it; streaming the scene
    // shows which load got stuck.
    bool loaded = false;
    scenes->LoadScene(scene, orderIndex, vorn::LoadingType::None, [&] { loaded = true; });
    ASSERT_TRUE(app.RunUntil([&] { return loaded; }, 60)) << scene;
  }
  std::vector<std::string> Unloaded() const {
    std::vector<std::string> out;
    // Searching with rfind at position 0 is a prefix test. The prefix with its space is 14
    // characters, so "SceneUnloaded Game" yields "Game", while "GameSceneUnloaded" does not start
    // with it and is left out.
    for (const auto& e : recorder->names)
      if (e.rfind("SceneUnloaded ", 0) == 0) out.push_back(e.substr(14));
    return out;
  }
};

struct NameCase {
  const char* label;
  std::string argument;
  bool valid;
};

TEST_F(SceneTest, ValidScenesAreMatchedByPathOrByNameAfterTheLastSlash) {
  Start();
  // An argument has to equal a whole listed path or the bare name. "Game.scene" is neither, so it
  // fails. The dot in "menus.v2" must not count as the start of an extension, or the path would be
  // cut to "menus".
  const std::vector<NameCase> cases = {
      {"full path", "scenes/Game.scene", true},
      {"bare name", "Game", true},
      {"name of a path without extension", "Shop", true},
      {"path with a dot in a folder", "menus.v2/Shop", true},
      {"folder before that dot", "menus", false},
      {"file name with extension", "Game.scene", false},
      {"unknown", "Nope", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(scenes->IsSceneValid(c.argument), c.valid) << c.label;
  EXPECT_EQ(vorn::SceneSystem::SceneName("menus.v2/Shop"), "Shop");
  // Only the last extension is removed, and only after the folder is cut off: "a/b.c.scene"
  // becomes "b.c.scene" and then "b.c".
  EXPECT_EQ(vorn::SceneSystem::SceneName("a/b.c.scene"), "b.c");
  EXPECT_EQ(vorn::SceneSystem::SceneName("Top.scene"), "Top");
}

TEST_F(SceneTest, OpenScenesAreFoundByNameAndByPath) {
  Start();
  EXPECT_TRUE(scenes->IsSceneOpen("Boot"));
  EXPECT_TRUE(scenes->IsSceneOpen("scenes/Boot.scene"));
  EXPECT_FALSE(scenes->IsSceneOpen("Game"));
  Load("scenes/Game.scene", 0);
  EXPECT_TRUE(scenes->IsSceneOpen("Game"));
  EXPECT_TRUE(scenes->IsSceneOpen("scenes/Game.scene"));
  // The name comparison is case-sensitive.
  EXPECT_FALSE(scenes->IsSceneOpen("game"));
}

TEST_F(SceneTest, PermanentScenesLoadAtStartWithoutBeingRecorded) {
  // One scene that can be loaded, one that does not exist and one that is already open. The list
  // is set before Start() because the start hooks read it.
  permanentScenes = {{"scenes/Extra.scene"}, {"scenes/Missing.scene"}, {"scenes/Boot.scene"}};
  Start();
  EXPECT_FALSE(scenes->IsSceneOpen("Extra"));
  app.RunFrame();  // start hooks run before the first tick
  EXPECT_TRUE(scenes->IsSceneOpen("Extra")) << "loaded at once, not a frame later";
  // Boot and Extra make two; a second copy of Boot would make three.
  EXPECT_EQ(SceneManager::SceneCount(), 2) << "the open start-up scene is not loaded again";
  // Two scenes are open, yet the record stays empty: it lists only what LoadScene was asked for.
  EXPECT_TRUE(scenes->ActiveScenes().empty());
  EXPECT_EQ(log.CountOfType(LogType::Warning), 0) << "a missing permanent scene is skipped silently";
}

// One row of the load-order table. Unloaded scenes are compared by short name, since that is what
// the events carry, but active scenes by the full string handed to LoadScene.
struct OrderCase {
  const char* name;
  std::vector<std::pair<std::string, int>> before;  // loads made first, in order
  bool closeGameOutside;                            // the game scene is unloaded by someone else
  std::pair<std::string, int> load;
  std::vector<std::string> unloaded;  // by this load, in order (scene names)
  std::vector<std::string> active;
};

class SceneOrderTest : public SceneTest, public ::testing::WithParamInterface<OrderCase> {};

// The order index is a position in the record: everything from there to the end goes, last entry
// first, and then the new scene is appended. With Game and Extra recorded, loading Shop at 0
// unloads Extra, then Game, and leaves only Shop.
TEST_P(SceneOrderTest, LoadAtOrderIndexUnloadsFromThatPositionNewestFirst) {
  const OrderCase& c = GetParam();
  Start();
  for (const auto& [scene, index] : c.before) Load(scene, index);
  if (c.closeGameOutside) {
    // This unload bypasses the service, whose record still lists the scene when the next load
    // starts. That load has to notice and drop the entry without asking for another unload.
    ASSERT_TRUE(SceneManager::UnloadSceneNow(SceneManager::GetSceneByName("Game")->Handle()));
  }
  // The preparing loads may have unloaded scenes too, so the journal is emptied to leave only what
  // the load under test does.
  recorder->names.clear();
  Load(c.load.first, c.load.second);
  EXPECT_EQ(Unloaded(), c.unloaded);
  EXPECT_EQ(scenes->ActiveScenes(), c.active);
  EXPECT_TRUE(scenes->IsSceneOpen(c.load.first));
  EXPECT_EQ(scenes->PendingLoadCount(), 0);
  EXPECT_EQ(log.Count("unloaded"), 0) << "no unload was asked of a scene that is not open";
}

// The record keeps these strings whole, while the events shorten them, so kGame appears there as
// "Game". kShop has no extension and a dot in its folder, which puts the name rule to work in real
// loads as well.
const std::string kGame = "scenes/Game.scene";
const std::string kExtra = "scenes/Extra.scene";
const std::string kShop = "menus.v2/Shop";

// An index equal to the record's length unloads nothing and appends. In the last row the record is
// Game, Extra, Game; Shop at 1 unloads positions 2 and 1, and the Game entry at position 0 stays
// although it has the same path as the one removed.
INSTANTIATE_TEST_SUITE_P(
    Scenes, SceneOrderTest,
    ::testing::Values(OrderCase{"ReplacesTheSceneAtThatIndex", {{kGame, 0}}, false, {kExtra, 0}, {"Game"}, {kExtra}},
                      OrderCase{"IndexAtTheEndAppends", {{kGame, 0}}, false, {kExtra, 1}, {}, {kGame, kExtra}},
                      OrderCase{"LaterPositionsGoFirst", {{kGame, 0}, {kExtra, 1}}, false, {kShop, 0}, {"Extra", "Game"}, {kShop}},
                      OrderCase{"RecordOfAClosedSceneIsDropped", {{kGame, 0}}, true, {kExtra, 0}, {}, {kExtra}},
                      OrderCase{"ClosedSceneAmongOpenOnesIsDropped", {{kExtra, 0}, {kGame, 1}}, true, {kShop, 0}, {"Extra"}, {kShop}},
                      OrderCase{"RecordRemovedAtItsOwnPosition", {{kGame, 0}, {kExtra, 1}, {kGame, 2}}, false, {kShop, 1},
                                {"Game", "Extra"}, {kGame, kShop}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST_F(SceneTest, FailedUnloadIsLoggedAndTheLoadGoesOn) {
  Start();
  Load(kGame, 0);
  // Someone else asked first, in the same frame, to unload the game scene: ours finds it gone.
  SceneManager::UnloadSceneAsync(kGame);
  bool loaded = false;
  scenes->LoadScene(kExtra, 0, vorn::LoadingType::None, [&] { loaded = true; });
  ASSERT_TRUE(app.RunUntil([&] { return loaded; }, 60));
  EXPECT_TRUE(log.Contains(LogType::Warning, "scenes/Game.scene could not be unloaded; the scene load goes on."));
  // The failed unload still takes the game scene out of the record, so the new scene is the only
  // entry.
  EXPECT_EQ(scenes->ActiveScenes(), std::vector<std::string>{kExtra});
}

TEST_F(SceneTest, InvalidSceneIsWarnedAboutAndNeverCalledBack) {
  Start();
  bool called = false;
  scenes->LoadScene("Nope", 0, vorn::LoadingType::None, [&] { called = true; });
  // The callback is not expected at all, so the test runs a fixed number of frames in which a late
  // one would show.
  app.RunFrames(10);
  EXPECT_TRUE(log.Contains(LogType::Warning, "Nope is not a valid scene!"));
  EXPECT_FALSE(called);
  EXPECT_TRUE(scenes->ActiveScenes().empty());
}

struct WindowCase {
  const char* name;
  vorn::LoadingType type;
  std::string scene;
  bool coveredAtCallback;  // the window fully covers the screen when the load calls back
  bool coveredAfter;       // and once the load task is over
  bool windowMade;
};

class SceneWindowTest : public SceneTest, public ::testing::WithParamInterface<WindowCase> {};

// A fixed 90 frames is used instead of waiting for the callback, because the row with the invalid
// scene gets none. By then the window has finished whatever its type asks for. Index 1 is past the
// end of the still empty record, and the load completes all the same.
TEST_P(SceneWindowTest, LoadBehindTheLoadingWindowShowsTheHalvesOfItsType) {
  const WindowCase& c = GetParam();
  Start();
  bool called = false, coveredAtCallback = false;
  scenes->LoadScene(c.scene, 1, c.type, [&] {
    called = true;
    // Sampled inside the callback, because InAndOut uncovers the screen again before the frames
    // run out.
    coveredAtCallback = Covered();
  });
  app.RunFrames(90);
  EXPECT_EQ(called, c.scene != "Nope");
  EXPECT_EQ(coveredAtCallback, c.coveredAtCallback);
  EXPECT_EQ(Covered(), c.coveredAfter);
  EXPECT_EQ(Window() != nullptr, c.windowMade);
  if (c.scene == "Nope") {
    EXPECT_TRUE(log.Contains(LogType::Warning, "Nope is not a valid scene!"));
  }
}

// InOnly leaves the screen covered for someone else to open. OutOnly has no window to hide and
// does not make one. For the invalid scene coveredAtCallback keeps its initial false, since the
// callback does not run.
INSTANTIATE_TEST_SUITE_P(
    Scenes, SceneWindowTest,
    ::testing::Values(WindowCase{"InAndOut", vorn::LoadingType::InAndOut, kExtra, true, false, true},
                      WindowCase{"InOnlyStaysUp", vorn::LoadingType::InOnly, kExtra, true, true, true},
                      WindowCase{"OutOnlyWithoutAWindowMakesNone", vorn::LoadingType::OutOnly, kExtra, false, false, false},
                      WindowCase{"InvalidSceneStillShowsAndHides", vorn::LoadingType::InAndOut, "Nope", false, false, true}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

TEST_F(SceneTest, GameSceneEventsComeBeforeTheSceneEventsAndOnlyForGameScenes) {
  Start();
  Load(kGame, 0);
  Load(kExtra, 1);
  Load(kShop, 0);
  // Loading Shop at 0 unloads Extra and then Game before Shop itself loads. Extra and Shop are not
  // game scenes, so their entries have no GameScene event in front.
  EXPECT_EQ(recorder->names,
            (std::vector<std::string>{"GameSceneLoaded", "SceneLoaded Game", "SceneLoaded Extra", "SceneUnloaded Extra",
                                      "GameSceneUnloaded", "SceneUnloaded Game", "SceneLoaded Shop"}));
}

TEST_F(SceneTest, LoadGameSceneWithoutGameScenesIsAnIndexError) {
  // Emptied before Start(), so the service has no first game scene to pick and the lookup throws.
  gameScenes.clear();
  Start();
  EXPECT_THROW(scenes->LoadGameScene(), std::out_of_range);
}

}  // namespace
}  // namespace loadingtest
