#pragma once
// Watches a run level by level: prints the flow (states, levels loaded, results), ends the run
// after a number of level results, and ends a run that has stalled.
//
// A level result is a GameWonEvent or a GameFailedEvent. After the last one the application is
// sent to the background (which saves) and quits at the end of that frame. A run that goes
// stallSeconds of game-clock time (unscaled, so a stuck pause cannot hide a stall) without a
// result logs where it stood and quits the same way, with Stalled() true.
#include <cstdint>
#include <string>

#include "game/framework/events/events.h"

namespace engine {
class Application;
}

namespace beltrunner {

class LevelRunMonitor {
 public:
  struct Options {
    int levels = 0;               // end after this many results; 0: no limit
    bool watchStall = false;      // end when no result comes for stallSeconds
    double stallSeconds = 300.0;  // five minutes
  };

  LevelRunMonitor(engine::Application& app, Options options);
  ~LevelRunMonitor();
  LevelRunMonitor(const LevelRunMonitor&) = delete;
  LevelRunMonitor& operator=(const LevelRunMonitor&) = delete;

  int Results() const { return won_ + failed_; }
  int Won() const { return won_; }
  int Failed() const { return failed_; }
  bool Stalled() const { return stalled_; }
  // The player-facing number of the level loaded last (0 before any).
  int LevelNumber() const { return levelNumber_; }
  bool Finished() const { return options_.levels > 0 && Results() >= options_.levels; }

 private:
  void OnLevelLoaded(const vorn::LevelLoadedEvent&);
  void OnGameWon(const vorn::GameWonEvent&);
  void OnGameFailed(const vorn::GameFailedEvent&);
  void OnGameInitial(const vorn::GameInitialEvent&);
  void OnGameReady(const vorn::GameReadyEvent&);
  void OnGamePlaying(const vorn::GamePlayingEvent&);
  void OnGamePaused(const vorn::GamePausedEvent&);
  void OnResult(bool won);
  void OnEndFrame();
  void Stop();
  std::string WhereItStands() const;

  engine::Application& app_;
  Options options_;
  int won_ = 0;
  int failed_ = 0;
  int loads_ = 0;
  bool stalled_ = false;
  bool stopRequested_ = false;
  double lastResultTime_ = 0;
  int levelNumber_ = 0;  // the player-facing number of the level being played
  int levelIndex_ = 0;
  std::string levelId_;
  int endFrameHook_ = 0;
  bool levelLineFirst_ = false;
};

}  // namespace beltrunner
