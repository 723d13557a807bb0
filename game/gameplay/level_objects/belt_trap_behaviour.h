#pragma once
// The runner's side of a trap: gives up a belt from the hand on the trap's side (or the other).
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vorn {

class BasePlayerController;
class TrapController;

class BaseBeltTrapBehaviour : public engine::Component {
 public:
  BasePlayerController* playerController();
  virtual void SetTrap(TrapController* trap) = 0;

 private:
  engine::Ref<BasePlayerController> playerController_;
};

// The class placed on the runner. A trap exactly level with the runner counts as on the left.
class PlayerDefaulttBeltTrapBehaviour : public BaseBeltTrapBehaviour {
 public:
  void SetTrap(TrapController* trap) override;
};

}  // namespace vorn
