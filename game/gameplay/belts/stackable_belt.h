#pragma once
// StackableBelt: one slot of a hand, a row of attachment points (one per belt rig, in rig order)
// onto which a snatched belt's rigs fly.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace vorn {

class StackableBelt : public engine::Component {
 public:
  // Authored, in rig order.
  std::vector<engine::Ref<engine::Transform>> stackablePoints;

  const std::vector<engine::Ref<engine::Transform>>& StackablePoints() const { return stackablePoints; }
  // Set when the slot is handed out; never cleared while the slot lives.
  bool IsFull() const { return isFull_; }
  void SetIsFull(bool full) { isFull_ = full; }

 private:
  bool isFull_ = false;
};

}  // namespace vorn
