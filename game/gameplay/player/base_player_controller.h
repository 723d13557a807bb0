#pragma once
// BasePlayerController: the hub of the runner. Turns what happens to the runner (a belt snatched,
// a trap reached, an obstacle hit, a zipline entered or left, the level end reached) into calls
// on its movement, hands and animation, into events, and into the win and fail transitions.
//
// A level ends once: the first of OnLevelEnd and OnObstacle decides it; later calls of either do
// nothing, so a won level never turns into a failed one (or the reverse) and each result is
// counted and reported once. After the end the runner keeps the level-end speed data, also when
// it leaves (or enters) a zipline.
//
// Level objects and victims recognise the runner by this component (or a behaviour) on the
// object of the collider that touches them.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/framework/events/events.h"
#include "game/gameplay/player/player_info.h"

namespace engine {
class RigidBody;
class Transform;
}  // namespace engine

namespace vorn {

class BasePlayerMovementController;
class BasePlayerAnimationController;
class PlayerHandsController;

class BasePlayerController : public engine::Component {
 public:
  ~BasePlayerController() override = 0;

  // Neighbours on the runner's object, found on first use and cached.
  engine::Transform* ThisTr();
  engine::RigidBody* Rb();
  BasePlayerMovementController* movement();
  // Defined beside PlayerHandsController, which owns the hands.
  PlayerHandsController* HandsController();
  BasePlayerAnimationController* animController();

  // A victim's belt was snatched: pull animation on the victim's side (left when its x is less
  // than the runner's, else right).
  virtual void OnBeltStealing(VictimInfo victim);
  virtual void OnBeltTrap();
  // The level is lost: fall, level-end speed, victims stopped, FailGame. Once per level.
  virtual void OnObstacle();
  // Zipline speed, and both road borders at the zip point's x (they stay there for the level).
  virtual void OnZiplineEnter(ZiplineInfo info);
  // Running speed again (the level-end speed once the level has ended).
  virtual void OnZiplineExit();
  // The level is won: victims stopped, win animation, level-end speed, WinGame. Once per level.
  virtual void OnLevelEnd();

  void OnFirstInput(const FirstInputEvent& e);
  void OnLevelLoaded(const LevelLoadedEvent& e);

  // Whether this level's end (won or lost) has been decided.
  bool IsLevelEnded() const { return levelEnded; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The first end of the level takes the latch; false when an end was already decided.
  bool TakeLevelEnd();

  engine::Ref<engine::Transform> thisTr;
  engine::Ref<engine::RigidBody> rb;
  engine::Ref<BasePlayerMovementController> _movement;
  engine::Ref<PlayerHandsController> handsController;
  engine::Ref<BasePlayerAnimationController> _animController;
  bool levelEnded = false;
};

// The controller placed on the runner.
class DefaultPlayerController : public BasePlayerController {
 public:
  void OnBeltStealing(VictimInfo victim) override { BasePlayerController::OnBeltStealing(victim); }
  void OnBeltTrap() override { BasePlayerController::OnBeltTrap(); }
  void OnZiplineEnter(ZiplineInfo info) override { BasePlayerController::OnZiplineEnter(info); }
  void OnObstacle() override { BasePlayerController::OnObstacle(); }
};

}  // namespace vorn
