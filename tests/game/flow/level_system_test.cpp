// Level progression: the two level numbers, wrap-around, out-of-range repair, level lookup by id,
// controller selection and the loaded/unloaded announcements.
#include <gtest/gtest.h>

#include "engine/tasks/task_system.h"
#include "flow_fixture.h"

namespace flowtest {
namespace {

using vorn::ILevel;
using vorn::ILevelController;
using vorn::LevelSystem;

// Records every load it is asked for and, like a real controller, reports the level loaded after
// building it (one frame later).
class TestLevelController : public engine::Component, public ILevelController {
 public:
  // The arguments of one LoadLevel call. Both pointers are borrowed and are only compared by the
  // tests; previous is null on the first load.
  struct Call {
    ILevel* level;
    ILevelController* previous;
  };
  std::vector<Call> calls;

  // The call is recorded before the task starts, so a test can inspect calls without running a
  // frame. The task itself runs up to its first wait inside this call, which is why the unload is
  // announced immediately.
  void LoadLevel(ILevel* level, ILevelController* previous) override {
    calls.push_back({level, previous});
    StartTask(Load(level));
  }
  engine::Task LoadLevelAssetsAndConfiguration() override { co_await engine::NextFrame(); }
  engine::Task UnLoadLevelAssetsAndConfiguration() override { co_await engine::NextFrame(); }

 private:
  // Announces the unload, waits one frame in place of real building, then reports the level
  // loaded. A test must run frames before it can expect the LevelLoaded event or the ready state.
  engine::Task Load(ILevel* level) {
    Vorn::GetSystem<LevelSystem>()->LevelUnLoaded();
    co_await LoadLevelAssetsAndConfiguration();
    // The text is wrapped as std::string on purpose: std::any remembers the exact type, and a bare
    // literal would be stored as const char*, making the any_cast<std::string> in the loading test
    // throw.
    Vorn::GetSystem<LevelSystem>()->LevelLoaded(level, std::any(std::string("built")));
  }
};
// Same contract, another class: never chosen for a level that names TestLevelController.
class DerivedTestLevelController : public TestLevelController {};

class LevelTest : public FlowTest {
 protected:
  // Gives a readable marker when there is no current level, so a failed comparison prints text
  // instead of dereferencing null.
  static std::string CurrentId(const LevelSystem& s) { return s.CurrentLevel() ? s.CurrentLevel()->ID() : "<none>"; }
  // Sends the won event directly, without a state machine, since the event alone makes the level
  // system advance. Each send moves the progression by one win.
  void Win(int times = 1) {
    for (int i = 0; i < times; ++i) EventManager::Send(vorn::GameWonEvent::Create(nullptr));
  }
};

// MakeLevels names its entries from "Level0", so the id "Level1" shows that index 1 was picked and
// entry 0 skipped.
TEST_F(LevelTest, FreshInstallPlaysIndexOneLabelledOne) {
  LevelSystem* system = PlaceLevelSystem(MakeLevels(6));
  EXPECT_EQ(system->CurrentLevelNumber(), 1);
  EXPECT_EQ(system->HighestLevelNumber(), 1);
  system->ConfigureAndLoadLevel();
  EXPECT_EQ(CurrentId(*system), "Level1");
  EXPECT_FALSE(log.Contains(LogType::Error, "CurrentLevel number is out of index of AllLevels."));
}

TEST_F(LevelTest, WinsFollowTheWorkedExampleAndIndexZeroIsNeverPlayed) {
  LevelSystem* system = PlaceLevelSystem(MakeLevels(6));
  std::vector<std::pair<int, int>> seen;
  for (int i = 0; i < 7; ++i) {
    Win();
    seen.emplace_back(system->CurrentLevelNumber(), system->HighestLevelNumber());
  }
  // Six entries have the last index 5. The fourth win reaches {5, 5}; the fifth sends the current
  // number back to 1, not 0, while the highest goes on to 6.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 2}, {3, 3}, {4, 4}, {5, 5}, {1, 6}, {2, 7}, {3, 8}}));
}

// With two entries the last playable index is 1, so each win wraps from 1 straight back to 1. The
// highest number still grows: after four wins it is 5.
TEST_F(LevelTest, TwoEntriesPlayIndexOneForeverWhileTheLabelCounts) {
  LevelSystem* system = PlaceLevelSystem(MakeLevels(2));
  for (int won = 1; won <= 4; ++won) {
    Win();
    system->ConfigureAndLoadLevel();
    EXPECT_EQ(CurrentId(*system), "Level1");
    EXPECT_EQ(system->HighestLevelNumber(), 1 + won);
  }
}

// A single step: the length of the list, the index before IncreaseLevel and the index expected
// after it.
struct WrapCase {
  int count;
  int current;
  int expectedCurrent;
};

TEST_F(LevelTest, WrapAroundTable) {
  const WrapCase cases[] = {
      {6, 1, 2},   // ordinary step
      {6, 4, 5},   // onto the last entry
      {6, 5, 1},   // past the last entry: back to 1
      {6, 9, 1},   // out of range (a longer list before): also 1
      {2, 1, 1},   // two entries: index 1 forever
  };
  // One system serves all cases, so the highest number carries over from case to case and is
  // checked as a difference, not as a fixed value.
  LevelSystem* system = PlaceLevelSystem(MakeLevels(6));
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "count " << c.count << ", current " << c.current);
    system->SetAllLevels(MakeLevels(c.count));
    system->SetLevelIndex(c.current);
    const int highest = system->HighestLevelNumber();
    system->IncreaseLevel();
    EXPECT_EQ(system->CurrentLevelNumber(), c.expectedCurrent);
    EXPECT_EQ(system->HighestLevelNumber(), highest + 1) << "the label never wraps";
  }
}

