#pragma once
// The victim's small behaviours: the theft trigger on its volume, the trap behaviour that traps and
// saws call, and the belt-losing hook.
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vorn {

class BaseVictimController;

// The runner entering a waiting victim's volume snatches the belt; entering a leaping victim
// within kJumpHitDistance sideways loses the level. A second contact is ignored for one second.
class VictimBeltTheftTrigger : public engine::Component {
 public:
  static constexpr float kJumpHitDistance = 0.7f;
  static constexpr double kReenterDelay = 1.0;

  BaseVictimController* victimController();
  bool CanEnter() const { return canEnter_; }

  void OnEnable() override { canEnter_ = true; }
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Task ReenterDelay();
  engine::Ref<BaseVictimController> victimController_;
  bool canEnter_ = true;
};

class VictimTrapBehaviour : public engine::Component {
 public:
  BaseVictimController* victimController();
  // An armed trap or a saw caught this victim.
  void OnTrap();

 private:
  engine::Ref<BaseVictimController> victimController_;
};

class VictimBaseBeltLosingBehaviour : public engine::Component {
 public:
  virtual void OnBeltStealing() {}
};

// The class placed on victims.
class VictimDefaultBeltLosingBehaviour : public VictimBaseBeltLosingBehaviour {};

}  // namespace vorn
