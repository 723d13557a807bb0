#pragma once
// BaseVictimController: the hub of a victim. Loses the belt to the runner, starts the chase when
// the belt has arrived, and is stopped by traps and saws.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/rigid_body.h"

namespace vorn {

class BasePlayerController;
class BeltController;
class VictimAnimationController;
class VictimBaseBeltLosingBehaviour;
class VictimMovementController;

class BaseVictimController : public engine::Component {
 public:
  engine::RigidBody* Rb();
  engine::Transform& ThisTr() const { return transform(); }
  VictimBaseBeltLosingBehaviour* BeltLosingBehaviour();
  class VictimMovementController* VictimMovementController();
  // The first BeltController in this object or its descendants.
  BeltController* beltController();
  VictimAnimationController* animationController();
  // The runner that took the belt (empty before the theft).
  BasePlayerController* Player() const;

  // The runner snatches the belt: it flies to one of the runner's hands.
  virtual void OnBeltStealing(BasePlayerController* player);
  virtual void OnStartChasing();
  virtual void OnBeltTrap();
  virtual void OnObstacle();
  void OnTryCatch();

 private:
  engine::Ref<engine::RigidBody> rb_;
  engine::Ref<VictimBaseBeltLosingBehaviour> beltLosingBehaviour_;
  engine::Ref<class VictimMovementController> victimMovementController_;
  engine::Ref<BeltController> beltController_;
  engine::Ref<VictimAnimationController> animationController_;
  engine::Ref<BasePlayerController> player_;
};

// The class placed on victims.
class DefaultVictimController : public BaseVictimController {};

}  // namespace vorn
