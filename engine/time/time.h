#pragma once
// The engine clock. Read anywhere; only the Application advances it.
// Headless runs use a fixed frame delta and simulated real time, so they are deterministic.
#include <cstdint>

namespace engine {

class Time {
 public:
  static constexpr double kFixedDeltaTime = 0.02;
  static constexpr double kDefaultHeadlessDelta = 1.0 / 60.0;
  // A long hitch is clamped so the fixed-step catch-up stays bounded.
  static constexpr double kMaximumDeltaTime = 1.0 / 3.0;

  // Scaled seconds of the current frame; inside a fixed step, the fixed step.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  // The frame's scaled delta at full precision (the fixed-step accumulator uses it).
  static double FrameDeltaPrecise();
  static float FixedDeltaTime() { return static_cast<float>(kFixedDeltaTime); }
  // Scaled game time since start (seconds).
  static double TimeSinceStart();
  static float time() { return static_cast<float>(TimeSinceStart()); }
  static double UnscaledTime();
  // Real (or, headless, simulated real) time since start.
  static double RealtimeSinceStartup();
  static double FixedTime();
  static float TimeScale();
  // Values below 0 are treated as 0.
  static void SetTimeScale(float scale);
  static uint64_t FrameCount();
  static int TargetFrameRate();
  static void SetTargetFrameRate(int fps);
  static bool InFixedStep();

  // ---- driven by the Application ----
  static void BeginFrame(double unscaledDelta, double realNow);
  static void SetInFixedStep(bool inFixed);
  static void AdvanceFixedTime();
  // A new application's clock: frame 0, time 0, time scale 1, no target frame rate.
  static void Reset();
};

}  // namespace engine
