#pragma once
// Placement of a SceneObject: local position, rotation and scale under an optional
// parent, with sibling order. World values are derived from the parent chain and kept
// until this transform's local values, an ancestor's or the parent itself change, so a
// still hierarchy answers world reads without walking up its parents.
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Transform final : public Component {
 public:
  // World placement.
  Vec3 Position() const;
  void SetPosition(const Vec3& world);
  Quat Rotation() const;
  void SetRotation(const Quat& world);
  // Product of the scales up the chain (approximate under rotated, non-uniform parents).
  Vec3 LossyScale() const;
  Vec3 EulerAngles() const;
  void SetEulerAngles(const Vec3& degrees);

  // Local placement (relative to the parent).
  const Vec3& LocalPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p);
  const Quat& LocalRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q);
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s);
  Vec3 LocalEulerAngles() const;
  void SetLocalEulerAngles(const Vec3& degrees);
  void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);
  // All three local values, the change announced once (an animated bone is posed every frame).
  void SetLocalPositionRotationAndScale(const Vec3& p, const Quat& q, const Vec3& s);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  // World directions of the local axes.
  Vec3 Forward() const;
  Vec3 Up() const;
  Vec3 Right() const;

  const Mat4& LocalToWorldMatrix() const { return WorldMatrix(); }
  const Mat4& WorldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const;
  Vec3 InverseTransformDirection(const Vec3& world) const;

  void Translate(const Vec3& delta, bool worldSpace = false);
  void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
  void LookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));

  // Hierarchy.
  Transform* Parent() const { return parent_; }
  // worldPositionStays keeps the world placement; otherwise the local values are kept.
  // The object moves to the parent's scene; nullptr makes it a root of its current scene.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  Transform* Root();
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& Children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const Transform& ancestor) const;
  // Finds a descendant by a "/"-separated path of names ("Belt/Rig3").
  Transform* Find(std::string_view path) const;

  // Set whenever this or an ancestor's placement changes; systems that mirror
  // placements (physics) clear it after syncing.
  bool HasChanged() const { return hasChanged_; }
  void ClearChanged();

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Lifecycle;
  // World values, computed from the parent's on first read after a change. The rotation and
  // scale (quaternion and vector products up the chain) are kept apart from the matrix (4x4
  // products): code that steers a moving object reads its directions every step, and need not
  // pay for a matrix nothing reads.
  const Mat4& WorldMatrix() const;
  void UpdateWorldRotation() const;
  // glm::inverse of the world rotation, kept with it: each child a physics step writes back
  // in world space turns its rotation into the parent's frame by it.
  const Quat& InverseRotation() const;
  // The local values or the parent changed: drops the cached world values here and below,
  // and sets the change flag for mirroring systems.
  void LocalChanged();
  void InvalidateWorld();
  void MarkChanged();
  // A child joined: neither this subtree nor the one below any ancestor is known to be marked.
  void ForgetSubtreeMarked();
  // This transform's own mark was cleared: no ancestor's subtree is known to be marked.
  void ForgetAncestorsMarked();
  std::vector<Transform*>& SiblingList();

  Vec3 localPosition_{0.0f};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  bool hasChanged_ = true;
  // This transform and every descendant are marked (hasChanged_ and subtreeMarked_ set), so
  // marking again can stop here: a moving parent need not walk its whole skeleton each step.
  // Clearing one transform therefore clears this flag on all its ancestors.
  bool subtreeMarked_ = false;
  // Cached world values, two caches with a flag each. A cache is filled only after the parent's
  // same cache, so a stale one has stale ones all the way down, and dropping both can stop at a
  // transform where both are stale. The flags and the rotation sit beside the local values, the
  // matrices last: a step that writes a body back and steers by it touches the first lines only.
  mutable bool matrixValid_ = false;
  mutable bool inverseValid_ = false;
  mutable bool rotationValid_ = false;
  mutable bool inverseRotationValid_ = false;
  // Every descendant is marked, whether or not this transform is: a body written back and
  // cleared each step marks itself again without visiting its skeleton.
  bool descendantsMarked_ = false;
  // Some child filled a world cache since this transform last dropped its children's: a body
  // written back each step whose skeleton nobody reads in the world leaves it alone.
  mutable bool childCached_ = false;
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Quat worldInverseRotation_{1, 0, 0, 0};
  mutable Vec3 worldLossyScale_{1.0f};
  mutable Mat4 worldMatrix_{1.0f};
  mutable Mat4 worldInverse_{1.0f};
};

}  // namespace engine
