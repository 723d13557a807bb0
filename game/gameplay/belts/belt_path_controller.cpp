#include "game/gameplay/belts/belt_path_controller.h"

#include <algorithm>

#include "engine/core/lifecycle.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/math/random.h"
#include "game/gameplay/belts/belt_controller.h"
#include "game/gameplay/belts/belt_rig.h"
#include "game/gameplay/belts/player_belt.h"
#include "game/gameplay/victims/base_victim_controller.h"

namespace vorn {

void BeltPathController::OnEnable() {
  SetLerpMove(false);
  oneUnitMoveTime_ = 0.02f;
}

void BeltPathController::SetLerpMove(bool lerpMove) {
  lerpMove_ = lerpMove;
  SetFrameHookIdle(engine::FrameHook::FixedStep, !lerpMove);
}

void BeltPathController::StartUnSolve(const std::vector<engine::Ref<engine::Transform>>& points) {
  for (size_t i = 0; i < beltRigs.size(); ++i) {
    BeltRig* rig = beltRigs[i].Get();
    if (!rig) continue;
    std::vector<engine::Ref<engine::Transform>> path;
    path.reserve(i + 2);
    for (size_t w = std::min(i + 1, wayPoints.size()); w-- > 0;) path.push_back(wayPoints[w]);
    if (i < points.size()) path.push_back(points[i]);
    rig->SetPath(path, this);
  }
}

void BeltPathController::RigCompletedItsPath(BeltRig* /*rig*/) {
  ++unsolvedRigCount;
  // A belt of other than 12 rigs is refused by the content check; one built otherwise still
  // completes when each of its rigs has arrived, rather than never.
  const int needed = beltRigs.empty() ? rigCount : std::min(rigCount, static_cast<int>(beltRigs.size()));
  if (unsolvedRigCount != needed) return;

  auto* victim = gameObject().GetComponentInParent<BaseVictimController>(true);
  if (victim) victim->OnStartChasing();

  // Rigs that leave the belt stay inside the level's copy: under the object that holds the
  // victim (the level), so a level's unload takes them with it.
  engine::Transform* holder = victim ? victim->transform().Parent() : nullptr;
  if (!holder) holder = transform().Parent();

  for (size_t i = 0; i < beltRigs.size(); ++i) {
    BeltRig* rig = beltRigs[i].Get();
    if (!rig) continue;
    engine::Transform& tr = rig->ThisTr();
    if (i == 0) {
      tr.SetLocalPosition(tr.LocalPosition() + engine::Vec3Right * engine::Random::Range(-0.0045f, 0.0045f));
      tr.SetLocalRotation(engine::QuatIdentity);
      continue;
    }
    BeltRig* before = beltRigs[i - 1].Get();
    tr.SetParent(holder, true);
    if (before) {
      rig->currentTarget = &before->ThisTr();
      tr.SetRotation(before->ThisTr().Rotation());
    }
    rig->lerpMove = true;
  }
  SetLerpMove(true);

  if (auto* holderOfBelts = engine::FindObjectOfType<PlayerBelt>()) holderOfBelts->AddBelt(GetComponent<BeltController>());
}

const std::vector<BeltRig*>& BeltPathController::ResolvedRigs(uint64_t removals) {
  bool same = removals == resolvedRemovals_ && resolvedHandles_.size() == beltRigs.size();
  for (size_t i = 0; same && i < beltRigs.size(); ++i) same = beltRigs[i].Handle() == resolvedHandles_[i];
  if (same) return resolvedRigs_;
  resolvedRigs_.clear();
  resolvedHandles_.clear();
  for (auto& rig : beltRigs) {
    resolvedRigs_.push_back(rig.Get());
    resolvedHandles_.push_back(rig.Handle());
  }
  resolvedRemovals_ = removals;
  return resolvedRigs_;
}

void BeltPathController::OnFixedStep() {
  if (!lerpMove_) return;
  // One pass down the chain, each link onto the one before it. A link's step removes nothing,
  // so the count read here holds for the whole pass.
  const uint64_t removals = engine::ObjectRegistry::RemovalCount();
  ChainParents parents;
  for (BeltRig* rig : ResolvedRigs(removals))
    if (rig) rig->LerpMovement(parents, removals);
}

void BeltPathController::OnDestroyed() {
  for (auto& ref : beltRigs) {
    BeltRig* rig = ref.Get();
    if (!rig || rig->IsBeingDestroyed() || rig->gameObject().IsBeingDestroyed()) continue;
    if (rig->ThisTr().IsChildOf(transform())) continue;
    engine::Destroy(&rig->gameObject());
  }
}

}  // namespace vorn
