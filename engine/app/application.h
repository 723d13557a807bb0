#pragma once
// The main loop. One frame, in order:
//   scene operations queued earlier -> start hooks -> fixed steps due by scaled time
//   (fixed-step hooks, then the FixedStep phase: physics step and trigger callbacks)
//   -> Input phase (pointer events) -> start hooks -> frame ticks -> task resumption
//   -> Tweens phase -> late ticks -> Render phase -> end-of-frame resumption
//   -> deferred destruction.
// Headless runs use a fixed frame delta and simulated real time (deterministic);
// real-time runs measure the clock and sleep to the target frame rate.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine_state.h"

namespace engine {

enum class FramePhase { BeginFrame, FixedStep, Input, Tweens, Render, EndFrame };

class Application {
 public:
  struct Options {
    bool realtime = false;                 // false: fixed delta, simulated real time
    double frameDelta = 1.0 / 60.0;        // headless frame delta
  };

  // Starts clean: a fresh engine state (scenes, tasks, tweens, canvases, cameras, physics world,
  // audio...), the clock at zero and the random generator at its default seed. Engine state made
  // outside any application before this (a detached state) is torn down first.
  Application();
  explicit Application(Options options);
  ~Application();  // shuts down if not done yet, then destroys the engine state
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  static Application* Current();
  // Tears down engine state made outside any application (objects and tasks go as at an
  // application's end, without quit hooks). A new Application does this itself.
  static void DiscardDetachedState();
  // The engine state this application owns (current while it lives).
  EngineState& State() { return *state_; }

  // Engine modules hook into the frame here. Returns an id for RemovePhaseHook. A phase runs its
  // hooks in the order they were added; one added while its phase runs waits for the next run,
  // and one removed while its phase runs does not run again, not even later in that run.
  int AddPhaseHook(FramePhase phase, std::function<void()> hook);
  void RemovePhaseHook(int id);

  void RunFrame();
  void RunFrames(int count);
  // Runs until pred() holds after a frame, quit, or maxFrames; returns whether pred held.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames);
  // Real-time loop until Quit (or maxFrames > 0 frames).
  void RunRealtime(int maxFrames = 0);

  // The application goes to the background (true) or comes back (false): every component's pause hook.
  void Pause(bool paused);
  void Resume() { Pause(false); }
  bool IsPaused() const { return paused_; }
  // Quit at the end of the current frame (or at once when called between frames):
  // every quit hook runs before anything is destroyed.
  void Quit();
  bool IsQuitRequested() const { return quitRequested_; }
  bool HasQuit() const { return shutDown_; }
  // Runs the quit sequence now if it has not run.
  void Shutdown();

  void SetFrameDelta(double seconds) { options_.frameDelta = seconds; }
  const Options& GetOptions() const { return options_; }

 private:
  void RunPhase(FramePhase phase);
  double NowSeconds() const;


  std::unique_ptr<EngineState> state_;  // first made, last destroyed
  EngineState* previousState_ = nullptr;
  Application* previousApp_ = nullptr;
  Options options_;
  struct PhaseHook {
    int id = 0;
    bool removed = false;
    // Boxed: the call in progress stays where it is when hooks added meanwhile grow the list.
    std::unique_ptr<std::function<void()>> call;
  };
  static constexpr int kPhaseCount = static_cast<int>(FramePhase::EndFrame) + 1;
  std::vector<PhaseHook>& HooksOf(FramePhase phase) { return hooks_[static_cast<int>(phase)]; }
  void DropRemovedHooks();

  std::vector<PhaseHook> hooks_[kPhaseCount];
  int phasesRunning_ = 0;      // nested when a hook runs frames itself
  bool hooksRemoved_ = false;  // removed while a phase ran: dropped once none runs
  int nextHookId_ = 1;
  bool paused_ = false;
  bool quitRequested_ = false;
  bool shutDown_ = false;
  bool inFrame_ = false;
  double simulatedRealtime_ = 0;
  double fixedAccumulator_ = 0;
  double startSeconds_ = 0;
  double lastFrameSeconds_ = 0;
};

}  // namespace engine
