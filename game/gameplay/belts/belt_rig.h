#pragma once
// BeltRig: one segment of a belt. Hops along its path (one short tween per hop) and, once the
// belt hangs from the runner, follows the rig before it.
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace vorn {

class BeltPathController;

// The world values of the parents a hanging chain reads, fetched once per step: every link but
// the first hangs under the same parent as the link it follows. Valid while only the chain's
// links move; a link that moves is reported, and values read from it or below it are dropped.
class ChainParents {
 public:
  struct Values {
    const engine::Transform* of = nullptr;
    engine::Mat4 matrix{1.0f};
    engine::Quat rotation{1, 0, 0, 0};
    bool inverseRead = false;
    engine::Mat4 inverse{1.0f};
    engine::Quat inverseRotation{1, 0, 0, 0};
  };
  // The parent's world matrix and rotation.
  const Values& Of(const engine::Transform& parent);
  // Those and their inverses, for writing under the parent.
  const Values& WithInverse(const engine::Transform& parent);
  void Moved(const engine::Transform& link);

 private:
  Values& Find(const engine::Transform& parent);
  std::array<Values, 2> values_;
  size_t next_ = 0;
};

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
  // Follows currentTarget, hanging 0.035 below it (its parent's values read through parents).
  // removals: the object registry's removal count at this step (see ResolvedTarget).
  void LerpMovement(ChainParents& parents, uint64_t removals);
  void StartLerpMovemnet() { lerpMove = true; }

  // Hops completed so far (for the flight's figures).
  int HopCount() const { return hops_; }

  static constexpr float kHangDrop = 0.035f;
  static constexpr float kHangLerp = 0.6f;

  void OnEnable() override { lerpMove = false; }
  void OnDisable() override;

 private:
  // currentTarget, looked up again only when it was set to another object or an object was
  // removed since the last look-up: until then the handle names the same live object, and a
  // hanging chain asks for every link's target every step.
  engine::Transform* ResolvedTarget(uint64_t removals);

  int hops_ = 0;
  engine::ObjectHandle targetHandle_;
  engine::Transform* target_ = nullptr;
  uint64_t targetRemovals_ = UINT64_MAX;  // never a count: the first step looks up
};

}  // namespace vorn
