#pragma once
// TimeScaleSystem: the global time scale, and a timed slow motion restored in real time.
#include "engine/tasks/task.h"
#include "game/framework/services/base_system.h"

namespace vorn {

class TimeScaleSystem final : public BaseSystem<TimeScaleSystem> {
 public:
  // 1 = normal speed; below 0 is treated as 0.
  void SetTimeScale(float timeScale);
  // Sets slowScale now and back to 1 after `delay` seconds of real time. A call during a slow
  // motion replaces it: its scale applies at once, the restore comes `delay` after this call.
  void SetSlower(float slowScale, float delay);
  bool IsSlowMotionRunning() const;

 private:
  engine::Task SlowCoroutine(float delay);

  engine::TaskHandle slowCoroutine;
};

}  // namespace vorn
