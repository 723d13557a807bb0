/*
 * Plays a victim's reaction to a theft through animation parameters, a blend-shape weight and the
 * active state of two trousers meshes. Enabling the component finds the animator, and until then
 * parameter changes have no effect. OnSpin schedules the later steps as delayed tasks on this
 * object, while the trap and jump calls set one flag each.
 */
#include "game/gameplay/animation/victim_animation_controller.h"

#include "engine/core/transform.h"
#include "engine/tween/tween.h"

namespace vorn {

float VictimAnimationController::blendValue() const {
  auto* mesh = skinnedMesh.Get();
  return mesh && mesh->BlendShapeCount() > 0 ? mesh->GetBlendShapeWeight(0) : 0.0f;
}

void VictimAnimationController::SetBlendValue(float weight) {
  // The shape count is tested as well as the mesh, because a mesh without blend shapes has no
  // index 0 to write.
  if (auto* mesh = skinnedMesh.Get(); mesh && mesh->BlendShapeCount() > 0) mesh->SetBlendShapeWeight(0, weight);
}

void VictimAnimationController::SetBool(engine::AnimParamId id, bool value) {
  if (auto* a = animator.Get()) a->SetBool(id, value);
}

void VictimAnimationController::SetInteger(engine::AnimParamId id, int value) {
  if (auto* a = animator.Get()) a->SetInteger(id, value);
}

void VictimAnimationController::OnEnable() {
  // The lookup must come before SetInteger, which does nothing while the animator is null.
  animator = gameObject().GetComponentInChildren<engine::AnimationController>(true);
  SetInteger(kIdleState, idleStateVal);
  if (auto* second = secondPantsMesh.Get()) second->SetActive(false);
}

void VictimAnimationController::OnSpin() {
  // Each wait is a task of its own counting from this call, so changing one delay does not shift
  // the others.
  StartTask(WaitCor(0.2f, [this] { SetBool(kSpin, true); }));
  StartTask(WaitCor(0.4f, [this] { SetBool(kSpin, false); }));
  // The tween started here lasts 0.35 s, so it ends at about 0.95 s, well before OnChase swaps the
  // meshes at 1.9 s.
  StartTask(WaitCor(0.6f, [this] { OnPatnsDown(); }));
  StartTask(WaitCor(1.9f, [this] { OnChase(); }));
  StartTask(WaitCor(2.0f, [this] { DestroyItem(); }));
}

void VictimAnimationController::OnPatnsDown() {
  // Bound to this object by target and id: it ends with the victim and is killed with it.
  engine::Tween::To(
      this, [this] { return blendValue(); }, [this](float w) { SetBlendValue(w); }, 100.0f, kPantsDownSeconds)
      .SetId(&gameObject());
}

void VictimAnimationController::OnChase() {
  chaseStateVal = 0;
  SetBool(kOnTrap, false);
  SetInteger(kChaseState, chaseStateVal);
  // Drops whatever rotation the victim had, so the chase pose starts unrotated.
  transform().SetRotation(engine::QuatIdentity);
  if (auto* second = secondPantsMesh.Get()) second->SetActive(true);
  if (auto* first = firstPantsMesh.Get()) first->SetActive(false);
}

void VictimAnimationController::DestroyItem() {
  // The item may be unset, gone or already on its way out, so a repeated call does not destroy it
  // twice.
  if (auto* it = item.Get(); it && !it->IsBeingDestroyed()) engine::Destroy(it);
}

void VictimAnimationController::OnTrap() { SetBool(kOnTrap, true); }

void VictimAnimationController::OnTryJump() { SetBool(kOnTryCatch, true); }

engine::Task VictimAnimationController::WaitCor(float duration, std::function<void()> act) {
  co_await engine::WaitSeconds(duration);
  if (act) act();
}

}  // namespace vorn
