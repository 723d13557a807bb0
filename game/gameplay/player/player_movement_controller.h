#pragma once
// BasePlayerMovementController: runs the runner forward on its own and follows the sideways drag.
//
// It works on a follow point that advances forwardSpeed along world forward every fixed step and
// moves sideways with the drag summed since the last step (reference pixels x lateralSpeed),
// clamped to the road borders. The rigid body is then moved to the follow point's height and
// depth and eased sideways toward its x by inputSmoothValue, yawing a little into its sideways
// motion and easing back toward straight ahead (along the shorter arc). Every value is per fixed
// step. Moves go through the physics engine (applied at the step's simulation).
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "game/framework/events/events.h"
#include "game/gameplay/player/player_movement_speed_data.h"

namespace engine {
class RigidBody;
}

namespace vorn {

class BasePlayerController;

class BasePlayerMovementController : public engine::Component {
 public:
  static constexpr engine::Vec2 kDefaultRoadBorders{-2.15f, 2.15f};
  static constexpr float kDefaultRotForce = 40.0f;
  static constexpr float kMaxYaw = 33.0f;           // degrees
  static constexpr float kStraightenWeight = 0.2f;  // share of the way back to straight ahead per step

  ~BasePlayerMovementController() override = 0;

  // x is the minimum, y the maximum.
  virtual void SetRoadBorder(engine::Vec2 borders) { roadBorders = borders; }
  virtual void StopMovement() { canMove = false; }
  virtual void OnZiplineEnter() { currentSpeedData = ziplineSpeedData; }
  // Motion goes on, with the level-end data.
  virtual void OnLevelEnd() { currentSpeedData = levelEndSpeedData; }
  virtual void OnZiplineExit() { currentSpeedData = runningSpeedData; }
  // Adds the drag's x (reference pixels) to the sum applied at the next motion step.
  virtual void OnPan(engine::Vec2 delta) { accumulatedLateralInputValue += delta.x; }
  virtual void Move();
  virtual void MoveFollowPoint();
  virtual void MovePlayer();

  void OnFirstInput(const FirstInputEvent& e);

  BasePlayerController* playerController();
  engine::RigidBody* rb();

  // ---- authored data ----
  void SetRunningSpeedData(std::shared_ptr<PlayerMovementSpeedData> d) { runningSpeedData = std::move(d); }
  void SetZiplineSpeedData(std::shared_ptr<PlayerMovementSpeedData> d) { ziplineSpeedData = std::move(d); }
  void SetLevelEndSpeedData(std::shared_ptr<PlayerMovementSpeedData> d) { levelEndSpeedData = std::move(d); }
  const std::shared_ptr<PlayerMovementSpeedData>& RunningSpeedData() const { return runningSpeedData; }
  const std::shared_ptr<PlayerMovementSpeedData>& ZiplineSpeedData() const { return ziplineSpeedData; }
  const std::shared_ptr<PlayerMovementSpeedData>& LevelEndSpeedData() const { return levelEndSpeedData; }

  // ---- state (read-only outside) ----
  const std::shared_ptr<PlayerMovementSpeedData>& CurrentSpeedData() const { return currentSpeedData; }
  bool CanMove() const { return canMove; }
  engine::Vec3 FollowPoint() const { return followPoint; }
  float AccumulatedLateralInputValue() const { return accumulatedLateralInputValue; }
  engine::Vec2 RoadBorders() const { return roadBorders; }
  float PreX() const { return preX; }
  float RotForce() const { return rotForce; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnFixedStep() override;

 private:
  std::shared_ptr<PlayerMovementSpeedData> runningSpeedData;
  std::shared_ptr<PlayerMovementSpeedData> ziplineSpeedData;
  std::shared_ptr<PlayerMovementSpeedData> levelEndSpeedData;
  std::shared_ptr<PlayerMovementSpeedData> currentSpeedData;
  engine::Ref<BasePlayerController> _playerController;
  engine::Ref<engine::RigidBody> _rb;
  bool canMove = false;
  engine::Vec3 followPoint{0.0f};
  float accumulatedLateralInputValue = 0.0f;
  engine::Vec2 roadBorders = kDefaultRoadBorders;
  float preX = 0.0f;
  float rotForce = kDefaultRotForce;
};

// The movement placed on the runner.
class DefaultPlayerMovementController : public BasePlayerMovementController {};

}  // namespace vorn
