#pragma once
// Values handed to the runner's controller and behaviours when something happens to it.
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "game/framework/extensions/transform_data.h"

namespace vorn {

// A victim's world position, rotation and local scale at the moment its belt is snatched.
class VictimInfo {
 public:
  explicit VictimInfo(const TransformData& trData) : trData_(trData) {}
  const TransformData& TrData() const { return trData_; }

 private:
  TransformData trData_;
};

// The zip point of a zipline: a transform placed on the zipline's line. Reads null once the
// zipline is destroyed.
class ZiplineInfo {
 public:
  explicit ZiplineInfo(engine::Transform* trData) : trData_(trData) {}
  engine::Transform* TrData() const { return trData_.Get(); }

 private:
  engine::Ref<engine::Transform> trData_;
};

// Empty marker passed to the obstacle behaviour.
class ObstacleInfo {
 public:
  ObstacleInfo() = default;
};

}  // namespace vorn
