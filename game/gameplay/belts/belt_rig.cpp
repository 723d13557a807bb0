#include "game/gameplay/belts/belt_rig.h"

#include "engine/tween/tween.h"
#include "engine/tween/tween_transform.h"
#include "game/gameplay/belts/belt_path_controller.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform_products.h"

namespace vorn {

// p * q with glm's bits, four lanes at once (glm's scalar form is most of a hanging link's step).
using engine::transform_products::Product;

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

ChainParents::Values& ChainParents::Find(const engine::Transform& parent) {
  for (Values& v : values_)
    if (v.of == &parent) return v;
  Values& v = values_[next_];
  next_ = (next_ + 1) % values_.size();
  v.of = &parent;
  v.matrix = parent.LocalToWorldMatrix();
  v.rotation = parent.Rotation();
  v.inverseRead = false;
  return v;
}

const ChainParents::Values& ChainParents::Of(const engine::Transform& parent) { return Find(parent); }

const ChainParents::Values& ChainParents::WithInverse(const engine::Transform& parent) {
  Values& v = Find(parent);
  if (!v.inverseRead) {
    v.inverse = parent.WorldToLocalMatrix();
    v.inverseRotation = glm::inverse(v.rotation);
    v.inverseRead = true;
  }
  return v;
}

void ChainParents::Moved(const engine::Transform& link) {
  // A link with children may be above a parent read earlier: then nothing read is kept.
  for (Values& v : values_)
    if (v.of == &link || link.ChildCount() > 0) v.of = nullptr;
}

// Flattened: the vector and quaternion products are inlined instead of called (every link of
// every hanging chain runs this each step, and the calls cost as much as the arithmetic); the
// arithmetic itself, and so every result, is the same.
engine::Transform* BeltRig::ResolvedTarget(uint64_t removals) {
  if (removals != targetRemovals_ || currentTarget.Handle() != targetHandle_) {
    target_ = currentTarget.Get();
    targetHandle_ = currentTarget.Handle();
    targetRemovals_ = removals;
  }
  return target_;
}

__attribute__((flatten)) void BeltRig::LerpMovement(ChainParents& parents, uint64_t removals) {
  if (!lerpMove) return;
  engine::Transform* target = ResolvedTarget(removals);
  if (!target) return;
  engine::Transform& tr = ThisTr();
  // The same products as target->Position(), tr.Position().y, target->Rotation() and then
  // tr.SetPosition() and tr.SetRotation(), in the same order, so every link lands on the same
  // bits; the parents' values are read once per step instead of once per link.
  const engine::Transform* targetParent = target->Parent();
  engine::Vec3 t = target->LocalPosition();
  engine::Quat rotation = target->LocalRotation();
  if (targetParent) {
    const ChainParents::Values& of = parents.Of(*targetParent);
    t = engine::Vec3(of.matrix * engine::Vec4(t, 1.0f));
    rotation = Product(of.rotation, rotation);
  }
  const engine::Vec3& own = tr.LocalPosition();
  const engine::Transform* parent = tr.Parent();
  const ChainParents::Values* under = parent ? &parents.WithInverse(*parent) : nullptr;
  // Only the height of this link's own world position is used: the y row of the product.
  const float ownY =
      under ? (under->matrix[0].y * own.x + under->matrix[1].y * own.y) + (under->matrix[2].y * own.z + under->matrix[3].y)
            : own.y;
  const float y = engine::Lerp(ownY, t.y - kHangDrop, kHangLerp);
  const engine::Vec3 world = engine::Vec3Right * t.x + engine::Vec3Up * y + engine::Vec3Forward * t.z;
  if (under)
    tr.SetLocalPositionAndRotation(engine::Vec3(under->inverse * engine::Vec4(world, 1.0f)),
                                   glm::normalize(Product(under->inverseRotation, rotation)));
  else
    tr.SetLocalPositionAndRotation(world, rotation);
  parents.Moved(tr);
}

void BeltRig::OnDisable() { engine::Tweens::Kill(&ThisTr()); }

}  // namespace vorn
