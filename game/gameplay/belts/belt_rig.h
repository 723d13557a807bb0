#pragma once
// BeltRig: one segment of a belt. Hops along its path (one short tween per hop) and, once the
// belt hangs from the runner, follows the rig before it.
#include <deque>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace vorn {

class BeltPathController;

class BeltRig : public engine::Component {
 public:
  engine::Ref<engine::Transform> ClosestWayPoint;
  // The path still to travel.
  std::deque<engine::Ref<engine::Transform>> wayPoints;
  engine::Ref<BeltPathController> pathController;
  // The way point being approached; later, the rig this one follows in the chain.
  engine::Ref<engine::Transform> currentTarget;
  bool lerpMove = false;
  float lerpValue = 0.0f;
  engine::Vec3 LerpTargetOffset{0.0f};

  engine::Transform& ThisTr() const { return transform(); }

  // Stores the path and starts the first hop.
  void SetPath(const std::vector<engine::Ref<engine::Transform>>& path, BeltPathController* controller);
  // One hop: re-parent to the next way point and slide onto it in one hop time.
  void PathMovement();
  void PathCompleted();
  // Follows currentTarget, hanging 0.035 below it.
  void LerpMovement();
  void StartLerpMovemnet() { lerpMove = true; }

  // Hops completed so far (for the flight's figures).
  int HopCount() const { return hops_; }

  static constexpr float kHangDrop = 0.035f;
  static constexpr float kHangLerp = 0.6f;

  void OnEnable() override { lerpMove = false; }
  void OnDisable() override;

 private:
  int hops_ = 0;
};

}  // namespace vorn
