/*
 * Follows a run through the game's events and ends it at the end of a frame. The event handlers
 * count, log and at most set stopRequested_; the end-of-frame hook looks for a stall and carries
 * out the stop, so the game is not paused and quit in the middle of an event. The level fields
 * written on a load are reused by the result and stall lines, which therefore speak of the level
 * loaded last. Events sent before construction are missed, so the monitor has to exist before the
 * start-up scene loads.
 */
#include "app/level_run_monitor.h"

#include "app/boot.h"
#include "engine/app/application.h"
#include "engine/app/system_info.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "game/flow/game_state_system.h"
#include "game/flow/level_system.h"
#include "game/flow/levels/level_interfaces.h"
#include "game/framework/services/vorn.h"

namespace beltrunner {

using vorn::EventManager;

// The stall clock starts here, so time spent before the first result counts too. The handlers and
// the hook hold this object's address, and app must outlive it.
LevelRunMonitor::LevelRunMonitor(engine::Application& app, Options options)
    : app_(app), options_(options), lastResultTime_(engine::Time::UnscaledTime()) {
  EventManager::RegisterHandler(this, &LevelRunMonitor::OnLevelLoaded);
  EventManager::RegisterHandler(this, &LevelRunMonitor::OnGameWon);
  EventManager::RegisterHandler(this, &LevelRunMonitor::OnGameFailed);
  EventManager::RegisterHandler(this, &LevelRunMonitor::OnGameInitial);
  EventManager::RegisterHandler(this, &LevelRunMonitor::OnGameReady);
  EventManager::RegisterHandler(this, &LevelRunMonitor::OnGamePlaying);
  EventManager::RegisterHandler(this, &LevelRunMonitor::OnGamePaused);
  endFrameHook_ = app_.AddPhaseHook(engine::FramePhase::EndFrame, [this] { OnEndFrame(); });
}

// Mirrors the constructor: a handler added there needs its line here, or an event could reach a
// destroyed monitor.
LevelRunMonitor::~LevelRunMonitor() {
  app_.RemovePhaseHook(endFrameHook_);
  EventManager::UnregisterHandler(this, &LevelRunMonitor::OnLevelLoaded);
  EventManager::UnregisterHandler(this, &LevelRunMonitor::OnGameWon);
  EventManager::UnregisterHandler(this, &LevelRunMonitor::OnGameFailed);
  EventManager::UnregisterHandler(this, &LevelRunMonitor::OnGameInitial);
  EventManager::UnregisterHandler(this, &LevelRunMonitor::OnGameReady);
  EventManager::UnregisterHandler(this, &LevelRunMonitor::OnGamePlaying);
  EventManager::UnregisterHandler(this, &LevelRunMonitor::OnGamePaused);
}

void LevelRunMonitor::OnLevelLoaded(const vorn::LevelLoadedEvent& e) {
  ++loads_;
  // A load without level data leaves the id empty rather than keeping the previous level's.
  levelId_ = e.LevelData() ? e.LevelData()->ID() : std::string();
  // Without a level system both numbers keep their last values, 0 at the start. With one,
  // HighestLevelNumber supplies the number shown to the player and CurrentLevelNumber the one
  // logged as the entry.
  if (vorn::Vorn::IsRegistered<vorn::LevelSystem>()) {
    auto* levels = vorn::Vorn::GetSystem<vorn::LevelSystem>();
    levelNumber_ = levels->HighestLevelNumber();
    levelIndex_ = levels->CurrentLevelNumber();
  }
  engine::log::Info("Flow: level {} loaded (entry {}, \"{}\")", levelNumber_, levelIndex_, levelId_);
}

void LevelRunMonitor::OnGameInitial(const vorn::GameInitialEvent&) { engine::log::Info("Flow: state initial"); }
void LevelRunMonitor::OnGameReady(const vorn::GameReadyEvent&) { engine::log::Info("Flow: state ready"); }
void LevelRunMonitor::OnGamePlaying(const vorn::GamePlayingEvent&) { engine::log::Info("Flow: state playing"); }
void LevelRunMonitor::OnGamePaused(const vorn::GamePausedEvent&) { engine::log::Info("Flow: state paused"); }
void LevelRunMonitor::OnGameWon(const vorn::GameWonEvent&) { OnResult(true); }
void LevelRunMonitor::OnGameFailed(const vorn::GameFailedEvent&) { OnResult(false); }

// The count goes up first, so Results() and Finished() below already include this result.
void LevelRunMonitor::OnResult(bool won) {
  (won ? won_ : failed_)++;
  // Restarts the stall clock: with a limit of 300 s, a result at 100 s lets the run go on to 400
  // s.
  lastResultTime_ = engine::Time::UnscaledTime();
  engine::log::Info("Flow: state {}; level {} {} (result {}{})", won ? "won" : "failed", levelNumber_,
                    won ? "won" : "failed", Results(),
                    options_.levels > 0 ? fmt::format(" of {}", options_.levels) : std::string());
  // Sampled at every hundredth result, so memory growth shows over a long run without a line per
  // level.
  if (Results() % 100 == 0) {
    if (auto rss = engine::SystemInfo::ResidentMemoryBytes())
      engine::log::Info("Resident memory after {} level results: {:.1f} MB", Results(),
                        static_cast<double>(*rss) / (1024.0 * 1024.0));
  }
  // With levels at 3, the third result passes this test. The flag keeps the summary to one line if
  // another result arrives before the frame ends.
  if (Finished() && !stopRequested_) {
    engine::log::Info("Played {} levels: {} won, {} failed.", Results(), won_, failed_);
    stopRequested_ = true;
  }
}

std::string LevelRunMonitor::WhereItStands() const {
  std::string state = "none";
  if (vorn::Vorn::IsRegistered<vorn::GameStateSystem>()) {
    auto* states = vorn::Vorn::GetSystem<vorn::GameStateSystem>();
    // The current state is asked for only when there are states and a history; otherwise the line
    // says "none".
    if (states->GameStates().size() > 0 && states->GameStateHistory().Items().size() > 0)
      state = states->CurrentGameState()->ToString();
  }
  std::string level = loads_ == 0 ? std::string("no level loaded yet")
                                  : fmt::format("level {} (entry {}, \"{}\")", levelNumber_, levelIndex_, levelId_);
  return fmt::format("frame {}, state {}, {}, {} levels loaded, {} results ({} won, {} failed)",
                     engine::Time::FrameCount(), state, level, loads_, Results(), won_, failed_);
}

void LevelRunMonitor::OnEndFrame() {
  if (!levelLineFirst_) {
    // The services registered their handlers while the start-up scene loaded; registered again
    // now, the level line comes before the state it leads to (the latest handler runs first).
    EventManager::UnregisterHandler(this, &LevelRunMonitor::OnLevelLoaded);
    EventManager::RegisterHandler(this, &LevelRunMonitor::OnLevelLoaded);
    levelLineFirst_ = true;
  }
  // A result that has already asked for the stop rules out the stall test, so a finished run is
  // not also reported as stalled.
  if (!stopRequested_ && options_.watchStall &&
      engine::Time::UnscaledTime() - lastResultTime_ >= options_.stallSeconds) {
    engine::log::Error("Stalled: no level result for {:.0f} s of game time; at {}", options_.stallSeconds,
                       WhereItStands());
    stalled_ = true;
    stopRequested_ = true;
  }
  if (stopRequested_) Stop();
}

void LevelRunMonitor::Stop() {
  // Whoever asked for the quit, such as the stop-signal hook in app/main.cpp, may already have
  // backgrounded the game. The test also makes repeated calls harmless, since stopRequested_ is
  // never cleared.
  if (app_.IsQuitRequested()) return;
  // Like a phone backgrounding the game before it is closed: that is when it saves.
  beltrunner::BackgroundForExit(app_);
  app_.Quit();
}

}  // namespace beltrunner
