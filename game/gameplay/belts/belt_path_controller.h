#pragma once
// BeltPathController: flies a belt's rigs from the victim to a hand, hop by hop, and afterwards
// hangs them as a chain from the first rig.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace vorn {

class BeltRig;

class BeltPathController : public engine::Component {
 public:
  // The number of rig arrivals that completes a belt.
  static constexpr int kRigCount = 12;

  // Authored: the rigs in chain order (rig 0 leads) and the way points along the belt,
  // index-aligned with the rigs (way point 0 is the leading end).
  std::vector<engine::Ref<BeltRig>> beltRigs;
  std::vector<engine::Ref<engine::Transform>> wayPoints;
  int rigCount = kRigCount;
  int unsolvedRigCount = 0;

  // The belt hangs as a chain (every rig has arrived); until then its fixed step has nothing to do.
  bool LerpMove() const { return lerpMove_; }

  // Seconds per hop.
  float OneUnitMoveTime() const { return oneUnitMoveTime_; }

  // Every rig i starts on the path way point i, i-1, ..., 0, then attachment point i.
  void StartUnSolve(const std::vector<engine::Ref<engine::Transform>>& stackableBeltPoints);
  // A rig has finished its path; the last of them hands the belt to the runner.
  void RigCompletedItsPath(BeltRig* rig);

  void OnEnable() override;
  void OnFixedStep() override;
  // Rigs that flew away from the belt go with it.
  void OnDestroyed() override;

 private:
  // Sets lerpMove_, and the fixed step idle while it is false: a level holds a belt per victim,
  // each waiting until it is stolen.
  void SetLerpMove(bool lerpMove);

  // beltRigs as looked up for the last step, with the handles and the registry's removal count
  // they were looked up under: looked up again when either differs, so a step costs no registry
  // look-up per link while the chain's objects all live.
  const std::vector<BeltRig*>& ResolvedRigs(uint64_t removals);
  std::vector<BeltRig*> resolvedRigs_;
  std::vector<engine::ObjectHandle> resolvedHandles_;
  uint64_t resolvedRemovals_ = UINT64_MAX;

  float oneUnitMoveTime_ = 0.02f;
  bool lerpMove_ = false;
};

}  // namespace vorn
