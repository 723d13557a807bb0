/*
 * Holds a single clock record that the static methods here read and write. BeginFrame moves the
 * frame values once per call, while AdvanceFixedTime moves a separate fixed clock. The flag set by
 * SetInFixedStep decides which of the two DeltaTime and TimeSinceStart report.
 */
#include "engine/time/time.h"

#include <algorithm>

namespace engine {
namespace {
struct Clock {
  double delta = 0;
  double unscaledDelta = 0;
  double time = 0;
  double unscaledTime = 0;
  double realtime = 0;
  double fixedTime = 0;
  float scale = 1;
  uint64_t frame = 0;
  int targetFps = -1;
  bool inFixed = false;
};
Clock& C() {
  static Clock c;
  return c;
}
}  // namespace

float Time::DeltaTime() {
  return C().inFixed ? static_cast<float>(kFixedDeltaTime) : static_cast<float>(C().delta);
}
double Time::FrameDeltaPrecise() { return C().delta; }
float Time::UnscaledDeltaTime() { return static_cast<float>(C().unscaledDelta); }
double Time::TimeSinceStart() { return C().inFixed ? C().fixedTime : C().time; }
double Time::UnscaledTime() { return C().unscaledTime; }
double Time::RealtimeSinceStartup() { return C().realtime; }
double Time::FixedTime() { return C().fixedTime; }
float Time::TimeScale() { return C().scale; }
void Time::SetTimeScale(float scale) { C().scale = std::max(0.0f, scale); }
uint64_t Time::FrameCount() { return C().frame; }
int Time::TargetFrameRate() { return C().targetFps; }
void Time::SetTargetFrameRate(int fps) { C().targetFps = fps; }
bool Time::InFixedStep() { return C().inFixed; }

void Time::BeginFrame(double unscaledDelta, double realNow) {
  auto& c = C();
  // A 0.5 s hitch counts as 1/3 s and a negative delta as 0, so unscaledTime can fall behind
  // realtime, which takes realNow as given.
  unscaledDelta = std::clamp(unscaledDelta, 0.0, kMaximumDeltaTime);
  c.unscaledDelta = unscaledDelta;
  // The scale is read here, so a SetTimeScale call made mid-frame changes delta only from the next
  // BeginFrame.
  c.delta = unscaledDelta * c.scale;
  c.time += c.delta;
  c.unscaledTime += unscaledDelta;
  c.realtime = realNow;
  ++c.frame;
}
void Time::SetInFixedStep(bool inFixed) { C().inFixed = inFixed; }
void Time::AdvanceFixedTime() { C().fixedTime += kFixedDeltaTime; }
void Time::Reset() { C() = Clock{}; }

}  // namespace engine
