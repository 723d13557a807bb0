#pragma once
// PhysicsWorld: the process's one Bullet world. It advances exactly one 0.02 s step per
// fixed step (stepSimulation(0.02f, 0), never by variable time), then reports trigger
// overlaps that began or ended during that step.
//
// Trigger rules
// - A pair is reported when at least one side is a trigger collider and at least one side
//   belongs to a RigidBody (kinematic or dynamic); a kinematic body against a static trigger
//   reports like any other pair. Two static colliders never report; solid pairs never report.
// - OnTriggerEnter(other) / OnTriggerExit(other) reach every component of the collider's
//   object and, when the collider sits on a child of its body, every component of the body's
//   object as well; both sides of the pair get the call. As in the engines this game was
//   designed for, disabled components are called too (they may enable themselves in response);
//   inactive objects are not.
// - Calls are made after the step, from a list collected first: hooks may move, deactivate or
//   destroy anything, including the other side (whose later calls are then skipped).
// - When one side of an overlapping pair leaves the world (its collider or body is disabled,
//   its object deactivated or destroyed), the side that stays gets OnTriggerExit once, at
//   that moment, with the leaving collider (still alive then) as `other`. The leaving side
//   gets nothing: it is going away, and its own hooks have just been told so. A trigger that
//   counts who is inside therefore never keeps a stale occupant, and every enter a living
//   component saw is matched by one exit. Both sides leaving together (a shared parent
//   deactivated, a scene unloaded) report nothing. Re-enabling a side while still
//   overlapping gives a fresh enter at the next step.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/physics/physics_proxy.h"

class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btRigidBody;
struct btOverlapFilterCallback;

namespace engine {

class Application;
class CollisionSetup;
class TriggerDispatcher;

// What a body asked for since the last step (RigidBody's MovePosition, MoveRotation, forces and
// torques), kept in its record in the world: the pass before the step then reads the records
// alone, not the components spread through the scene.
struct BodyRequests {
  std::optional<Vec3> movePosition;
  std::optional<Quat> moveRotation;
  Vec3 force{0.0f};          // N
  Vec3 impulse{0.0f};        // N*s
  Vec3 torque{0.0f};         // N*m
  Vec3 torqueImpulse{0.0f};  // N*m*s
  Vec3 angularDelta{0.0f};   // rad/s added directly (VelocityChange, Acceleration * dt)
};
class BodyArena;
class ShapeCache;
class Collider;
class RigidBody;
class SceneObject;
class Transform;

class PhysicsWorld {
 public:
  static constexpr float kStepSeconds = 0.02f;

  // The world, created on first use; it lives for the rest of the process.
  static PhysicsWorld& Get();
  // The world if it exists yet.
  static PhysicsWorld* Instance();

  Vec3 Gravity() const { return gravity_; }
  void SetGravity(const Vec3& gravity);

  // One simulation step of kStepSeconds with its trigger callbacks. The Application calls
  // it once per fixed step once physics::Install ran; do not call it from a trigger hook.
  void Step();
  uint64_t StepCount() const { return stepCount_; }

  size_t BodyCount() const { return bodies_.size(); }
  size_t ColliderCount() const { return colliders_.size(); }
  // Reported trigger overlaps as of the last step.
  size_t OverlapCount() const { return overlaps_.size(); }
  bool IsOverlapping(const Collider& a, const Collider& b) const;

  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

 private:
  friend class Collider;
  friend class RigidBody;
  friend struct std::default_delete<PhysicsWorld>;  // owned by the engine state
  PhysicsWorld();
  ~PhysicsWorld();

  using PairKey = std::pair<uint64_t, uint64_t>;
  struct Pair {
    Ref<Collider> a, b;
    bool entered = false;  // the enter was delivered (an exit is owed)
  };
  static PairKey KeyOf(const Collider& a, const Collider& b);
  Pair* FindOverlap(const PairKey& key);

