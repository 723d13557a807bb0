#pragma once
// VictimMovementSpeedData: a victim's tuning for one phase (idle or chasing), authored as an asset.
#include "engine/content/asset.h"

namespace vorn {

class VictimMovementSpeedData : public engine::Asset {
 public:
  // Not read by the victims' code.
  float forwardSpeed = 0.05f;
  // Idle: sideways step per fixed step. Chasing: gain of the sideways force.
  float lateralSpeed = 0.01f;
  // Chasing: weight of the sideways target blend and gain of the turning torque.
  float rotationSmoothValue = 0.5f;

  float ForwardSpeed() const { return forwardSpeed; }
  float LateralSpeed() const { return lateralSpeed; }
  float RotationSmoothValue() const { return rotationSmoothValue; }
};

}  // namespace vorn
