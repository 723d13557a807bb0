// The game state machine: start-up, moves and their guards, counters, delayed moves, the saved
// history and the missing-state error.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/tasks/task_system.h"
#include "engine/time/time.h"
#include "flow_fixture.h"

namespace flowtest {
namespace {

using vorn::GameStateSystem;

class GameStateTest : public FlowTest {
 protected:
  GameStateSystem* Boot(bool useHistory = false) {
    return PlaceStateSystem(states.All(), useHistory);
  }
  StateSet states;
  EventLog events;
};

TEST_F(GameStateTest, FirstRunStartsInInitialStateAndLogsBothLines) {
  GameStateSystem* system = Boot();
  EXPECT_TRUE(log.Contains(LogType::Log, "First run..."));
  EXPECT_TRUE(system->IsGameInitialState());
  EXPECT_TRUE(states.initial->IsStateActive());
  EXPECT_EQ(system->GameStateHistory().Count(), 1u);
  EXPECT_EQ(system->GameStateHistory().Peek().Name(), "Vorn.Flow.GameInitialState");
  EXPECT_EQ(system->GamesStarted(), 0);
  EXPECT_EQ(system->GamesWon(), 0);
  EXPECT_EQ(system->GamesFailed(), 0);
  EXPECT_TRUE(system->IsNewUser());
  EXPECT_EQ(events.names, std::vector<std::string>{"Initial"});

  std::vector<std::string> lines;
  for (const auto& e : log.Entries())
    if (e.type == LogType::Log) lines.push_back(e.message);
  const std::vector<std::string> expected = {
      "Newly initialized current state added to history: GameInitialState",
      "Current state: GameInitialState (Vorn.Flow.GameInitialState)"};
  EXPECT_NE(std::search(lines.begin(), lines.end(), expected.begin(), expected.end()), lines.end())
      << ::testing::PrintToString(lines);
}

TEST_F(GameStateTest, UsualCourseSendsEachEventAndCountsRequests) {
  GameStateSystem* system = Boot();
  auto* levels = PlaceLevelSystem(MakeLevels(3));
  levels->LevelLoaded(static_cast<vorn::ILevel*>(nullptr), {});
  system->StartGame();
  system->StartGame();  // already playing: counted, but no second start
  system->FailGame();
  levels->LevelLoaded(static_cast<vorn::ILevel*>(nullptr), {});
  levels->LevelLoaded(static_cast<vorn::ILevel*>(nullptr), {});  // forced: the ready state restarts
  system->StartGame();
  system->WinGame();
  // The recorder registered before the state machine, so it hears each level load after the move.
  EXPECT_EQ(events.names, (std::vector<std::string>{"Initial", "Ready", "LevelLoaded", "Playing", "Failed", "Ready",
                                                    "LevelLoaded", "Ready", "LevelLoaded", "Playing", "Won"}));
  EXPECT_EQ(system->GamesStarted(), 3);
  EXPECT_EQ(system->GamesFailed(), 1);
  EXPECT_EQ(system->GamesWon(), 1);
  EXPECT_TRUE(system->IsGameWon());
  EXPECT_FALSE(system->IsGamePlaying());
  EXPECT_TRUE(states.won->IsStateActive());
  EXPECT_FALSE(states.playing->IsStateActive());
  EXPECT_EQ(system->GameStateHistory().Peek().Name(), "Vorn.Flow.GameWonState");
  EXPECT_EQ(system->GameStateHistory().Count(), 8u);  // initial, ready, playing, failed, ready, ready, playing, won
}

// Within one move: the old state is inactive, the new one current and active, when its event is sent.
TEST_F(GameStateTest, NewStateIsCurrentAndActiveWhenItsEventIsSent) {
  GameStateSystem* system = Boot();
  bool checked = false;
  auto h = EventManager::RegisterHandler<vorn::GamePausedEvent>([&](const vorn::GamePausedEvent& e) {
    checked = true;
    EXPECT_EQ(e.GameState(), states.paused.get());
    EXPECT_EQ(system->CurrentGameState(), states.paused.get());
    EXPECT_TRUE(states.paused->IsStateActive());
    EXPECT_FALSE(states.initial->IsStateActive());
    EXPECT_EQ(system->GameStateHistory().Peek().Name(), "Vorn.Flow.GamePausedState");
  });
  system->PauseGame();
  EXPECT_TRUE(checked);
  EXPECT_TRUE(system->IsGamePaused());
  system->ResumeGame();
  EXPECT_TRUE(system->IsGamePlaying());
  EventManager::UnregisterHandler(h);
}

struct HistoryCase {
  const char* name;
  bool useHistory;
  const char* expectedEvent;
  bool logsLoaded;
  friend void PrintTo(const HistoryCase& c, std::ostream* os) { *os << c.name; }
};

class HistoryStartTest : public GameStateTest, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(HistoryStartTest, StartsInSavedStateOnlyWhenAsked) {
  const HistoryCase& c = GetParam();
  PutSave({{"Vorn.Game.History", Value(TypeStack({vorn::ClassIdOf<vorn::GameWonState>()}))},
           {"Vorn.Game.GamesWon", Value(4)}});
  GameStateSystem* system = Boot(c.useHistory);
  EXPECT_TRUE(log.Contains(LogType::Log, "Loading from local..."));
  EXPECT_EQ(system->GamesWon(), 4);
  EXPECT_EQ(events.names, std::vector<std::string>{c.expectedEvent});
  EXPECT_EQ(log.Contains(LogType::Log, "Loaded current state from history."), c.logsLoaded);
  EXPECT_EQ(system->IsGameWon(), c.useHistory);
  // The saved class was popped and pushed again: never twice on the stack.
  EXPECT_EQ(system->GameStateHistory().Count(), c.useHistory ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Flow, HistoryStartTest,
                         ::testing::Values(HistoryCase{"used", true, "Won", true},
                                           HistoryCase{"ignored", false, "Initial", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameStateTest, SavedHistoryHoldsExactlyTheCurrentClass) {
  GameStateSystem* system = Boot();
  auto* levels = PlaceLevelSystem(MakeLevels(3));
  levels->LevelLoaded(static_cast<vorn::ILevel*>(nullptr), {});
  system->StartGame();
  system->FailGame();
  app.Pause(true);  // saves every service and writes the file
  ValueDict saved = ReadSave();
  ASSERT_TRUE(saved.count("Vorn.Game.History"));
  const auto& history = saved.at("Vorn.Game.History").As<TypeStack>();
  ASSERT_EQ(history.Count(), 1u);
  EXPECT_EQ(history.Peek().Name(), "Vorn.Flow.GameFailedState");
  EXPECT_EQ(saved.at("Vorn.Game.GamesStarted"), Value(1));
  EXPECT_EQ(saved.at("Vorn.Game.GamesFailed"), Value(1));
  EXPECT_EQ(saved.at("Vorn.Game.GamesWon"), Value(0));
  EXPECT_EQ(saved.at("Vorn.Game.IsNewUser"), Value(true));
  EXPECT_TRUE(system->IsGameFailed());  // saving does not change the state
}

TEST_F(GameStateTest, DelayedMoveWaitsScaledGameTime) {
  states.playing->SetDelayForNextState(0.5f);
  GameStateSystem* system = Boot();
  system->StartGame();
  system->WinGame();
  EXPECT_EQ(system->GamesWon(), 1) << "counted when requested";
  EXPECT_TRUE(system->IsGamePlaying());
  engine::Time::SetTimeScale(0.5f);  // 0.5 s of game time now takes 1 s
  app.RunFrames(45);                 // 0.75 s real, 0.375 s game time
  EXPECT_TRUE(system->IsGamePlaying());
  app.RunFrames(20);  // past 0.5 s of game time
  EXPECT_TRUE(system->IsGameWon());
  EXPECT_EQ(Count(events.names, "Won"), 1);
}

TEST_F(GameStateTest, DelayedMoveIsNotCancelledByLaterRequestsButIsLostWhenSchedulerStops) {
  states.playing->SetDelayForNextState(0.2f);
  GameStateSystem* system = Boot();
  system->StartGame();
  system->WinGame();
  system->FailGame();  // a second delayed move: both are pending
  app.RunFrames(20);
  EXPECT_EQ(events.names, (std::vector<std::string>{"Initial", "Playing", "Won", "Failed"}));

  auto* levels = PlaceLevelSystem(MakeLevels(3));
  levels->LevelLoaded(static_cast<vorn::ILevel*>(nullptr), {});
  system->StartGame();
  system->WinGame();
  engine::Scheduler::StopAll();  // what leaving the ready state does to every scheduler task
  app.RunFrames(30);
  EXPECT_TRUE(system->IsGamePlaying());
  EXPECT_EQ(Count(events.names, "Won"), 1);
  EXPECT_EQ(system->GamesWon(), 2);
}

TEST_F(GameStateTest, MissingStateIsAnErrorAndLeavesTheMachineStopped) {
  GameStateSystem* system = PlaceStateSystem({states.initial, states.playing});
  system->StartGame();
  try {
    system->WinGame();
    FAIL() << "no error";
  } catch (const vorn::MissingGameStateError& e) {
    EXPECT_STREQ(e.what(), "There is no state for Vorn.Flow.GameWonState in the Game State List!");
  }
  // The departing state was stopped first: it stays current, inactive, and every later request is dropped.
  EXPECT_TRUE(system->IsGamePlaying());
  EXPECT_FALSE(states.playing->IsStateActive());
  system->PauseGame();
  system->FailGame();
  EXPECT_TRUE(system->IsGamePlaying());
  EXPECT_EQ(events.names, (std::vector<std::string>{"Initial", "Playing"}));
}

TEST_F(GameStateTest, MissingInitialStateEndsInitialisationBeforeTheLevelHandler) {
  GameStateSystem* system = PlaceStateSystem({states.ready, states.playing});
  // The engine logs the error with where it was caught, then the message itself.
  EXPECT_EQ(log.CountOfType(LogType::Exception), 1);
  EXPECT_EQ(log.Count(": There is no state for Vorn.Flow.GameInitialState in the Game State List!"), 1);
  EXPECT_EQ(Vorn::GetSystem<GameStateSystem>(), system) << "registered before the error";
  EXPECT_EQ(EventManager::EventHandlers<vorn::LevelLoadedEvent>::Count(), 1u) << "only the test's own recorder";
  EXPECT_TRUE(events.names.empty());
}

// A game's own kind of won state: it counts as won.
class BonusWonState : public vorn::GameWonState {};

// The class checks answer for the state current now, whichever way it became current: every
// move, a state set directly (of a derived class too), none at all.
TEST_F(GameStateTest, ClassChecksFollowTheCurrentStateThroughEveryChange) {
  GameStateSystem* system = Boot();
  auto bonus = std::make_shared<BonusWonState>();
  struct Case {
    const char* name;
    std::function<void()> change;
    const char* expected;  // the one check that holds, or "" for none
  };
  const std::vector<Case> cases = {
      {"first read", [] {}, "initial"},
      {"started", [&] { system->StartGame(); }, "playing"},
      {"paused", [&] { system->PauseGame(); }, "paused"},
      {"resumed", [&] { system->ResumeGame(); }, "playing"},
      {"won", [&] { system->WinGame(); }, "won"},
      {"set failed", [&] { system->SetCurrentGameState(states.failed); }, "failed"},
      {"set a derived won state", [&] { system->SetCurrentGameState(bonus); }, "won"},
      {"set ready", [&] { system->SetCurrentGameState(states.ready); }, ""},
      {"set none", [&] { system->SetCurrentGameState(nullptr); }, ""},
      {"read again after none", [&] { system->CurrentGameState(); }, "initial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    const std::string expected = c.expected;
    EXPECT_EQ(system->IsGameInitialState(), expected == "initial");
    EXPECT_EQ(system->IsGamePlaying(), expected == "playing");
    EXPECT_EQ(system->IsGamePaused(), expected == "paused");
    EXPECT_EQ(system->IsGameWon(), expected == "won");
    EXPECT_EQ(system->IsGameFailed(), expected == "failed");
  }
}

}  // namespace
}  // namespace flowtest
