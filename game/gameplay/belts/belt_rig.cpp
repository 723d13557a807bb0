#include "game/gameplay/belts/belt_rig.h"

#include "engine/tween/tween.h"
#include "engine/tween/tween_transform.h"
#include "game/gameplay/belts/belt_path_controller.h"

#include "engine/core/scene_object.h"
namespace vorn {

void BeltRig::SetPath(const std::vector<engine::Ref<engine::Transform>>& path, BeltPathController* controller) {
  wayPoints.assign(path.begin(), path.end());
  pathController = controller;
  PathMovement();
}

void BeltRig::PathMovement() {
  engine::Transform* next = nullptr;
  while (!next && !wayPoints.empty()) {  // a way point destroyed meanwhile is skipped
    next = wayPoints.front().Get();
    wayPoints.pop_front();
  }
  if (!next) {
    PathCompleted();
    return;
  }
  engine::Transform& tr = ThisTr();
  tr.SetParent(next, true);
  currentTarget = next;
  const float hop = pathController ? pathController->OneUnitMoveTime() : 0.02f;
  // Identified by the rig's transform and bound to it: nothing of a hop outlives the rig.
  engine::Sequence::Create()
      .SetId(&tr)
      .SetTarget(&tr)
      .SetEase(engine::Ease::Linear)
      .Append(engine::DOLocalRotate(&tr, engine::Vec3(0.0f), hop, engine::RotateMode::Fast).SetEase(engine::Ease::Linear))
      .Join(engine::DOLocalMove(&tr, engine::Vec3(0.0f), hop).SetEase(engine::Ease::Linear))
      .OnComplete([this] {
        ++hops_;
        PathMovement();
      });
}

void BeltRig::PathCompleted() {
  if (pathController) pathController->RigCompletedItsPath(this);
}

namespace {
// The world height of a transform: the y row of its parent's matrix applied to its local
// position, summed in the order the full matrix product sums it, so the value is the one
// Position().y gives without working out x and z as well.
float WorldHeight(const engine::Transform& tr) {
  const engine::Vec3& p = tr.LocalPosition();
  const engine::Transform* parent = tr.Parent();
  if (!parent) return p.y;
  const engine::Mat4& m = parent->LocalToWorldMatrix();
  return (m[0].y * p.x + m[1].y * p.y) + (m[2].y * p.z + m[3].y);
}
}  // namespace

void BeltRig::LerpMovement() {
  if (!lerpMove) return;
  engine::Transform* target = currentTarget.Get();
  if (!target) return;
  engine::Transform& tr = ThisTr();
  const engine::Vec3 t = target->Position();
  const float y = engine::Lerp(WorldHeight(tr), t.y - kHangDrop, kHangLerp);
  // The target's world rotation composed from its parent's, the product Rotation() gives, but
  // without building the target's whole world matrix: the rig before this one has just moved,
  // which dropped its cached matrix, and nothing else reads it during a step.
  engine::Transform* targetParent = target->Parent();
  const engine::Quat rotation = targetParent ? targetParent->Rotation() * target->LocalRotation() : target->LocalRotation();
  // Position and rotation in one write (one change notification): every link of every hanging
  // chain is set on every step.
  tr.SetPositionAndRotation(engine::Vec3Right * t.x + engine::Vec3Up * y + engine::Vec3Forward * t.z, rotation);
}

void BeltRig::OnDisable() { engine::Tweens::Kill(&ThisTr()); }

}  // namespace vorn