TEST_F(LevelTest, SavedNumberBeyondAShorterListIsRepairedLoggedAndSaved) {
  // The save must be written before the level system is placed, because placing it boots the
  // services and the save system reads storage then.
  PutSave({{"Vorn.Level.CurrentLevelNumber", Value(7)}, {"Vorn.Level.HighestLevelNumber", Value(12)}});
  LevelSystem* system = PlaceLevelSystem(MakeLevels(5));
  // The saved 7 is out of range for five entries (indexes 0 to 4), yet it is kept as read. The
  // repair happens in ConfigureAndLoadLevel, not at start-up.
  EXPECT_EQ(system->CurrentLevelNumber(), 7);
  system->ConfigureAndLoadLevel();
  EXPECT_EQ(log.Count("CurrentLevel number is out of index of AllLevels."), 1);
  EXPECT_TRUE(log.Contains(LogType::Error, "CurrentLevel number is out of index of AllLevels."));
  EXPECT_EQ(CurrentId(*system), "Level1");
  EXPECT_EQ(system->CurrentLevelNumber(), 1);
  // The repair resets only the current index; the player's count of 12 survives, both here and in
  // the file read below.
  EXPECT_EQ(system->HighestLevelNumber(), 12);
  app.Pause(true);
  ValueDict saved = ReadSave();
  EXPECT_EQ(saved.at("Vorn.Level.CurrentLevelNumber"), Value(1));
  EXPECT_EQ(saved.at("Vorn.Level.HighestLevelNumber"), Value(12));
}

TEST_F(LevelTest, MissingListLeavesNoLevelAndRepairsTheIndex) {
  LevelSystem* system = PlaceLevelSystem(nullptr);
  // Starts away from 1, so that the reset to 1 can be seen.
  system->SetLevelIndex(3);
  system->ConfigureAndLoadLevel();
  EXPECT_TRUE(log.Contains(LogType::Error, "CurrentLevel number is out of index of AllLevels."));
  EXPECT_EQ(system->CurrentLevel(), nullptr);
  EXPECT_EQ(system->CurrentLevelNumber(), 1);
  EXPECT_EQ(system->CurrentLevelController(), nullptr);
}

TEST_F(LevelTest, LevelIdLookupIsExactAndAnUnknownIdIsRepairedOnLoad) {
  LevelSystem* system = PlaceLevelSystem(MakeLevels(6));
  system->SetCurrentLevelNumberViaID("Level4");
  EXPECT_EQ(system->CurrentLevelNumber(), 4);
  system->SetCurrentLevelNumberViaID("level4");  // ordinal: case matters
  // A failed lookup stores -1 instead of keeping the earlier 4. The next load treats it like any
  // other index out of range and falls back to 1.
  EXPECT_EQ(system->CurrentLevelNumber(), -1);
  system->ConfigureAndLoadLevel();
  EXPECT_TRUE(log.Contains(LogType::Error, "CurrentLevel number is out of index of AllLevels."));
  EXPECT_EQ(system->CurrentLevelNumber(), 1);
  EXPECT_EQ(CurrentId(*system), "Level1");
}

TEST_F(LevelTest, ControllerIsChosenByExactClassAmongActiveChildren) {
  // The derived controller is created first, so a search that accepted derived classes would meet
  // it before the exact one and fail this test.
  LevelSystem* system =
      PlaceLevelSystem<DerivedTestLevelController, TestLevelController>(MakeLevels<TestLevelController>(3));
  auto* derived = system->gameObject().GetComponentInChildren<DerivedTestLevelController>();
  TestLevelController* exact = nullptr;
  // A search by the base class can also return the derived component, so the exact one is picked
  // out by its dynamic type.
  for (auto* c : system->gameObject().GetComponentsInChildren<TestLevelController>())
    if (typeid(*c) == typeid(TestLevelController)) exact = c;
  ASSERT_TRUE(derived && exact);

  system->ConfigureAndLoadLevel();
  EXPECT_EQ(system->CurrentLevelController(), exact);
  EXPECT_EQ(exact->calls.size(), 1u);
  EXPECT_TRUE(derived->calls.empty());
  EXPECT_EQ(exact->calls[0].level, system->CurrentLevel());
  EXPECT_EQ(exact->calls[0].previous, nullptr);
}

