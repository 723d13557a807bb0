/*
 * Turns box, sphere and capsule settings into scaled volumes and tells the physics world when they
 * change. Enabling hands the collider to PhysicsWorld, and disabling takes it out. A new trigger
 * flag, group or mask reattaches a registered collider at once, whereas a new size or centre just
 * marks its entry's geometry as dirty. Describe computes the scaled volume from the stored sizes.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {
constexpr float kMinSize = 1e-4f;
bool Near(float a, float b) { return std::abs(a - b) <= 1e-5f * std::max(1.0f, std::max(std::abs(a), std::abs(b))); }
}  // namespace

// Fields the kind doesn't use are compared too; this works because Describe leaves them at their
// defaults.
bool Collider::ShapeDesc::NearlyEquals(const ShapeDesc& o) const {
  return kind == o.kind && axis == o.axis && Near(halfExtents.x, o.halfExtents.x) &&
         Near(halfExtents.y, o.halfExtents.y) && Near(halfExtents.z, o.halfExtents.z) && Near(radius, o.radius) &&
         Near(height, o.height);
}

Collider::Collider() = default;
Collider::~Collider() {
  if (registered_)
    if (auto* w = PhysicsWorld::Instance()) w->Forget(*this);
}

void Collider::OnEnable() { PhysicsWorld::Get().AddCollider(*this); }
void Collider::OnDisable() {
  if (auto* w = PhysicsWorld::Instance()) w->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (registered_)
    if (auto* w = PhysicsWorld::Instance()) w->Reattach(*this);
}

void Collider::SetCollisionGroup(uint32_t bits) {
  if (bits == collisionGroup_) return;
  collisionGroup_ = bits;
  if (registered_)
    if (auto* w = PhysicsWorld::Instance()) w->Reattach(*this);  // pairs are filtered when they form
}

void Collider::SetCollisionMask(uint32_t bits) {
  if (bits == collisionMask_) return;
  collisionMask_ = bits;
  if (registered_)
    if (auto* w = PhysicsWorld::Instance()) w->Reattach(*this);
}

void Collider::SetCenter(const Vec3& center) {
  center_ = center;
  GeometryChanged();
}

void Collider::GeometryChanged() {
  if (registered_)
    if (auto* w = PhysicsWorld::Instance()) w->colliders_[index_].geometryDirty = true;
}

void BoxCollider::SetSize(const Vec3& size) {
  size_ = size;
  GeometryChanged();
}
Collider::ShapeDesc BoxCollider::Describe(const Vec3& s) const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Box;
  // abs lets a negative scale through, and kMinSize keeps a flat box from having zero thickness:
  // size 2 at scale -3 gives 3.
  d.halfExtents = glm::max(glm::abs(size_ * s) * 0.5f, Vec3(kMinSize));
  return d;
}

void SphereCollider::SetRadius(float radius) {
  radius_ = radius;
  GeometryChanged();
}
Collider::ShapeDesc SphereCollider::Describe(const Vec3& s) const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Sphere;
  Vec3 a = glm::abs(s);
  // A sphere stays round, so the largest axis scale wins: radius 0.5 at scale (1, 2, -3) becomes
  // 1.5.
  d.radius = std::max(std::abs(radius_) * std::max({a.x, a.y, a.z}), kMinSize);
  return d;
}

void CapsuleCollider::SetRadius(float radius) {
  radius_ = radius;
  GeometryChanged();
}
void CapsuleCollider::SetHeight(float height) {
  height_ = height;
  GeometryChanged();
}
void CapsuleCollider::SetDirection(int axis) {
  direction_ = std::clamp(axis, 0, 2);
  GeometryChanged();
}
Collider::ShapeDesc CapsuleCollider::Describe(const Vec3& s) const {
  ShapeDesc d;
  d.kind = ShapeDesc::Kind::Capsule;
  d.axis = direction_;
  Vec3 a = glm::abs(s);
  float across = 0;
  for (int i = 0; i < 3; ++i)
    if (i != direction_) across = std::max(across, a[i]);
  d.radius = std::max(std::abs(radius_) * across, kMinSize);
  // The height includes both caps, so it can't drop below the diameter: radius 0.5 and height 2
  // along y at scale (3, 1, 1) give radius 1.5 and height 3.
  d.height = std::max(std::abs(height_) * a[direction_], 2.0f * d.radius);
  return d;
}

}  // namespace engine
