/*
 * Passes what happens to the runner on to its movement, animation, sound, events and game state.
 * Neighbouring components are looked up on first use, and calls to a missing movement or animation
 * controller are skipped. OnObstacle and OnLevelEnd compete for the levelEnded latch through
 * TakeLevelEnd, and the zipline methods read the same latch so that they leave the final speed
 * alone. Enabling the runner or loading a level opens it again.
 */
#include "game/gameplay/player/base_player_controller.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/physics/rigid_body.h"
#include "game/audio/sound_component.h"
#include "game/flow/game_state_system.h"
#include "game/framework/services/vorn.h"
#include "game/gameplay/animation/player_animation_controller.h"
#include "game/gameplay/player/player_movement_controller.h"

namespace vorn {

// A pure virtual destructor still needs a body, because the destructors of derived classes call
// it.
BasePlayerController::~BasePlayerController() = default;

engine::Transform* BasePlayerController::ThisTr() {
  if (!thisTr.Get()) thisTr = &transform();
  return thisTr.Get();
}

engine::RigidBody* BasePlayerController::Rb() {
  if (!rb.Get()) rb = GetComponent<engine::RigidBody>();
  return rb.Get();
}

BasePlayerMovementController* BasePlayerController::movement() {
  // A failed lookup is not remembered, so a component added later is found on the next call.
  if (!_movement.Get()) _movement = GetComponent<BasePlayerMovementController>();
  return _movement.Get();
}

BasePlayerAnimationController* BasePlayerController::animController() {
  if (!_animController.Get()) _animController = GetComponent<BasePlayerAnimationController>();
  return _animController.Get();
}

void BasePlayerController::OnBeltStealing(VictimInfo victim) {
  PlayObjectSound(*this, "Theft");
  auto* anim = animController();
  if (!anim) return;
  // A victim at exactly the runner's x counts as being on the right.
  if (victim.TrData().Position().x < ThisTr()->Position().x)
    anim->OnLeftPull();
  else
    anim->OnRightPull();
}

void BasePlayerController::OnBeltTrap() {}

bool BasePlayerController::TakeLevelEnd() {
  if (levelEnded) return false;
  levelEnded = true;
  return true;
}

void BasePlayerController::OnObstacle() {
  // The latch is taken before anything else, so if an event handler or the state change leads back
  // to either end method, that call returns at once.
  if (!TakeLevelEnd()) return;
  PlayObjectSound(*this, "Fall");
  if (auto* anim = animController()) anim->OnFall();
  if (auto* move = movement()) move->OnLevelEnd();
  EventManager::Send(StopAllVictimsEvent::Create());
  if (auto* states = Vorn::GetSystem<GameStateSystem>()) states->FailGame();
}

void BasePlayerController::OnLevelEnd() {
  if (!TakeLevelEnd()) return;
  EventManager::Send(StopAllVictimsEvent::Create());
  if (auto* anim = animController()) anim->OnWin();
  if (auto* move = movement()) move->OnLevelEnd();
  if (auto* states = Vorn::GetSystem<GameStateSystem>()) states->WinGame();
}

void BasePlayerController::OnZiplineEnter(ZiplineInfo info) {
  auto* move = movement();
  if (!move) return;
  // After the end the speed stays as it is, but the borders below are still moved, so the runner
  // keeps to the line.
  if (!levelEnded) move->OnZiplineEnter();
  // Null when the zip point is unset or already destroyed; the road borders then keep their
  // values.
  if (auto* zipPoint = info.TrData()) {
    const float x = zipPoint->Position().x;
    // Equal borders leave a road of zero width: a zip point at x 2 gives {2, 2}.
    move->SetRoadBorder({x, x});
  }
}

void BasePlayerController::OnZiplineExit() {
  if (levelEnded) return;
  if (auto* move = movement()) move->OnZiplineExit();
}

void BasePlayerController::OnFirstInput(const FirstInputEvent&) {
  if (auto* anim = animController()) anim->OnFirstInput();
}

void BasePlayerController::OnLevelLoaded(const LevelLoadedEvent&) { levelEnded = false; }

void BasePlayerController::OnEnable() {
  levelEnded = false;
  // Both registrations need their counterpart in OnDisable, so that a disabled runner gets no
  // events and enabling it again does not register it twice.
  EventManager::RegisterHandler(this, &BasePlayerController::OnFirstInput);
  EventManager::RegisterHandler(this, &BasePlayerController::OnLevelLoaded);
}

void BasePlayerController::OnDisable() {
  EventManager::UnregisterHandler(this, &BasePlayerController::OnFirstInput);
  EventManager::UnregisterHandler(this, &BasePlayerController::OnLevelLoaded);
}

}  // namespace vorn
