#pragma once
// A robustness run: random pointer events through the real pointer path, in storms anywhere on
// the screen (downs, drags, ups, several fingers, ups without downs) and in bursts on whatever
// buttons are on screen, while it checks what must hold whatever the input: a level never gets
// more than one FirstInputEvent, and a level is never loaded while another load is under way
// (loads and unloads alternate).
//
// It draws from its own generator, never from the engine's, so a recording of a storm replays
// the same game.
#include <cstdint>
#include <random>
#include <string>

#include "engine/math/math.h"
#include "engine/ui/pointer_input.h"
#include "game/framework/events/events.h"

namespace engine {
class Application;
}

namespace vorn {

class PointerStorm {
 public:
  struct Options {
    uint64_t events = 1000000;
    uint32_t seed = 1;
    int maxEventsPerFrame = 32;
  };

  struct Counts {
    uint64_t pushed = 0;
    uint64_t buttonPresses = 0;
    int levelsLoaded = 0;
    int levelsUnloaded = 0;
    int firstInputs = 0;
    int levelsWithOneFirstInput = 0;   // of the levels that ended (were unloaded) or are current
    int levelsWithoutFirstInput = 0;
    int levelsWithSeveralFirstInputs = 0;
    int overlappingLoads = 0;          // a load or unload out of turn
    int results = 0;
  };

  PointerStorm(engine::Application& app, Options options);
  ~PointerStorm();
  PointerStorm(const PointerStorm&) = delete;
  PointerStorm& operator=(const PointerStorm&) = delete;

  bool Finished() const { return counts_.pushed >= options_.events; }
  // The counts so far; the current level's first inputs are counted as if it ended now.
  Counts Tally() const;
  // True when nothing that must hold was broken.
  bool Held() const;
  std::string Summary() const;

 private:
  void OnBeginFrame();
  void PushStorm(int count);
  void PushButtonBurst(int count);
  void PushAt(engine::PointerEventType type, engine::Vec2 position, int pointerId);
  engine::Vec2 AnyPoint();
  void CloseLevel();

  void OnFirstInput(const FirstInputEvent&);
  void OnLevelLoaded(const LevelLoadedEvent&);
  void OnLevelUnloaded(const LevelUnloadedEvent&);
  void OnGameWon(const GameWonEvent&);
  void OnGameFailed(const GameFailedEvent&);

  engine::Application& app_;
  Options options_;
  Counts counts_;
  std::mt19937 rng_;
  bool levelLoaded_ = false;
  int firstInputsThisLevel_ = 0;
  int hookId_ = 0;
  uint64_t frame_ = 0;
  static constexpr uint64_t kCycleFrames = 2400;  // 40 s of game time
  static constexpr uint64_t kBurstFrames = 600;
};

}  // namespace vorn
