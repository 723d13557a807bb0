#pragma once
// RigidBody: puts its object under the physics simulation. Colliders on the object and its
// children (down to the next RigidBody) give it its shape. After each fixed step the body
// writes its world position and rotation to the Transform; placing the Transform from code
// teleports the body at the next step (a body under another moving object, even another body,
// is therefore carried along with its parent). Disabling the component, or deactivating the
// object, takes the body out of the world; it comes back at rest at its Transform's placement.
//
// Requests (MovePosition, MoveRotation, forces, torques) are gathered between steps and
// applied at the next simulation step, so reads such as Velocity() change only after it.
// Units: metres, kilograms, seconds; angular values in radians.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/body_arena.h"
#include "engine/physics/physics_proxy.h"

class btRigidBody;
class btCompoundShape;
class btEmptyShape;

namespace engine {

class Collider;
class PhysicsWorld;
struct BodyRequests;
class SceneObject;

enum class ForceMode {
  Force,           // newtons, for the next step (continuous: call it every step)
  Acceleration,    // m/s^2, ignores mass
  Impulse,         // N*s, applied once
  VelocityChange,  // m/s, applied once, ignores mass
};

enum class RigidBodyConstraints : uint32_t {
  None = 0,
  FreezePositionX = 1u << 1,
  FreezePositionY = 1u << 2,
  FreezePositionZ = 1u << 3,
  FreezeRotationX = 1u << 4,
  FreezeRotationY = 1u << 5,
  FreezeRotationZ = 1u << 6,
  FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
  FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidBodyConstraints operator|(RigidBodyConstraints a, RigidBodyConstraints b) {
  return RigidBodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidBodyConstraints operator&(RigidBodyConstraints a, RigidBodyConstraints b) {
  return RigidBodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr RigidBodyConstraints operator~(RigidBodyConstraints a) {
  return RigidBodyConstraints(~uint32_t(a) & uint32_t(RigidBodyConstraints::FreezeAll));
}
constexpr bool Has(RigidBodyConstraints set, RigidBodyConstraints flag) { return (uint32_t(set) & uint32_t(flag)) != 0; }

class RigidBody final : public Component {
 public:
  RigidBody();
  ~RigidBody() override;

  // ---- settings ----
  float Mass() const { return mass_; }
  void SetMass(float kg);  // clamped to at least 1e-4
  // Linear damping: each step the velocity is scaled by 1 / (1 + drag * dt).
  float Drag() const { return drag_; }
  void SetDrag(float drag);
  float AngularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  // A kinematic body is moved only by MovePosition/MoveRotation and code; forces do not act on it.
  bool IsKinematic() const { return kinematic_; }
  void SetIsKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // Frozen axes are world axes.
  RigidBodyConstraints Constraints() const { return constraints_; }
  void SetConstraints(RigidBodyConstraints constraints);
  bool FreezeRotation() const;
  void SetFreezeRotation(bool freeze);  // all three rotation axes

  // ---- state ----
  // World pose of the body (the simulation's, also when the Transform was moved since).
  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 Velocity() const;
  void SetVelocity(const Vec3& velocity);
  Vec3 AngularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const Vec3& velocity);
  bool IsSleeping() const;
  void WakeUp();

  // ---- requests for the next step ----
  // Kinematic: moved there during the step (the body gets the velocity of the move, and
  // touches what lies at the target). Dynamic: teleported there at the step, velocity kept.
  void MovePosition(const Vec3& worldPosition);
  void MoveRotation(const Quat& worldRotation);
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  // A force at a world point: the force at the centre plus the torque (point - Position()) x force.
  void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // Torque about world axes: N*m (Force), N*m*s (Impulse), rad/s^2 (Acceleration), rad/s (VelocityChange).
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

 private:
  friend class PhysicsWorld;
  void OnEnable() override;
  void OnDisable() override;
  // A request was made or the body was woken: the next step looks at it even if it rested.
  void Queue();
  // The body's requests for the next step, queued; null outside the world.
  BodyRequests* Requests();

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  RigidBodyConstraints constraints_ = RigidBodyConstraints::None;

  // Requests gathered since the last step live in the body's record in the world (a body
  // outside the world has no step to apply them to); velocities set while not simulated here.
  Vec3 pendingVelocity_{0.0f};
  Vec3 pendingAngularVelocity_{0.0f};

  // World bookkeeping (owned by PhysicsWorld).
  bool registered_ = false;
  size_t index_ = 0;
  PhysicsWorld* world_ = nullptr;  // while registered
  ArenaBody body_;
  std::shared_ptr<btCompoundShape> compound_;  // shared with bodies of the same parts
  int id_ = 0;
  const SceneObject* registeredOn_ = nullptr;  // its object, counted by the world while registered  // tells Bullet's pair filter which objects are this body's
  std::unique_ptr<btEmptyShape> empty_;
  std::vector<Collider*> solids_;    // in compound child order
  std::vector<Collider*> triggers_;
  PhysicsProxy proxy_;
};

}  // namespace engine
