/*
 * Takes a victim from idle through the theft and the chase to the leap, running at most one
 * movement routine per fixed step, chosen by state_. Events change the state and canMove, and the
 * theft stores the runner that later steps aim at. Idle sets positions directly, while the theft
 * and the chase push the body with forces. The jump state has no routine: after its launch force
 * the body is left to physics.
 */
#include "game/gameplay/victims/victim_movement_controller.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/math/random.h"
#include "game/framework/events/event_manager.h"
#include "game/gameplay/player/base_player_controller.h"
#include "game/gameplay/victims/base_victim_controller.h"

namespace vorn {

using engine::Vec3;

BaseVictimController* VictimMovementController::victimController() {
  if (!victimController_) victimController_ = GetComponent<BaseVictimController>();
  return victimController_.Get();
}

engine::RigidBody* VictimMovementController::FindRb() {
  // Asks the victim controller first so that both use the same body, and searches this object only
  // when there is no controller.
  rb_ = victimController() ? victimController()->Rb() : GetComponent<engine::RigidBody>();
  return rb_.Get();
}

BasePlayerController* VictimMovementController::Player() const { return player_.Get(); }

void VictimMovementController::OnEnable() {
  // An enabled victim waits for the first-input event, even if it was moving before it was
  // disabled.
  canMove = false;
  EventManager::RegisterHandler(this, &VictimMovementController::OnFirstInput);
  EventManager::RegisterHandler(this, &VictimMovementController::OnStop);
}

void VictimMovementController::OnDisable() {
  EventManager::UnregisterHandler(this, &VictimMovementController::OnFirstInput);
  EventManager::UnregisterHandler(this, &VictimMovementController::OnStop);
}

void VictimMovementController::OnFirstInput(const FirstInputEvent&) {
  canMove = true;
  state_ = VictimMovementState::idle;
  currentMovementInfo = idleMovementInfo;
}

void VictimMovementController::OnStop(const StopAllVictimsEvent&) { canMove = false; }

void VictimMovementController::OnTrapped() {
  // A trap touched while idle or during the theft does not stop the motion.
  if (state_ == VictimMovementState::chasing) canMove = false;
}

void VictimMovementController::OnBeltStealing(BasePlayerController* player) {
  player_ = player;
  state_ = VictimMovementState::beltStealing;
  // A kinematic body ignores forces, so this must be off before BeltStealing can pull it.
  if (auto* body = rb()) body->SetIsKinematic(false);
}

void VictimMovementController::OnStartChasing() {
  // Halts the pull during the wait. The state stays beltStealing until the delay ends, so the
  // theft trigger keeps ignoring contacts.
  canMove = false;
  StartTask(DelayToChasing());
}

engine::Task VictimMovementController::DelayToChasing() {
  co_await engine::WaitSeconds(kDelayToChasing);
  // Drawn once per chase, so the victim keeps to one side of the runner instead of jittering each
  // step.
  chasingRandomX = engine::Random::Range(-kChaseRandomX, kChaseRandomX);
  canMove = true;
  currentMovementInfo = chasingMovementInfo;
  state_ = VictimMovementState::chasing;
}

void VictimMovementController::OnFixedStep() {
  if (!canMove) return;
  switch (state_) {
    case VictimMovementState::idle: IdleMovement(); break;
    case VictimMovementState::beltStealing: BeltStealing(); break;
    case VictimMovementState::chasing: ChaseMeovement(); break;
    default: break;
  }
}

void VictimMovementController::IdleMovement() {
  engine::RigidBody* body = rb();
  if (!body || !currentMovementInfo) return;
  body->MovePosition(body->Position() + engine::Vec3Forward * idleSpeed +
                     engine::Vec3Right * currentMovementInfo->LateralSpeed());
}

void VictimMovementController::BeltStealing() {
  engine::RigidBody* body = rb();
  BasePlayerController* player = player_.Get();
  if (!body || !player) return;
  const Vec3 p = player->ThisTr()->Position();
  const Vec3 v = transform().Position();
  // The pull grows with the distance to a point one unit ahead of the runner: 2 units behind gives
  // (2 + 1) * 15 = 45. Applying it at the runner's position can also turn the body.
  body->AddForceAtPosition((p + engine::Vec3Forward - v) * kBeltStealingForce, p);
}

void VictimMovementController::ChaseMeovement() {
  engine::RigidBody* body = rb();
  BasePlayerController* player = player_.Get();
  if (!body || !player || !currentMovementInfo) return;
  engine::Transform& self = transform();
  const Vec3 p = player->transform().Position();
  const Vec3 v = self.Position();
  const float r = chasingRandomX;
  const float s = engine::Clamp01(currentMovementInfo->RotationSmoothValue());
  const float l = currentMovementInfo->LateralSpeed();

  // The weight s favours the victim's own x, so a larger value weakens the steering. With a target
  // of 2, the victim at 0 and s 0.5, tx is 1; at s 1 there is no sideways force.
  const float tx = engine::Lerp(p.x + r, v.x, s);
  const Vec3 sideways = engine::Vec3Right * ((tx - v.x) * l);
  // Measured to a point |r| behind the runner. On the same line, 10 units back with r = 1, d is 9
  // and the default force is 9 * 0.7 + 16.5 = 22.8.
  const float d = engine::Magnitude(p - engine::Vec3Forward * std::fabs(r) - v);
  const float f = d * chasingDistanceForce + chasingBaseForce;
  body->AddForce(sideways + engine::Vec3Forward * f);

  const Vec3 toRunner = p - v;
  const float sqrDist = engine::SqrMagnitude(toRunner);
  // When the two positions nearly coincide there is no usable direction to turn toward.
  if (sqrDist > 1e-12f) {
    const engine::Quat q = engine::LookRotation(self.Up(), toRunner);
    body->AddTorque(Vec3(q.x * s, q.y * s, q.z * s));
  }

  const float dist = std::sqrt(sqrDist);  // Magnitude(toRunner), without the second dot product
  // The draw is made only within reach, so the generator's sequence depends on what happens.
  const bool tryCatch = dist < kCatchDistance ||
                        (dist < kTryCatchDistance && engine::Random::Range(0, kTryCatchChances) == kTryCatchWinner);
  // At 3 units each step has a 1 in 65 chance to leap; below 1.2 units the leap is certain and no
  // number is drawn.
  if (!tryCatch) return;
  if (auto* victim = victimController()) victim->OnTryCatch();
  // Ends the chase so the launch below happens once, and makes the theft trigger treat a close
  // contact as a hit on the runner.
  state_ = VictimMovementState::jump;
  body->SetConstraints(engine::RigidBodyConstraints::FreezeRotation);
  body->SetUseGravity(true);
  body->AddForce(sideways + engine::Vec3Forward * (f * 25.0f) + engine::Vec3Up * 150.0f);
}

}  // namespace vorn
