/*
 * Passes a victim's events on to its movement, animation, belt and losing behaviour, looking each
 * up when first needed. The theft is the longest path: it stores the runner, informs the runner,
 * the movement and the losing behaviour, then releases the belt toward a hand and starts the spin.
 * A missing component skips only its own step.
 */
#include "game/gameplay/victims/base_victim_controller.h"

#include "engine/core/scene_object.h"
#include "game/audio/sound_component.h"
#include "game/framework/extensions/transform_data.h"
#include "game/gameplay/animation/victim_animation_controller.h"
#include "game/gameplay/belts/belt_controller.h"
#include "game/gameplay/belts/player_hands_controller.h"
#include "game/gameplay/player/base_player_controller.h"
#include "game/gameplay/victims/victim_behaviours.h"
#include "game/gameplay/victims/victim_movement_controller.h"

namespace vorn {

engine::RigidBody* BaseVictimController::Rb() {
  if (!rb_) rb_ = GetComponent<engine::RigidBody>();
  return rb_.Get();
}

VictimBaseBeltLosingBehaviour* BaseVictimController::BeltLosingBehaviour() {
  if (!beltLosingBehaviour_) beltLosingBehaviour_ = GetComponent<VictimBaseBeltLosingBehaviour>();
  return beltLosingBehaviour_.Get();
}

VictimMovementController* BaseVictimController::VictimMovementController() {
  // The method has the same name as the type and hides it inside this class, so the type has to be
  // written with the class keyword.
  if (!victimMovementController_) victimMovementController_ = GetComponent<class VictimMovementController>();
  return victimMovementController_.Get();
}

BeltController* BaseVictimController::beltController() {
  if (!beltController_) beltController_ = gameObject().GetComponentInChildren<BeltController>(true);
  return beltController_.Get();
}

VictimAnimationController* BaseVictimController::animationController() {
  if (!animationController_) animationController_ = GetComponent<VictimAnimationController>();
  return animationController_.Get();
}

BasePlayerController* BaseVictimController::Player() const { return player_.Get(); }

void BaseVictimController::OnBeltStealing(BasePlayerController* player) {
  // Without a runner nothing changes, and the earlier player_ is kept.
  if (!player) return;
  player_ = player;
  engine::Transform& tr = ThisTr();
  player->OnBeltStealing(VictimInfo(TransformData(tr.Position(), tr.Rotation(), tr.LocalScale())));
  if (auto* movement = VictimMovementController()) movement->OnBeltStealing(player);
  if (auto* losing = BeltLosingBehaviour()) losing->OnBeltStealing();
  BeltController* belt = beltController();
  if (belt) {
    // Equal x goes to the left hand.
    PlayerHandsController* hands = player->HandsController();
    std::vector<engine::Ref<engine::Transform>> points;
    // A runner at x -1 passing a victim at x 0 has it on the right, so the right hand takes the
    // belt. Without hands the list stays empty, but the release still starts.
    if (hands)
      points = player->ThisTr()->Position().x < tr.Position().x ? hands->StackRightHand(belt) : hands->StackLeftHand(belt);
    belt->StartUnSolve(points);
  }
  if (auto* anim = animationController()) anim->OnSpin();
}

void BaseVictimController::OnStartChasing() {
  // The chase does not begin at once: the movement controller waits out its own delay first.
  if (auto* movement = VictimMovementController()) movement->OnStartChasing();
}

void BaseVictimController::OnBeltTrap() {
  PlayObjectSound(*this, "Trap");
  // Movement stops only if the victim is chasing, while the sound and the trap animation are
  // requested in any state.
  if (auto* movement = VictimMovementController()) movement->OnTrapped();
  if (auto* anim = animationController()) anim->OnTrap();
}

// The call is virtual, so a subclass that overrides OnBeltTrap changes obstacle hits too.
void BaseVictimController::OnObstacle() { OnBeltTrap(); }

void BaseVictimController::OnTryCatch() {
  if (auto* anim = animationController()) anim->OnTryJump();
}

}  // namespace vorn
