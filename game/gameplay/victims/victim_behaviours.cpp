/*
 * Turns contacts into gameplay calls. The theft trigger uses the victim's movement state to choose
 * between a theft and a hit on the runner, then closes itself until a delayed task reopens it; the
 * trap behaviour simply forwards to the victim's controller.
 */
#include "game/gameplay/victims/victim_behaviours.h"

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/gameplay/player/base_player_controller.h"
#include "game/gameplay/victims/base_victim_controller.h"
#include "game/gameplay/victims/victim_movement_controller.h"

namespace vorn {

BaseVictimController* VictimBeltTheftTrigger::victimController() {
  if (!victimController_) victimController_ = GetComponent<BaseVictimController>();
  return victimController_.Get();
}

void VictimBeltTheftTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!canEnter_) return;
  auto* player = other.gameObject().GetComponent<BasePlayerController>();
  if (!player) return;
  BaseVictimController* victim = victimController();
  VictimMovementController* movement = victim ? victim->VictimMovementController() : nullptr;
  if (!movement) return;
  using State = VictimMovementController::VictimMovementState;
  switch (movement->currentMovementState()) {
    case State::idle:
      victim->OnBeltStealing(player);
      break;
    case State::jump:
      // A leap passing 0.9 units to the side is a miss; returning here leaves the trigger open, so
      // a later entry can still count.
      if (std::fabs(player->ThisTr()->Position().x - victim->ThisTr().Position().x) >= kJumpHitDistance) return;
      player->OnObstacle();
      break;
    default:
      // Contacts during the theft or the chase do nothing and do not start the delay.
      return;
  }
  // Reached only after a theft or a hit, and closed before the task that will reopen it starts.
  canEnter_ = false;
  StartTask(ReenterDelay());
}

engine::Task VictimBeltTheftTrigger::ReenterDelay() {
  co_await engine::WaitSeconds(kReenterDelay);
  canEnter_ = true;
}

BaseVictimController* VictimTrapBehaviour::victimController() {
  if (!victimController_) victimController_ = GetComponent<BaseVictimController>();
  return victimController_.Get();
}

void VictimTrapBehaviour::OnTrap() {
  if (auto* victim = victimController()) victim->OnBeltTrap();
}

}  // namespace vorn
