/*
 * Reacts to colliders entering and leaving the road's trigger volumes. Each handler looks for a
 * component on the entering object to tell runner from victim, then calls it, and latches keep
 * repeated contacts from repeating one-time effects. For a trap, the call goes to the runner's
 * behaviour, which calls back into SetTrap if a belt was given up.
 */
#include "game/gameplay/level_objects/level_objects.h"

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_transform.h"
#include "game/framework/events/events.h"
#include "game/gameplay/level_objects/belt_trap_behaviour.h"
#include "game/gameplay/player/base_player_controller.h"
#include "game/gameplay/player/player_behaviours.h"
#include "game/gameplay/victims/victim_behaviours.h"

namespace vorn {

// ---- trap ----

void TrapController::OnEnable() {
  isTrapSet_ = false;
  if (auto* b = belt.Get()) b->SetActive(false);
}

void TrapController::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& entering = other.gameObject();
  // Victims are caught only once the trap is armed. The runner branch below works the other way
  // round and ignores a trap that is already armed.
  if (auto* victim = entering.GetComponent<VictimTrapBehaviour>(); victim && isTrapSet_) victim->OnTrap();
  if (auto* runner = entering.GetComponent<BaseBeltTrapBehaviour>(); runner && !isTrapSet_) {
    runner->SetTrap(this);
    // The first pass decides; an unarmed trap passed twice still goes 1.5 s after the first.
    if (!runnerPassed_) {
      runnerPassed_ = true;
      StartTask(DestroyLater());
    }
  }
}

engine::Task TrapController::DestroyLater() {
  co_await engine::WaitSeconds(kDestroyDelay);
  engine::Destroy(&gameObject());
}

void TrapController::SetTrap() {
  isTrapSet_ = true;
  if (engine::SceneObject* b = belt.Get()) {
    b->SetActive(true);
    engine::Transform& tr = b->transform();
    // The scale is zeroed before the tween starts so that the belt grows from nothing to 1 instead
    // of appearing at its previous size.
    tr.SetLocalScale(engine::Vec3(0.0f));
    engine::DOScale(&tr, engine::Vec3(1.0f), kBeltGrowTime).SetId(&tr);
  }
  if (engine::SceneObject* indicator = noManUI.Get()) indicator->SetActive(false);
}

// ---- zipline ----

void ZiplineController::OnTriggerEnter(engine::Collider& other) {
  auto* slide = other.gameObject().GetComponent<BaseZiplineSlideBehaviour>();
  // The latch blocks a second entry until OnEnable clears it, so the slide starts once even if
  // several of the runner's colliders touch the volume.
  if (!slide || playerReachedZipline_) return;
  slide->SlideOnZipline(ZiplineInfo(zipPoint.Get()));
  playerReachedZipline_ = true;
}

void ZiplineController::OnTriggerExit(engine::Collider& other) {
  auto* slide = other.gameObject().GetComponent<BaseZiplineSlideBehaviour>();
  if (!slide) return;
  slide->OnExitZipline();
  // Leaving sets the latch too, so coming back into the volume does not start another slide.
  playerReachedZipline_ = true;
}

// ---- saw ----

void Saw::Movement() {
  engine::Transform& tr = transform();
  const float x0 = tr.Position().x;
  // Travel and turning are separate sequences because their periods differ. From x 3 the saw
  // reaches 8 after 2 s and is back at 3 after 4 s, while a quarter turn takes 0.5 s.
  engine::Sequence::Create()
      .SetId(&tr)
      .SetTarget(&tr)
      .Append(engine::DOMoveX(&tr, x0 + kTravel, kTravelTime).SetEase(engine::Ease::Linear))
      .Append(engine::DOMoveX(&tr, x0, kTravelTime).SetEase(engine::Ease::Linear))
      .SetLoops(kLoops, engine::LoopType::Restart);
  engine::Sequence::Create()
      .SetId(&gameObject())
      .SetTarget(&tr)
      .Append(engine::DORotate(&tr, engine::Vec3(0, 0, 90), kQuarterTurnTime, engine::RotateMode::Fast)
                  .SetEase(engine::Ease::Linear))
      .SetLoops(kLoops, engine::LoopType::Restart);
}

void Saw::OnDisable() {
  // These two ids must match the ones given in Movement. A sequence left running would compete
  // with the new one started on the next enable.
  engine::Tweens::Kill(&transform());
  engine::Tweens::Kill(&gameObject());
}

void Saw::OnTriggerEnter(engine::Collider& other) {
  engine::SceneObject& entering = other.gameObject();
  if (auto* victim = entering.GetComponent<VictimTrapBehaviour>()) victim->OnTrap();
  if (auto* runner = entering.GetComponent<BasePlayerController>()) runner->OnObstacle();
}

// ---- level end ----

void LevelEndTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!canEnter_) return;
  auto* runner = other.gameObject().GetComponent<BasePlayerController>();
  if (!runner) return;
  // Closed only after a runner is found, so a victim passing through does not use up the level
  // end.
  canEnter_ = false;
  runner->OnLevelEnd();
}

}  // namespace vorn
