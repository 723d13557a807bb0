/*
 * Sets the engine's global time scale; a slow motion is a single task, held in slowCoroutine, that
 * waits and then restores 1.
 */
#include "game/framework/app/time_scale_system.h"

#include "engine/tasks/task_system.h"
#include "engine/time/time.h"

namespace vorn {

void TimeScaleSystem::SetTimeScale(float timeScale) { engine::Time::SetTimeScale(timeScale); }

void TimeScaleSystem::SetSlower(float slowScale, float delay) {
  // Otherwise the earlier task would restore normal speed partway through the new slow motion.
  if (slowCoroutine.IsValid()) StopTask(slowCoroutine);
  slowCoroutine = {};
  SetTimeScale(slowScale);
  slowCoroutine = StartTask(SlowCoroutine(delay));
}

bool TimeScaleSystem::IsSlowMotionRunning() const { return engine::TaskSystem::IsRunning(slowCoroutine); }

engine::Task TimeScaleSystem::SlowCoroutine(float delay) {
  co_await engine::WaitSecondsRealtime(delay);
  SetTimeScale(1.0f);
}

}  // namespace vorn