TEST_F(LevelTest, InactiveOrMissingControllerLoadsNothing) {
  // The only controller of the level's class sits on an inactive child.
  LevelSystem* system = PlaceLevelSystem<TestLevelController>(MakeLevels<TestLevelController>(3));
  // Fetched while the child is still active, because the pointer is needed afterwards to switch
  // the child off and on.
  auto* controller = system->gameObject().GetComponentInChildren<TestLevelController>();
  controller->gameObject().SetActive(false);
  system->ConfigureAndLoadLevel();
  EXPECT_EQ(system->CurrentLevelController(), nullptr);
  EXPECT_TRUE(controller->calls.empty());
  // The list is collected once: activating it later does not make it a candidate.
  controller->gameObject().SetActive(true);
  system->ConfigureAndLoadLevel();
  EXPECT_EQ(system->CurrentLevelController(), nullptr);
}

// A test controller that reports the level loaded: the state machine moves to the ready state.
class LevelLoadTest : public LevelTest {
 protected:
  StateSet states;
  // As a fixture member it registers its handlers before the test body places the state machine,
  // so it catches the Initial event too.
  EventLog events;
};

TEST_F(LevelLoadTest, LoadingThroughTheControllerEndsInTheReadyState) {
  // The trailing underscore keeps this local from hiding the fixture's states member, which is
  // used in the same statement and again below.
  vorn::GameStateSystem* states_ = PlaceStateSystem(states.All());
  LevelSystem* system = PlaceLevelSystem<TestLevelController>(MakeLevels<TestLevelController>(4));
  std::any reference;
  ILevel* loaded = nullptr;
  // The handler writes to locals of this test by reference, so it has to be unregistered before
  // they go out of scope, as the last line does.
  auto h = EventManager::RegisterHandler<vorn::LevelLoadedEvent>([&](const vorn::LevelLoadedEvent& e) {
    loaded = e.LevelData();
    reference = e.Reference();
  });

  system->ConfigureAndLoadLevel();
  // No frame has run yet: the controller has announced the unload but is still waiting to report
  // the load.
  EXPECT_EQ(events.names, (std::vector<std::string>{"Initial", "LevelUnloaded"}));
  app.RunFrames(2);
  // The recorder registered first, so it hears the level load after the state machine's move.
  EXPECT_EQ(events.names, (std::vector<std::string>{"Initial", "LevelUnloaded", "Ready", "LevelLoaded"}));
  EXPECT_EQ(loaded, system->CurrentLevel());
  EXPECT_EQ(std::any_cast<std::string>(reference), "built");
  EXPECT_TRUE(states.ready->IsStateActive());
  EXPECT_EQ(states_->CurrentGameState(), states.ready.get());
  EventManager::UnregisterHandler(h);
}

TEST_F(LevelLoadTest, RetryLoadsTheSameIndexWithTheSameControllerAsPrevious) {
  vorn::GameStateSystem* machine = PlaceStateSystem(states.All());
  LevelSystem* system = PlaceLevelSystem<TestLevelController>(MakeLevels<TestLevelController>(4));
  auto* controller = system->gameObject().GetComponentInChildren<TestLevelController>();
  system->ConfigureAndLoadLevel();
  app.RunFrames(2);
  // Failing leaves the level numbers alone, so the load that follows picks index 1 again.
  machine->StartGame();
  machine->FailGame();
  system->ConfigureAndLoadLevel();  // the failed window's retry
  app.RunFrames(2);
  ASSERT_EQ(controller->calls.size(), 2u);
  EXPECT_EQ(controller->calls[1].level, controller->calls[0].level);
  // On a retry the previous controller is the same object as the current one, not null, so a
  // controller must cope with being handed itself.
  EXPECT_EQ(controller->calls[1].previous, controller);
  EXPECT_EQ(system->PreviousLevelController(), controller);
  EXPECT_EQ(CurrentId(*system), "Level1");
  EXPECT_EQ(system->HighestLevelNumber(), 1);
  // One Ready for each finished load: the first one and the retry.
  EXPECT_EQ(Count(events.names, "Ready"), 2);

  machine->StartGame();
  machine->WinGame();  // the win advances at once, before the next load
  EXPECT_EQ(system->CurrentLevelNumber(), 2);
  EXPECT_EQ(system->HighestLevelNumber(), 2);
  system->ConfigureAndLoadLevel();
  // The current level is already chosen when ConfigureAndLoadLevel returns, so no frames are
  // needed for this check.
  EXPECT_EQ(CurrentId(*system), "Level2");
}

TEST_F(LevelTest, PlaceholderControllerRefusesAnotherLevelClass) {
  LevelSystem* system = PlaceLevelSystem<vorn::BonusLevelController>(MakeLevels(3));
  auto* bonus = system->gameObject().GetComponentInChildren<vorn::BonusLevelController>();
  vorn::LevelData level;
  // Calls the controller directly, because the levels in the list name DefaultLevelController and
  // the system would not choose this one. A plain LevelData is not the class it expects, and
  // std::bad_cast is what a failed dynamic_cast to a reference throws.
  EXPECT_THROW(bonus->LoadLevel(&level, nullptr), std::bad_cast);
}

}  // namespace
}  // namespace flowtest
