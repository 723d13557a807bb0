/*
 * Decides which hand pays when the runner meets a trap, and arms the trap if one did. SetTrap
 * compares world x positions, starts the matching lose animation, then asks the nearer hand first
 * and the other second. The hands come through the player controller, so without one the trap
 * stays unarmed.
 */
#include "game/gameplay/level_objects/belt_trap_behaviour.h"

#include "game/gameplay/animation/player_animation_controller.h"
#include "game/gameplay/belts/player_hand.h"
#include "game/gameplay/belts/player_hands_controller.h"
#include "game/gameplay/level_objects/level_objects.h"
#include "game/gameplay/player/base_player_controller.h"

#include "engine/core/scene_object.h"
namespace vorn {

BasePlayerController* BaseBeltTrapBehaviour::playerController() {
  if (!playerController_) playerController_ = GetComponent<BasePlayerController>();
  return playerController_.Get();
}

void PlayerDefaulttBeltTrapBehaviour::SetTrap(TrapController* trap) {
  if (!trap) return;
  const float trapX = trap->transform().Position().x;
  const float ownX = transform().Position().x;
  auto* anim = GetComponent<BasePlayerAnimationController>();
  BasePlayerController* player = playerController();
  PlayerHandsController* hands = player ? player->HandsController() : nullptr;
  PlayerHand* first = nullptr;
  PlayerHand* second = nullptr;
  if (trapX > ownX) {
    if (anim) anim->OnRightBeltLose();
    if (hands) first = hands->rightHand.Get(), second = hands->leftHand.Get();
  } else {
    if (anim) anim->OnLeftBeltLose();
    if (hands) first = hands->leftHand.Get(), second = hands->rightHand.Get();
  }
  // Short-circuiting matters: the second hand is asked only when the first is absent or its OnTrap
  // returned false. A trap at x 2 with the runner at x 0 therefore tries the right hand, then the
  // left.
  const bool spent = (first && first->OnTrap()) || (second && second->OnTrap());
  if (spent) trap->SetTrap();
}

}  // namespace vorn
