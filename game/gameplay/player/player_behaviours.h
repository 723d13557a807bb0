#pragma once
// The runner's behaviour components: level objects find one on the body that enters their
// trigger volume and call it; each calls back into the BasePlayerController on the same object.
// (The belt-trap behaviour sits with the trap.)
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/gameplay/player/player_info.h"

namespace vorn {

class BasePlayerController;

// Finds and caches the controller on the same object.
class PlayerBehaviourBase : public engine::Component {
 public:
  BasePlayerController* playerController();

 private:
  engine::Ref<BasePlayerController> _playerController;
};

class BaseBeltTheftBehaviour : public PlayerBehaviourBase {
 public:
  virtual void StealBelt(VictimInfo victim) = 0;
};

// Belt theft runs through the victim; this behaviour is not implemented and says so when called.
class PlayerDefaultBeltTheftBehaviour final : public BaseBeltTheftBehaviour {
 public:
  void StealBelt(VictimInfo victim) override;
};

class BaseObstacleBehaviour : public PlayerBehaviourBase {
 public:
  virtual void OnObstacle(ObstacleInfo info) = 0;
};

// Obstacles call the controller directly; this one does nothing.
class PlayerDefaultObstacleBehaviour final : public BaseObstacleBehaviour {
 public:
  void OnObstacle(ObstacleInfo) override {}
};

class BaseZiplineSlideBehaviour : public PlayerBehaviourBase {
 public:
  virtual void SlideOnZipline(ZiplineInfo info) = 0;
  // Leaves the zipline through the controller.
  virtual void OnExitZipline();
};

// Logs "zipp" and enters the zipline through the controller.
class PlayerDefaultZiplineSlideBehaviour final : public BaseZiplineSlideBehaviour {
 public:
  void SlideOnZipline(ZiplineInfo info) override;
};

}  // namespace vorn
