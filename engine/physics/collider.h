#pragma once
// Colliders: box, sphere and capsule volumes on a scene object. A collider belongs to the
// nearest enabled RigidBody on its object or its parents (several colliders of one body form
// one compound shape); without one it is static. A trigger collider never pushes anything: it
// reports overlaps through OnTriggerEnter / OnTriggerExit (see physics_world.h for the rules).
// Sizes are in the object's local units and follow the transform's lossy scale.
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/body_arena.h"
#include "engine/physics/physics_proxy.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class RigidBody;

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // Centre of the volume in the object's local space.
  const Vec3& Center() const { return center_; }
  void SetCenter(const Vec3& center);
  // Collision filtering: two colliders meet (touch or report a trigger overlap) only when each
  // one's group bits are in the other's mask, e.g. a crowd whose members ignore each other but
  // not the ground. The solid colliders of one body act with their groups and masks combined.
  uint32_t CollisionGroup() const { return collisionGroup_; }
  void SetCollisionGroup(uint32_t bits);
  uint32_t CollisionMask() const { return collisionMask_; }
  void SetCollisionMask(uint32_t bits);

  // The body this collider moves with, or nullptr for a static collider.
  RigidBody* AttachedRigidBody() const { return attached_; }

  // The volume with the scale applied, in the collider's own frame.
  struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule } kind = Kind::Box;
    Vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;     // sphere, capsule
    float height = 2.0f;     // capsule: total height, caps included
    int axis = 1;            // capsule: 0 x, 1 y, 2 z
    bool NearlyEquals(const ShapeDesc& o) const;
  };
  virtual ShapeDesc Describe(const Vec3& lossyScale) const = 0;

 protected:
  // Setters of subclasses call this after a size change.
  void GeometryChanged();

 private:
  friend class PhysicsWorld;
  void OnEnable() final;
  void OnDisable() final;

  bool isTrigger_ = false;
  Vec3 center_{0.0f};
  uint32_t collisionGroup_ = 1;
  uint32_t collisionMask_ = ~uint32_t(0);

  // World bookkeeping (owned by PhysicsWorld).
  bool registered_ = false;
  size_t index_ = 0;
  RigidBody* attached_ = nullptr;
  std::shared_ptr<btCollisionShape> shape_;  // shared with colliders of the same volume
  ArenaObject object_;  // static colliders and triggers have their own object
  ShapeDesc desc_;
  Vec3 relPos_{0.0f};  // pose relative to the attached body
  Quat relRot_{1, 0, 0, 0};
  float relBasis_[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};  // relRot_ as Bullet's rotation matrix, by rows
  PhysicsProxy proxy_;
};

class BoxCollider final : public Collider {
 public:
  const Vec3& Size() const { return size_; }
  void SetSize(const Vec3& size);
  ShapeDesc Describe(const Vec3& lossyScale) const override;

 private:
  Vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  ShapeDesc Describe(const Vec3& lossyScale) const override;

 private:
  float radius_ = 0.5f;
};

class CapsuleCollider final : public Collider {
 public:
  float Radius() const { return radius_; }
  void SetRadius(float radius);
  // Total height along the axis, both caps included (never less than the diameter).
  float Height() const { return height_; }
  void SetHeight(float height);
  // 0 = x, 1 = y (default), 2 = z.
  int Direction() const { return direction_; }
  void SetDirection(int axis);
  ShapeDesc Describe(const Vec3& lossyScale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace engine
