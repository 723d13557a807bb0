/*
 * Routes belts and traps to the runner's left or right hand. Both stacking calls share one path
 * that records the belt and then asks the hand for attachment points; a missing hand yields an
 * empty list, and a trap on it returns false.
 */
#include "game/gameplay/belts/player_hands_controller.h"

#include "game/gameplay/belts/player_hand.h"
#include "game/gameplay/player/base_player_controller.h"

#include "engine/core/scene_object.h"
namespace vorn {

// The runner's controller finds its hands here, beside the class that owns them.
PlayerHandsController* BasePlayerController::HandsController() {
  // The result is kept, but a failed search leaves the reference empty, so the next call searches
  // again.
  if (!handsController) handsController = GetComponent<PlayerHandsController>();
  return handsController.Get();
}

std::vector<engine::Ref<engine::Transform>> PlayerHandsController::Stack(PlayerHand* hand, BeltController* belt) {
  if (!hand) return {};
  hand->OnBeltStacked(belt);
  // This call marks a free slot as full, so call it once per snatched belt, not to peek at the
  // points.
  return hand->GetStackablePoints();
}

std::vector<engine::Ref<engine::Transform>> PlayerHandsController::StackLeftHand(BeltController* belt) {
  return Stack(leftHand.Get(), belt);
}

std::vector<engine::Ref<engine::Transform>> PlayerHandsController::StackRightHand(BeltController* belt) {
  return Stack(rightHand.Get(), belt);
}

bool PlayerHandsController::OnLeftTrap() { return leftHand && leftHand->OnTrap(); }

bool PlayerHandsController::OnRightTrap() { return rightHand && rightHand->OnTrap(); }

}  // namespace vorn
