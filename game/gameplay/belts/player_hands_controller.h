#pragma once
// PlayerHandsController: the runner's two hands.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace vorn {

class BeltController;
class PlayerHand;

class PlayerHandsController : public engine::Component {
 public:
  // Authored.
  engine::Ref<PlayerHand> leftHand;
  engine::Ref<PlayerHand> rightHand;

  // The hand takes the belt, then names the attachment points its rigs fly to.
  std::vector<engine::Ref<engine::Transform>> StackLeftHand(BeltController* belt);
  std::vector<engine::Ref<engine::Transform>> StackRightHand(BeltController* belt);
  bool OnLeftTrap();
  bool OnRightTrap();

 private:
  static std::vector<engine::Ref<engine::Transform>> Stack(PlayerHand* hand, BeltController* belt);
};

}  // namespace vorn
