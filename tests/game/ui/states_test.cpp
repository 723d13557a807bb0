// The states' entry and exit actions over a whole course of play, and the screens' buttons that
// start loads: each acts once per showing, and restart not at all once the level has ended.
#include <gtest/gtest.h>

#include "engine/tasks/task_system.h"
#include "game/ui/widgets/heads_up_widgets.h"
#include "game_fixture.h"

namespace uitest {
namespace {

// Reads the game from outside through two things: the order of the events sent and which windows
// are shown or gone.
class StatesTest : public GameTest {
 protected:
  // "<event>" for each state event and the end-of-play event, in order.
  std::vector<std::string> events;
  // Call this before PlaceGame, which enters the initial state; registered later, the handlers
  // would miss the first event. They hold this, so they write into the running test's list.
  void TrackEvents() {
    (void)EventManager::RegisterHandler<vorn::GameInitialEvent>([this](const auto&) { events.push_back("Initial"); });
    (void)EventManager::RegisterHandler<vorn::GameReadyEvent>([this](const auto&) { events.push_back("Ready"); });
    (void)EventManager::RegisterHandler<vorn::GamePlayingEvent>([this](const auto&) { events.push_back("Playing"); });
    (void)EventManager::RegisterHandler<vorn::GameWonEvent>([this](const auto&) { events.push_back("Won"); });
    (void)EventManager::RegisterHandler<vorn::GameFailedEvent>([this](const auto&) { events.push_back("Failed"); });
    (void)EventManager::RegisterHandler<vorn::GamePlayingEndEvent>([this](const auto&) {
      // Sent before the play screen starts to go.
      auto* play = Window<vorn::GamePlayWindow>();
      // The entry records the play screen's condition at that moment, so a change that hides the
      // screen before sending the event shows up as a different string in the list.
      events.push_back(play && !play->IsDisappearing() ? "PlayingEnd(before hide)" : "PlayingEnd(late)");
    });
    (void)EventManager::RegisterHandler<vorn::TutorialAppearingCompletedEvent>(
        [this](const auto&) { events.push_back("TutorialAppeared"); });
  }
  template <class W>
  bool Shown() {
    // A window counts as shown only when it exists, has finished appearing and its object is
    // active.
    W* w = Window<W>();
    return w && w->IsVisible() && w->gameObject().ActiveSelf();
  }
  template <class W>
  bool Gone() {
    // A window that was never made counts as gone, but one that is merely invisible does not: its
    // object must be inactive as well.
    W* w = Window<W>();
    return !w || (!w->IsVisible() && !w->gameObject().ActiveSelf());
  }
  void Touch() { EventManager::Send(vorn::FirstInputEvent::Create()); }
};

// Plays three rounds' worth of loads: start, win and next, then fail and retry. After each change
// the new screen must be up and the previous one gone.
TEST_F(StatesTest, ACourseOfPlayShowsOneScreenAtATime) {
  TrackEvents();
  PlaceGame();
  FramesUntil([&] { return Shown<vorn::MainMenuWindow>(); });
  EXPECT_TRUE(Shown<vorn::MainMenuWindow>());

  LoadToReady();
  EXPECT_TRUE(Gone<vorn::MainMenuWindow>()) << "left the initial state: hidden and deactivated";
  EXPECT_EQ(events, (std::vector<std::string>{"Initial", "Ready", "TutorialAppeared"}));

  Touch();
  Frames(3);
  EXPECT_TRUE(States().IsGamePlaying());
  EXPECT_TRUE(Shown<vorn::GamePlayWindow>());
  EXPECT_FALSE(Tutorial()->IsVisible());

  States().WinGame();
  // Half of the 1 s delay, so the won state must not have been entered yet.
  Frames(30);
  EXPECT_FALSE(States().IsGameWon()) << "the playing state's 1 s delay";
  FramesUntil([&] { return Shown<vorn::GameWonWindow>(); });
  EXPECT_TRUE(Gone<vorn::GamePlayWindow>());

  auto* next = Window<vorn::GameWonWindow>();
  next->_NextButton();
  FramesUntil([&] { return Tutorial() && Tutorial()->IsVisible(); });
  EXPECT_TRUE(Gone<vorn::GameWonWindow>());
  // One win has raised the highest level from 1 to 2; the retry further down must not raise it.
  EXPECT_EQ(levels_->HighestLevelNumber(), 2);

  Touch();
  Frames(3);
  States().FailGame();
  FramesUntil([&] { return Shown<vorn::GameFailedWindow>(); });
  Window<vorn::GameFailedWindow>()->_RetryButton();
  FramesUntil([&] { return Tutorial() && Tutorial()->IsVisible(); });
  EXPECT_TRUE(Gone<vorn::GameFailedWindow>());
  // One load each for the start, the next button and the retry button.
  EXPECT_EQ(controller_->loads, 3);
  EXPECT_EQ(events, (std::vector<std::string>{"Initial", "Ready", "TutorialAppeared", "Playing", "PlayingEnd(before hide)", "Won",
                                              "Ready", "TutorialAppeared", "Playing", "PlayingEnd(before hide)",
                                              "Failed", "Ready", "TutorialAppeared"}));
  // One canvas, four state windows and one tutorial make 6, although the tutorial was shown three
  // times: windows are reused, not made again per showing.
  EXPECT_EQ(Windows().Windows().size(), 6u) << "main canvas, four state windows, one tutorial: each made once";
}

// Any task left running on the scheduler dies when play begins, so work that has to outlive the
// ready state cannot be started this way.
TEST_F(StatesTest, LeavingTheReadyStateStopsEverySchedulerTask) {
  PlaceGame();
  LoadToReady();
  bool fired = false;
  auto task = [](bool* f) -> engine::Task {
    co_await engine::WaitSeconds(5);
    *f = true;
  };
  engine::Scheduler::Run(task(&fired));
  Touch();
  // The wait of 5 s is 300 frames. Running 400 rules out that the flag is false merely because the
  // time was not up.
  Frames(400);
  EXPECT_FALSE(fired);
  // A level loaded while already ready restarts the state and shows the tutorial again.
  States().FailGame();
  FramesUntil([&] { return States().IsGameFailed(); });
  vorn::LoadCurrentLevel();
  // The test's controller reports a level one frame after the request, so two frames let the first
  // load come through before the second is asked for.
  Frames(2);
  vorn::LoadCurrentLevel();
  EXPECT_GE(FramesUntil([&] { return Tutorial() && Tutorial()->IsVisible(); }), 0);
  EXPECT_TRUE(States().IsGameInitialState() == false);
}

TEST_F(StatesTest, ThePausedStateChangesNoScreen) {
  PlaceGame();
  LoadToReady();
  Touch();
  FramesUntil([&] { return Shown<vorn::GamePlayWindow>(); });
  States().PauseGame();
  // Longer than the 60 frames of the playing state's delay, which also applies on the way to the
  // paused state.
  Frames(100);
  EXPECT_TRUE(States().IsGamePaused());
  // Leaving the playing state hides its screen; the paused state shows none of its own.
  for (vorn::IWindow* w : Windows().Windows()) {
    // The main canvas is in the same list but is not a screen, so it is left out of the check.
    if (!dynamic_cast<vorn::StaticMainCanvas*>(w)) {
      EXPECT_FALSE(w->IsVisible());
    }
  }
  States().ResumeGame();
  FramesUntil([&] { return States().IsGamePlaying(); });
  // Coming back must show the play screen again, since leaving for the paused state hid it.
  EXPECT_GE(FramesUntil([&] { return Shown<vorn::GamePlayWindow>(); }), 0);
}

// Each button starts one load per showing, however often it is pressed.
TEST_F(StatesTest, NextAndRetryActOncePerShowing) {
  PlaceGame();
  // Three rounds in one game, with a win repeated at the end, so a button that stayed spent after
  // its first use would fail in the last round.
  for (const bool win : {true, false, true}) {
    SCOPED_TRACE(win ? "won" : "failed");
    LoadToReady();
    Touch();
    Frames(3);
    win ? States().WinGame() : States().FailGame();
    if (win) {
      FramesUntil([&] { return Shown<vorn::GameWonWindow>(); });
    } else {
      FramesUntil([&] { return Shown<vorn::GameFailedWindow>(); });
    }
    // Compared as a difference because LoadToReady adds a load of its own in each round.
    const int before = controller_->loads;
    if (win) {
      Window<vorn::GameWonWindow>()->_NextButton();
      // The second press comes in the same frame, before the first load has been reported, when
      // the window is still up.
      Window<vorn::GameWonWindow>()->_NextButton();
    } else {
      auto* failedWindow = Window<vorn::GameFailedWindow>();
      failedWindow->_RetryButton();
      EXPECT_TRUE(failedWindow->Blocker()->ActiveSelf()) << "the blocker covers the screen from the press";
      failedWindow->_RetryButton();
    }
    Frames(1);
    // A third press one frame later, while the load is under way; it must not start another load
    // either.
    if (win) Window<vorn::GameWonWindow>()->_NextButton();
    EXPECT_EQ(controller_->loads, before + 1);
  }
  // The level starts at 1, the first win makes it 2, the failed round leaves it, and the last win
  // makes it 3. A doubled press that counted would give more.
  EXPECT_EQ(levels_->HighestLevelNumber(), 3) << "two wins, no level skipped";
}

TEST_F(StatesTest, RestartActsOnceAndNotAfterTheLevelHasEnded) {
  PlaceGame();
  LoadToReady();
  Touch();
  FramesUntil([&] { return Shown<vorn::GamePlayWindow>(); });
  auto* restart = Window<vorn::GamePlayWindow>()->gameObject().GetComponentInChildren<vorn::RestartButton>();
  ASSERT_NE(restart, nullptr);
  // Both presses come without a frame between them, so the button has to disarm itself within the
  // first call.
  restart->_RestartLevel();
  restart->_RestartLevel();
  EXPECT_EQ(controller_->loads, 2) << "the first load and one restart";
  FramesUntil([&] { return Tutorial() && Tutorial()->IsVisible(); });
  Touch();
  FramesUntil([&] { return Shown<vorn::GamePlayWindow>(); });
  // The same button object is used again after the reload, which shows that it is rearmed and not
  // replaced.
  EXPECT_TRUE(restart->CanRestart()) << "armed again with the play screen";

  // The runner reaches the level end: the won state follows 1 s later.
  EventManager::Send(vorn::StopAllVictimsEvent::Create());
  States().WinGame();
  // 10 of the delay's 60 frames, so the press below falls after the level has ended but before the
  // won screen.
  Frames(10);
  restart->_RestartLevel();
  FramesUntil([&] { return Shown<vorn::GameWonWindow>(); });
  EXPECT_EQ(controller_->loads, 2) << "a restart in the exit delay would reload under the pending win";
  EXPECT_EQ(levels_->HighestLevelNumber(), 2);
}

// No level has been loaded before the presses, so the count of 1 is the button's alone. It rises
// inside the call, and no frame is needed before the check.
TEST_F(StatesTest, ThePlayButtonLoadsOnceUntilItIsEnabledAgain) {
  PlaceGame();
  FramesUntil([&] { return Shown<vorn::MainMenuWindow>(); });
  auto* play = Window<vorn::MainMenuWindow>()->gameObject().GetComponentInChildren<vorn::PlayButton>();
  ASSERT_NE(play, nullptr);
  play->_StartFirstLevel();
  play->_StartFirstLevel();
  EXPECT_EQ(controller_->loads, 1);
}

}  // namespace
}  // namespace uitest
