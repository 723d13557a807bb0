/*
 * Moves the runner in two stages per fixed step: a virtual target advances first, then the rigid
 * body is sent toward it. Drag callbacks between steps only add to a sum, which Move uses once and
 * clears. Nothing moves until the first-input event has set canMove and both a body and current
 * speed data are present. The zipline and level-end hooks only swap the speed data that this same
 * code reads.
 */
#include "game/gameplay/player/player_movement_controller.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/physics/rigid_body.h"
#include "game/framework/services/vorn.h"
#include "game/gameplay/player/base_player_controller.h"
#include "game/input/input_system.h"

namespace vorn {

// The destructor is pure virtual, yet derived destructors still call it, so it needs this
// definition to link.
BasePlayerMovementController::~BasePlayerMovementController() = default;

BasePlayerController* BasePlayerMovementController::playerController() {
  if (!_playerController.Get()) _playerController = GetComponent<BasePlayerController>();
  return _playerController.Get();
}

engine::RigidBody* BasePlayerMovementController::rb() {
  // The body is taken from the player controller and looked up again whenever the reference is
  // empty.
  if (!_rb.Get())
    if (auto* controller = playerController()) _rb = controller->Rb();
  return _rb.Get();
}

void BasePlayerMovementController::OnEnable() {
  if (auto* input = Vorn::GetSystem<InputSystem>()) input->OnPanExecuting.Add(this, &BasePlayerMovementController::OnPan);
  EventManager::RegisterHandler(this, &BasePlayerMovementController::OnFirstInput);
  // Target and preX both start at the current position, so the first step neither jumps sideways
  // nor yaws.
  const engine::Vec3 start = rb() ? rb()->Position() : transform().Position();
  followPoint = start;
  currentSpeedData = runningSpeedData;
  preX = start.x;
  if (!runningSpeedData || !ziplineSpeedData || !levelEndSpeedData)
    engine::log::Error("{}: {} needs its running, zipline and level-end speed data; the runner stands still",
                       gameObject().Path(), "BasePlayerMovementController");
  if (!rb()) engine::log::Error("{}: the runner has no RigidBody beside its BasePlayerController; it cannot move",
                                gameObject().Path());
}

void BasePlayerMovementController::OnDisable() {
  // The input service may already be gone at teardown; never bring it back from here.
  if (auto* input = Vorn::FindSystem<InputSystem>()) input->OnPanExecuting.Remove(this, &BasePlayerMovementController::OnPan);
  EventManager::UnregisterHandler(this, &BasePlayerMovementController::OnFirstInput);
}

void BasePlayerMovementController::OnFirstInput(const FirstInputEvent&) { canMove = true; }

void BasePlayerMovementController::OnFixedStep() {
  if (canMove && currentSpeedData && rb()) Move();
}

void BasePlayerMovementController::Move() {
  MoveFollowPoint();
  MovePlayer();
  // Cleared only after the target has used it; otherwise the same drag would be applied again on
  // the next step.
  accumulatedLateralInputValue = 0.0f;
}

void BasePlayerMovementController::MoveFollowPoint() {
  // Clamping the target itself discards drag past the border, so dragging back responds at once.
  // From x 2.0, 40 pixels at 0.01 give 2.4, held at 2.15.
  const float x = engine::Clamp(followPoint.x + accumulatedLateralInputValue * currentSpeedData->LateralSpeed(),
                                roadBorders.x, roadBorders.y);
  followPoint = engine::Vec3(x, followPoint.y, followPoint.z + currentSpeedData->ForwardSpeed());
}

void BasePlayerMovementController::MovePlayer() {
  engine::RigidBody* body = rb();
  const engine::Vec3 position = body->Position();
  const float x = position.x;
  engine::Quat q = body->Rotation();
  // Sideways travel since the last step sets the yaw: 0.1 units at force 40 give 4 degrees, and
  // 0.825 or more reaches the 33 degree limit.
  const float yaw = engine::Clamp((x - preX) * rotForce, -kMaxYaw, kMaxYaw);
  q = q * glm::angleAxis(yaw * engine::Deg2Rad, engine::Vec3Up);
  // Back toward straight ahead along the shorter arc: q and -q are the same rotation, so ease
  // toward whichever sign of the identity lies nearer.
  const engine::Quat straight = q.w < 0.0f ? engine::Quat(-1.0f, 0.0f, 0.0f, 0.0f) : engine::QuatIdentity;
  // The identity has zero x, y and z, so blending toward it just scales those parts; normalizing
  // restores the unit length that the blend loses.
  q = glm::normalize(engine::Quat(q.w + (straight.w - q.w) * kStraightenWeight, q.x * (1.0f - kStraightenWeight),
                                  q.y * (1.0f - kStraightenWeight), q.z * (1.0f - kStraightenWeight)));
  body->MoveRotation(q);
  preX = x;
  // With a smooth value of 0.5, a gap of 1 shrinks to 0.5, then 0.25. The clamp keeps larger
  // values from overshooting.
  const float nextX = x + (followPoint.x - x) * engine::Clamp01(currentSpeedData->InputSmoothValue());
  body->MovePosition(engine::Vec3(nextX, followPoint.y, followPoint.z));
}

}  // namespace vorn
