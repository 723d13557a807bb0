#pragma once
// PlayerMovementSpeedData: tuning of the runner's motion, applied per fixed step (0.02 s).
#include "engine/content/asset.h"

namespace vorn {

class PlayerMovementSpeedData : public engine::Asset {
 public:
  PlayerMovementSpeedData() = default;
  PlayerMovementSpeedData(float forward, float lateral, float smooth)
      : forwardSpeed(forward), lateralSpeed(lateral), inputSmoothValue(smooth) {}

  // World units the follow point advances along the world forward axis per fixed step.
  float ForwardSpeed() const { return forwardSpeed; }
  // World units of follow-point x per reference pixel of horizontal drag.
  float LateralSpeed() const { return lateralSpeed; }
  // Fraction of the remaining x gap to the follow point the runner covers per fixed step.
  float InputSmoothValue() const { return inputSmoothValue; }

  void SetForwardSpeed(float v) { forwardSpeed = v; }
  void SetLateralSpeed(float v) { lateralSpeed = v; }
  void SetInputSmoothValue(float v) { inputSmoothValue = v; }

 private:
  float forwardSpeed = 0.05f;
  float lateralSpeed = 0.01f;
  float inputSmoothValue = 0.5f;
};

}  // namespace vorn