  // Registration, from the components' enable/disable hooks.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddBody(RigidBody& b);
  void RemoveBody(RigidBody& b);
  // Last resort from a destructor (no disable hook ran): leave the world without any callback.
  void Forget(Collider& c);
  void Forget(RigidBody& b);
  // Structural changes.
  void Reattach(Collider& c);
  void Attach(Collider& c, RigidBody* body);
  void Detach(Collider& c);
  RigidBody* FindBody(const Collider& c) const;
  void CountBodyObject(RigidBody& b, bool joins);
  void RebuildBody(RigidBody& b);
  void ApplyBodySettings(RigidBody& b);
  void ReaddBody(RigidBody& b);
  void UpdateGeometry(Collider& c);
  static void StoreRelPose(Collider& c, const Vec3& pos, const Quat& rot);
  void CreateOwnObject(Collider& c);
  void PlaceOwnObject(Collider& c);
  void WakeForStep(btCollisionObject& o);
  void RefreshFollower(RigidBody& b);
  void RestPlacedObjects();
  void DropOwnObject(Collider& c);
  void AddToWorld(btCollisionObject& o, const PhysicsProxy& p);
  void AddToWorld(btRigidBody& b, const PhysicsProxy& p);

  void PreStep();
  void SyncMovedColliders();
  struct BodySlot;
  void SyncBodyPlacement(BodySlot& s);
  void ApplyMoveRequests(BodySlot& s);
  void ApplyForces(BodySlot& s);
  void PostStep();
  void UpdateOverlaps();
  void Deliver(Collider& self, Collider& other, bool enter);
  void SwapRemove(Collider& c);
  void SwapRemove(RigidBody& b);
  static Collider* ColliderAt(const PhysicsProxy& p, int index);

  std::unique_ptr<CollisionSetup> collision_;  // configuration, narrow-phase algorithms, dispatcher
  TriggerDispatcher* dispatcher_ = nullptr;    // collision_'s
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;
  std::shared_ptr<BodyArena> bodyArena_;
  std::unique_ptr<ShapeCache> shapes_;
  std::unordered_map<const SceneObject*, int> bodyObjects_;  // objects with a body in the world: how many
  int lastBodyId_ = 0;

  Vec3 gravity_{0.0f, -9.81f, 0.0f};
  uint64_t stepCount_ = 0;
  bool stepping_ = false;
  // What each step looks at for every collider and body, kept together so that a pass over a
  // scene at rest touches little memory besides the transforms.
  struct ColliderSlot {
    Collider* collider;
    Transform* transform;
    bool geometryDirty = false;  // size, centre or shape changed since the last step
  };
  struct BodySlot {
    RigidBody* body = nullptr;
    btRigidBody* bt = nullptr;
    Transform* transform = nullptr;
    bool queued = false;         // requests, a wake-up or a shape rebuild wait for the next step
    bool awake = false;          // awake after the last step
    bool moved = false;          // placed or pushed in this step's PreStep
    bool triggersStale = false;  // moved in the last step: its triggers are at the pose before
    bool kinematic = false;      // RigidBody::kinematic_, as last applied to Bullet
    bool shapeDirty = false;     // a solid collider joined since the last step: the shape is rebuilt
    // Frozen axes as last applied to Bullet (its linear and angular factors, from the body's
    // constraints), so that the pass after the step masks velocities without reading Bullet's
    // copies, which sit on lines of their own.
    bool linearFrozen = false;
    bool angularFrozen = false;
    Vec3 linearFactor{1.0f};
    Vec3 angularFactor{1.0f};
    BodyRequests requests;
    // The body's first trigger, copied here so that making it follow the body each step reads
    // nothing but this record and the two Bullet objects (see RefreshFollower).
    uint32_t triggerCount = 0;
    btCollisionObject* follower = nullptr;  // the first trigger's own object, or null
    Vec3 followerPos{0.0f};                 // its pose relative to the body (Collider::relPos_, relBasis_)
    float followerBasis[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  };
  void PlaceFollower(BodySlot& s);
  std::vector<BodySlot> bodies_;
  std::vector<ColliderSlot> colliders_;
  std::vector<Transform*> changed_;  // scratch of PreStep: transforms to clear once mirrored
  std::vector<btCollisionObject*> awakeForStep_;  // own objects placed since the last step
  std::vector<std::pair<PairKey, Pair>> overlaps_;  // sorted by key
  // Scratch of UpdateOverlaps, kept for its capacity.
  struct Touch {
    PairKey key;
    Collider* a;
    Collider* b;
  };
  std::vector<Touch> touching_;
  std::vector<std::pair<PairKey, Pair>> mergeScratch_;
};

namespace physics {
// Creates the world (if needed) and steps it in the application's FixedStep phase.
// The world steps at most once per fixed step however often this is called.
void Install(Application& app);
}  // namespace physics

}  // namespace engine
