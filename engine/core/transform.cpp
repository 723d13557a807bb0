/*
 * Converts between local and world placement along the parent chain and keeps the hierarchy itself
 * in order. World reads climb only as far as the first ancestor with a valid cache, then fill
 * caches on the way back down. Writes all end in local values followed by LocalChanged, which
 * drops stale caches downward and raises the change flags. Both downward walks stop early on flags
 * that describe the subtree, so code that edits local values, parent links or child lists must
 * keep those flags true. World setters convert through the parent's inverse matrix or rotation
 * first.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform_products.h"
#include "engine/log/log.h"

namespace engine {

using transform_products::PointThrough;
using transform_products::Product;
using transform_products::Rotated;

const Mat4& Transform::WorldMatrix() const {
  if (matrixValid_) return worldMatrix_;
  // The same products, in the same order, as composing the chain from the root on each read.
  const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                     glm::scale(Mat4(1.0f), localScale_);
  if (parent_) {
    // Recursion fills the parent's matrix first, which keeps the rule that a valid cache has valid
    // ones above it. Setting childCached_ afterwards tells the parent that its next invalidation
    // has to visit its children.
    worldMatrix_ = parent_->WorldMatrix() * local;
    parent_->childCached_ = true;
  } else {
    worldMatrix_ = local;
  }
  matrixValid_ = true;
  // InvalidateWorld leaves the inverse flags alone, so the recomputation of the matrix is what
  // retires the old inverse.
  inverseValid_ = false;
  return worldMatrix_;
}

void Transform::UpdateWorldRotation() const {
  if (rotationValid_) return;
  if (parent_) {
    parent_->UpdateWorldRotation();
    worldRotation_ = Product(parent_->worldRotation_, localRotation_);
    // Scales multiply per axis: a parent at (2, 1, 1) with a local scale of (3, 1, 1) gives (6, 1,
    // 1).
    worldLossyScale_ = parent_->worldLossyScale_ * localScale_;
    parent_->childCached_ = true;
  } else {
    worldRotation_ = localRotation_;
    worldLossyScale_ = localScale_;
  }
  rotationValid_ = true;
  inverseRotationValid_ = false;
}

const Quat& Transform::InverseRotation() const {
  // Must run before the flag is tested, because a stale rotation is what clears
  // inverseRotationValid_ when it is recomputed.
  UpdateWorldRotation();
  if (!inverseRotationValid_) {
    worldInverseRotation_ = glm::inverse(worldRotation_);
    inverseRotationValid_ = true;
  }
  return worldInverseRotation_;
}

const Mat4& Transform::WorldToLocalMatrix() const {
  // Fetched before the inverseValid_ test for the same reason: a rebuild of the matrix marks the
  // inverse stale.
  const Mat4& m = LocalToWorldMatrix();
  if (!inverseValid_) {
    worldInverse_ = glm::inverse(m);
    inverseValid_ = true;
  }
  return worldInverse_;
}

// Needs just the parent's matrix, since a local position is a point in the parent's space; this
// transform's own matrix is not built.
Vec3 Transform::Position() const {
  return parent_ ? PointThrough(parent_->LocalToWorldMatrix(), localPosition_) : localPosition_;
}
void Transform::SetPosition(const Vec3& world) {
  SetLocalPosition(parent_ ? PointThrough(parent_->WorldToLocalMatrix(), world) : world);
}
Quat Transform::Rotation() const {
  UpdateWorldRotation();
  return worldRotation_;
}
void Transform::SetRotation(const Quat& world) {
  // Solves parent * local = world for local. Normalizing stops rounding errors from building up
  // when a rotation is read and written back repeatedly.
  SetLocalRotation(parent_ ? glm::normalize(parent_->InverseRotation() * world) : world);
}
Vec3 Transform::LossyScale() const {
  UpdateWorldRotation();
  return worldLossyScale_;
}
Vec3 Transform::EulerAngles() const { return engine::EulerAngles(Rotation()); }
void Transform::SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  LocalChanged();
}
void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = q;
  LocalChanged();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  LocalChanged();
}
Vec3 Transform::LocalEulerAngles() const { return engine::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }
void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
  localPosition_ = p;
  localRotation_ = q;
  LocalChanged();
}
void Transform::SetLocalPositionRotationAndScale(const Vec3& p, const Quat& q, const Vec3& s) {
  localPosition_ = p;
  localRotation_ = q;
  localScale_ = s;
  LocalChanged();
}
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  // Both local values come from the parent alone, so they are set together and the change is
  // announced once (a hanging chain sets both on every link every step).
  if (!parent_) {
    SetLocalPositionAndRotation(p, q);
    return;
  }
  SetLocalPositionAndRotation(PointThrough(parent_->WorldToLocalMatrix(), p),
                              glm::normalize(Product(parent_->InverseRotation(), q)));
}

Vec3 Transform::Forward() const { return Rotated(Rotation(), Vec3Forward); }
Vec3 Transform::Up() const { return Rotated(Rotation(), Vec3Up); }
Vec3 Transform::Right() const { return Rotated(Rotation(), Vec3Right); }

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return PointThrough(LocalToWorldMatrix(), local);
}
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return PointThrough(WorldToLocalMatrix(), world);
}
Vec3 Transform::TransformDirection(const Vec3& local) const { return Rotated(Rotation(), local); }
Vec3 Transform::InverseTransformDirection(const Vec3& world) const { return Rotated(InverseRotation(), world); }

void Transform::Translate(const Vec3& delta, bool worldSpace) {
  // A local delta is rotated but not scaled, so its length stays in world units: (0, 0, 2) moves 2
  // units along Forward even under a scale of 5.
  SetPosition(Position() + (worldSpace ? delta : TransformDirection(delta)));
}
void Transform::Rotate(const Vec3& eulerDegrees, bool worldSpace) {
  Quat r = Euler(eulerDegrees);
  // Multiplying on the left turns about the world axes, on the right about the transform's own
  // axes.
  if (worldSpace)
    SetRotation(glm::normalize(r * Rotation()));
  else
    SetLocalRotation(glm::normalize(localRotation_ * r));
}
void Transform::LookAt(const Vec3& worldTarget, const Vec3& worldUp) {
  Vec3 dir = worldTarget - Position();
  // The length is squared, so targets closer than 1e-6 units give no usable direction and the
  // rotation is kept.
  if (SqrMagnitude(dir) < 1e-12f) return;
  SetRotation(LookRotation(dir, worldUp));
}

void Transform::LocalChanged() {
  InvalidateWorld();
  MarkChanged();
}

void Transform::InvalidateWorld() {
  // Both caches stale here means both are stale in every descendant, so the walk can end. One
  // valid cache is enough to require going on.
  if (!matrixValid_ && !rotationValid_) return;
  matrixValid_ = rotationValid_ = false;
  if (!childCached_) return;
  // Cleared before the visit; a child that fills a cache later sets it again.
  childCached_ = false;
  for (Transform* c : children_) c->InvalidateWorld();
}

// Sets the change flag on this transform and all its descendants, skipping parts already known to
// be marked. If just this transform was cleared, descendantsMarked_ still holds and no child is
// visited.
void Transform::MarkChanged() {
  if (subtreeMarked_) return;
  hasChanged_ = true;
  if (!descendantsMarked_) {
    for (auto* c : children_) c->MarkChanged();
    descendantsMarked_ = true;
  }
  subtreeMarked_ = true;
}

void Transform::ClearChanged() {
  hasChanged_ = false;
  if (!subtreeMarked_) return;  // then no ancestor's subtree is marked either
  subtreeMarked_ = false;
  ForgetAncestorsMarked();
}

void Transform::ForgetSubtreeMarked() {
  subtreeMarked_ = descendantsMarked_ = false;
  ForgetAncestorsMarked();
}

// Stops at the first ancestor with neither flag. A flag on anything higher would have required
// that ancestor to be marked too, so nothing above it can need clearing.
void Transform::ForgetAncestorsMarked() {
  for (Transform* t = parent_; t && (t->subtreeMarked_ || t->descendantsMarked_); t = t->parent_)
    t->subtreeMarked_ = t->descendantsMarked_ = false;
}

// For a root this is the list of its scene, so the object must belong to a scene. The result
// depends on the current parent_ and scene.
std::vector<Transform*>& Transform::SiblingList() {
  if (parent_) return parent_->children_;
  return gameObject().GetScene()->rootTransforms_;
}

// Moves this transform to the end of the new parent's children, or of its scene's roots. Passing
// the current parent, or a descendant that would close a cycle, leaves everything unchanged.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // A tree being destroyed is freed as collected: an object leaving it would be freed where it
  // went, one joining it would be left out and leak.
  if (gameObject().IsBeingDestroyed() || (parent && parent->gameObject().IsBeingDestroyed())) {
    log::Error("Can't set the parent of '{}' while it or its new parent is being destroyed.", gameObject().Name());
    return;
  }
  for (Transform* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // World values and the active state are read while the old parent is still linked; after the
  // switch they would be computed from the new one.
  Vec3 worldPos = Position();
  Quat worldRot = Rotation();
  Vec3 worldScale = LossyScale();
  const bool wasActive = gameObject().ActiveInHierarchy();

  // Taken before parent_ and the scene change, otherwise the erase would search the wrong list.
  auto& oldList = SiblingList();
  std::erase(oldList, this);
  parent_ = parent;
  InvalidateWorld();
  if (parent) {
    // The newcomer may be unmarked, so the new parent and its ancestors can no longer claim a
    // fully marked subtree. Without this, a later MarkChanged could stop above it and leave it
    // unflagged.
    parent->ForgetSubtreeMarked();
    parent->children_.push_back(this);
    gameObject().MoveToSceneRecursive(parent->gameObject().GetScene());
  } else {
    gameObject().GetScene()->rootTransforms_.push_back(this);
  }
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 parentScale = parent ? parent->LossyScale() : Vec3One;
    // Divides out the parent's scale: world 6 under a parent at 2 becomes local 3. An axis where
    // the parent's scale is zero gets 0 instead of a division by zero.
    localScale_ = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                       parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                       parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
  }
  // Announces the scale written directly above, and is the sole announcement when the local values
  // were kept.
  LocalChanged();
  gameObject().RefreshActiveInHierarchy(wasActive);
}

Transform* Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[index];
}

// Gives -1 when the transform is not in its sibling list.
int Transform::GetSiblingIndex() const {
  auto& list = const_cast<Transform*>(this)->SiblingList();
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}
void Transform::SetSiblingIndex(int index) {
  auto& list = SiblingList();
  std::erase(list, this);
  // Clamped after the removal, so the largest index is the end of the remaining list: with three
  // siblings, 1 << 30 becomes 2. SetAsLastSibling relies on this.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

// Descends one name at a time, taking the first match in sibling order without backtracking to a
// later sibling of the same name. Empty parts are skipped, so "/A//B" equals "A/B", and an empty
// path returns this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const Transform* next = nullptr;
    for (auto* c : current->children_)
      if (c->gameObject().Name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<Transform*>(current);
}

}  // namespace engine
