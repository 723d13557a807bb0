#pragma once
// PlayerHand: one of the runner's hands. Keeps the belts it holds and hands out its slots
// (rows of attachment points) to newly snatched belts; traps take belts from it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace vorn {

class BeltController;
class StackableBelt;

class PlayerHand : public engine::Component {
 public:
  // Authored: the point on the runner's animated hand this object follows (position only).
  engine::Ref<engine::Transform> handTr;
  // Authored: the slots, in the order they are filled.
  std::vector<engine::Ref<StackableBelt>> stackableBelts;
  // The belts this hand holds, in the order they were snatched.
  std::vector<engine::Ref<BeltController>> stackedBelts;

  engine::Transform& ThisTr() const { return transform(); }

  // Adds belt unless the hand already holds it.
  void OnBeltStacked(BeltController* belt);
  // The attachment points of the first free slot (marking it full); when every slot is full,
  // those of a slot drawn at random. Empty when the hand has no slot (a content error).
  std::vector<engine::Ref<engine::Transform>> GetStackablePoints();
  // Gives up one held belt, drawn at random, and hides it; false when the hand holds none.
  bool OnTrap();

  void OnFixedStep() override;
};

}  // namespace vorn
