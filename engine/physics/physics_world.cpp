#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/physics/body_arena.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collision_setup.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/shape_cache.h"
#include "engine/time/time.h"
#include "engine/core/engine_state.h"

namespace engine {
using namespace physics_detail;

namespace {
// The world of the running application and the fixed step it last advanced.
struct WorldState {
  std::unique_ptr<PhysicsWorld> world;
  uint64_t lastFrame = ~uint64_t(0);
  double lastFixedTime = -1.0;
};
WorldState& State() { return EngineState::Current().Get<WorldState>(); }

const PhysicsProxy* ProxyOf(const btCollisionObject* o) {
  return o ? static_cast<const PhysicsProxy*>(o->getUserPointer()) : nullptr;
}

// Which pairs Bullet should look at: every pair with a trigger and at least one body (so a
// kinematic body reaches a static trigger, which Bullet's default filter would skip), and
// solid pairs that a dynamic body takes part in. Parts of one body never meet. Read from the
// collision objects alone (which body owns them, their flags), which sit side by side in the
// world's arena: the filter runs for every pair of touching bounds in every step.
// - A collider's own object is flagged static; it is a trigger exactly when it has no contact
//   response. A body's own object is kinematic or dynamic as the body is.
// - A body without solid colliders joins with group and mask 0 and so meets nothing.
// - The only solid object of a body is the body's own (its solids share its compound), so two
//   solid objects never belong to one body: the owners are compared for trigger pairs alone,
//   and a body resting on the floor costs no look at the line that holds them.
bool PairWanted(const btCollisionObject& a, const btCollisionObject& b) {
  if (a.hasContactResponse() && b.hasContactResponse())
    return !a.isStaticOrKinematicObject() || !b.isStaticOrKinematicObject();
  // A trigger pair: wanted when some body takes part and the two are not parts of one body.
  return a.getUserIndex() != b.getUserIndex();  // the owning body's id, 0 for static
}

struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // The broadphase proxies carry the groups and masks too (see AddToWorld): the tree offers
    // every pair of touching bounds each step, and a crowd of one group that ignores itself is
    // turned away here without reaching into the objects.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    return a && b && PairWanted(*a, *b);
  }
};

}  // namespace

namespace {

// Bullet damps by (1 - d)^dt per step; this d gives the 1 / (1 + drag * dt) of the fixed step.
float DampingFor(float drag) {
  if (drag <= 0.0f) return 0.0f;
  const double dt = PhysicsWorld::kStepSeconds;
  return static_cast<float>(1.0 - std::pow(1.0 + drag * dt, -1.0 / dt));
}

uint64_t HandleKey(ObjectHandle h) { return (uint64_t(h.index) << 32) | h.generation; }

bool SamePose(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > 1e-12f) return false;
  return std::abs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}
bool SamePose(const Vec3& p0, const Quat& q0, const Vec3& p1, const Quat& q1) {
  return glm::dot(p0 - p1, p0 - p1) <= 1e-10f && std::abs(glm::dot(q0, q1)) >= 1.0f - 1e-7f;
}
bool IsZero(const Vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// Whether two objects' bounds, as the broadphase holds them after this step, touch.
bool BoundsTouch(const btCollisionObject& a, const btCollisionObject& b) {
  const btBroadphaseProxy* pa = a.getBroadphaseHandle();
  const btBroadphaseProxy* pb = b.getBroadphaseHandle();
  return !pa || !pb || TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax);
}

}  // namespace

void PhysicsWorld::SwapRemove(Collider& c) {
  const size_t i = c.index_;
  if (i >= colliders_.size() || colliders_[i].collider != &c) return;
  colliders_[i] = colliders_.back();
  colliders_[i].collider->index_ = i;
  colliders_.pop_back();
}

void PhysicsWorld::SwapRemove(RigidBody& b) {
  const size_t i = b.index_;
  if (i >= bodies_.size() || bodies_[i].body != &b) return;
  bodies_[i] = bodies_.back();
  bodies_[i].body->index_ = i;
  bodies_.pop_back();
}

namespace {

void ComputeRelPose(Collider& c, RigidBody& body, Vec3& pos, Quat& rot) {
  Transform& ct = c.transform();
  Transform& bt = body.transform();
  Quat inv = glm::inverse(bt.Rotation());
  pos = inv * (ct.TransformPoint(c.Center()) - bt.Position());
  rot = glm::normalize(inv * ct.Rotation());
}

}  // namespace

// ---------------------------------------------------------------------------------------

PhysicsWorld& PhysicsWorld::Get() {
  auto& world = State().world;
  if (!world) world.reset(new PhysicsWorld());
  return *world;
}
PhysicsWorld* PhysicsWorld::Instance() { return State().world.get(); }

PhysicsWorld::PhysicsWorld() : bodyArena_(std::make_shared<BodyArena>()), shapes_(std::make_unique<ShapeCache>()) {
  collision_ = std::make_unique<CollisionSetup>();
  dispatcher_ = &collision_->Dispatcher();
  auto broadphase = std::make_unique<btDbvtBroadphase>();
  // New pairs of moved objects are found once per step, tree against tree, when Bullet computes
  // the overlapping pairs, instead of one tree query per moved object as it moves: the same
  // pairs before the same narrow phase, at a fraction of the cost with many movers.
  broadphase->m_deferedcollide = true;
  broadphase_ = std::move(broadphase);
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_, broadphase_.get(), solver_.get(),
                                                     &collision_->Configuration());
  filter_ = std::make_unique<PairFilter>();
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  world_->setGravity(ToBt(gravity_));
  // Sleeping bodies keep their bounds; everything that moves is woken first.
  world_->setForceUpdateAllAabbs(false);
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& s : colliders_)
    if (s.collider->object_ && s.collider->object_->getBroadphaseHandle())
      world_->removeCollisionObject(s.collider->object_.get());
  for (auto& s : bodies_)
    if (s.body->body_ && s.body->body_->isInWorld()) world_->removeRigidBody(s.body->body_.get());
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
  gravity_ = gravity;
  world_->setGravity(ToBt(gravity));
  for (auto& s : bodies_) ApplyBodySettings(*s.body);
}

PhysicsWorld::PairKey PhysicsWorld::KeyOf(const Collider& a, const Collider& b) {
  uint64_t ka = HandleKey(a.Handle()), kb = HandleKey(b.Handle());
  return ka < kb ? PairKey{ka, kb} : PairKey{kb, ka};
}

PhysicsWorld::Pair* PhysicsWorld::FindOverlap(const PairKey& key) {
  auto it = std::lower_bound(overlaps_.begin(), overlaps_.end(), key,
                             [](const auto& o, const PairKey& k) { return o.first < k; });
  return it != overlaps_.end() && it->first == key ? &it->second : nullptr;
}

bool PhysicsWorld::IsOverlapping(const Collider& a, const Collider& b) const {
  return const_cast<PhysicsWorld*>(this)->FindOverlap(KeyOf(a, b)) != nullptr;
}

// ---- registration -------------------------------------------------------------------

// The rotation is also kept as the matrix MakeBt builds from it, so that placing a trigger that
// follows its body each step is one product, with the same numbers as building it anew.
void PhysicsWorld::StoreRelPose(Collider& c, const Vec3& pos, const Quat& rot) {
  c.relPos_ = pos;
  c.relRot_ = rot;
  const btTransform x = MakeBt(pos, rot);
  const btMatrix3x3& m = x.getBasis();
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) c.relBasis_[r * 3 + k] = m[r][k];
}

// Asked for every collider that moved, every step: objects that hold no body in the world are
// passed over on a count, without a search through their components.
RigidBody* PhysicsWorld::FindBody(const Collider& c) const {
  for (Transform* t = &c.transform(); t; t = t->Parent()) {
    SceneObject& o = t->gameObject();
    if (!bodyObjects_.contains(&o)) continue;
    if (auto* rb = o.GetComponent<RigidBody>(); rb && rb->registered_) return rb;
  }
  return nullptr;
}

void PhysicsWorld::CountBodyObject(RigidBody& b, bool joins) {
  if (joins) {
    b.registeredOn_ = &b.gameObject();
    ++bodyObjects_[b.registeredOn_];
    return;
  }
  auto it = bodyObjects_.find(b.registeredOn_);
  if (it != bodyObjects_.end() && --it->second <= 0) bodyObjects_.erase(it);
  b.registeredOn_ = nullptr;
}

void PhysicsWorld::AddCollider(Collider& c) {
  if (c.registered_) return;
  c.registered_ = true;
  c.index_ = colliders_.size();
  colliders_.push_back(ColliderSlot{&c, &c.transform()});
  c.proxy_.collider = &c;
  Attach(c, FindBody(c));
}

void PhysicsWorld::RemoveCollider(Collider& c) {
  if (!c.registered_) return;
  Detach(c);
  SwapRemove(c);
  c.registered_ = false;

  // The side that stays is told once, now, while the leaving collider still exists.
  const uint64_t key = HandleKey(c.Handle());
  std::vector<Ref<Collider>> survivors;
  std::erase_if(overlaps_, [&](const auto& o) {
    if (o.first.first != key && o.first.second != key) return false;
    if (o.second.entered) survivors.push_back(o.second.a.Get() == &c ? o.second.b : o.second.a);
    return true;
  });
  Ref<Collider> leaving(&c);
  for (auto& s : survivors) {
    Collider* other = s.Get();
    Collider* self = leaving.Get();
    if (!self) break;
    if (other && other->registered_) Deliver(*other, *self, false);
  }
}

void PhysicsWorld::AddBody(RigidBody& b) {
  if (b.registered_) return;
  b.registered_ = true;
  CountBodyObject(b, true);

  b.empty_ = std::make_unique<btEmptyShape>();
  btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, b.empty_.get(), btVector3(1, 1, 1));
  info.m_startWorldTransform = MakeBt(b.transform().Position(), b.transform().Rotation());
  b.body_ = bodyArena_->Make<btRigidBody>([&](void* slot) { return new (slot) btRigidBody(info); });
  lastBodyId_ = lastBodyId_ == std::numeric_limits<int>::max() ? 1 : lastBodyId_ + 1;
  b.id_ = lastBodyId_;
  b.body_->setUserIndex(b.id_);
  b.index_ = bodies_.size();
  BodySlot& slot = bodies_.emplace_back();
  slot.body = &b;
  slot.bt = b.body_.get();
  slot.transform = &b.transform();
  slot.queued = true;
  b.world_ = this;
  b.body_->setUserPointer(&b.proxy_);
  // Gravity is set per body (use-gravity flag). No gyroscopic term: like the engines the game
  // was tuned in, and it would turn a body about an axis frozen by its constraints.
  b.body_->setFlags(BT_DISABLE_WORLD_GRAVITY);
  b.proxy_.body = &b;
  ApplyBodySettings(b);
  AddToWorld(*b.body_, b.proxy_);
  ApplyBodySettings(b);  // activation and gravity after the world had its say
  if (!b.kinematic_) {
    b.body_->setLinearVelocity(ToBt(b.pendingVelocity_) * b.body_->getLinearFactor());
    b.body_->setAngularVelocity(ToBt(b.pendingAngularVelocity_) * b.body_->getAngularFactor());
  }
  b.pendingVelocity_ = b.pendingAngularVelocity_ = Vec3(0.0f);

  // Colliders below that now belong to this body (they were static or another body's).
  for (Collider* c : b.gameObject().GetComponentsInChildren<Collider>())
    if (c->registered_ && c->attached_ != &b && FindBody(*c) == &b) {
      Detach(*c);
      Attach(*c, &b);
    }
  RebuildBody(b);
}

void PhysicsWorld::RemoveBody(RigidBody& b) {
  if (!b.registered_) return;
  world_->removeRigidBody(b.body_.get());
  b.body_->setCollisionShape(b.empty_.get());
  b.compound_.reset();  // drops every reference to collider shapes
  std::vector<Collider*> mine = b.solids_;
  mine.insert(mine.end(), b.triggers_.begin(), b.triggers_.end());
  b.solids_.clear();
  b.triggers_.clear();
  SwapRemove(b);
  b.world_ = nullptr;
  b.registered_ = false;
  CountBodyObject(b, false);

  for (Collider* c : mine) {
    DropOwnObject(*c);
    c->attached_ = nullptr;
    c->proxy_.body = nullptr;
    c->shape_.reset();
    // A collider that is itself going away waits outside the world for its own disable hook.
    SceneObject& o = c->gameObject();
    if (c->Enabled() && o.ActiveInHierarchy() && !o.IsBeingDestroyed()) Attach(*c, FindBody(*c));
  }
  b.body_.reset();
  b.empty_.reset();
  b.compound_.reset();
}

void PhysicsWorld::Forget(Collider& c) {
  if (!c.registered_) return;
  if (c.attached_) {
    std::erase(c.attached_->triggers_, &c);
    auto& solids = c.attached_->solids_;
    if (std::find(solids.begin(), solids.end(), &c) != solids.end()) {
      std::erase(solids, &c);
      RebuildBody(*c.attached_);
    }
  }
  DropOwnObject(c);
  if (c.attached_) RefreshFollower(*c.attached_);
  SwapRemove(c);
  c.registered_ = false;
  const uint64_t key = HandleKey(c.Handle());
  std::erase_if(overlaps_, [key](const auto& kv) { return kv.first.first == key || kv.first.second == key; });
}

void PhysicsWorld::Forget(RigidBody& b) {
  if (!b.registered_) return;
  world_->removeRigidBody(b.body_.get());
  b.body_->setCollisionShape(b.empty_.get());
  for (Collider* c : b.solids_) c->attached_ = nullptr;
  for (Collider* c : b.triggers_) c->attached_ = nullptr;
  // Their shapes stay in the world as they are until the colliders go too.
  for (Collider* c : b.triggers_) {
    c->proxy_.body = nullptr;
    if (c->object_) c->object_->setUserIndex(0);
  }
  std::vector<Collider*> solids = std::move(b.solids_);
  b.solids_.clear();
  b.triggers_.clear();
  SwapRemove(b);
  b.world_ = nullptr;
  b.registered_ = false;
  CountBodyObject(b, false);
  for (Collider* c : solids) c->shape_.reset();  // were only in this body's shape
}

void PhysicsWorld::Reattach(Collider& c) {
  Detach(c);
  Attach(c, FindBody(c));
}

void PhysicsWorld::Attach(Collider& c, RigidBody* body) {
  c.attached_ = body;
  c.desc_ = c.Describe(c.transform().LossyScale());
  c.shape_ = shapes_->Shape(c.desc_);
  if (c.registered_) colliders_[c.index_].geometryDirty = false;
  c.proxy_.body = body;
  c.proxy_.trigger = c.isTrigger_;
  c.proxy_.group = c.collisionGroup_;
  c.proxy_.mask = c.collisionMask_;
  if (body) {
    Vec3 pos;
    Quat rot;
    ComputeRelPose(c, *body, pos, rot);
    StoreRelPose(c, pos, rot);
  }
  if (body && !c.isTrigger_) {
    body->solids_.push_back(&c);
    bodies_[body->index_].queued = true;
    bodies_[body->index_].shapeDirty = true;
    return;
  }
  if (body) body->triggers_.push_back(&c);
  CreateOwnObject(c);
  if (body) RefreshFollower(*body);
}

void PhysicsWorld::Detach(Collider& c) {
  RigidBody* body = c.attached_;
  DropOwnObject(c);
  if (body) {
    std::erase(body->triggers_, &c);
    RefreshFollower(*body);
    auto it = std::find(body->solids_.begin(), body->solids_.end(), &c);
    if (it != body->solids_.end()) {
      body->solids_.erase(it);
      RebuildBody(*body);  // before the shape goes: the body must not keep a pointer to it
    }
  }
  c.attached_ = nullptr;
  c.proxy_.body = nullptr;
  c.shape_.reset();
}

void PhysicsWorld::CreateOwnObject(Collider& c) {
  c.object_ = bodyArena_->Make<btCollisionObject>([](void* slot) { return new (slot) btCollisionObject(); });
  c.object_->setCollisionShape(c.shape_.get());
  c.object_->setUserPointer(&c.proxy_);
  c.object_->setUserIndex(c.attached_ ? c.attached_->id_ : 0);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  c.object_->setCollisionFlags(flags);
  c.object_->setActivationState(ISLAND_SLEEPING);  // until placed (see WakeForStep)
  PlaceOwnObject(c);  // before it joins: its bounds are taken from there
  AddToWorld(*c.object_, c.proxy_);
}

void PhysicsWorld::AddToWorld(btCollisionObject& o, const PhysicsProxy& p) {
  world_->addCollisionObject(&o, static_cast<int>(p.group), static_cast<int>(p.mask));
}
void PhysicsWorld::AddToWorld(btRigidBody& b, const PhysicsProxy& p) {
  world_->addRigidBody(&b, static_cast<int>(p.group), static_cast<int>(p.mask));
}

// A collider's own object (a static collider, or a trigger) rests like Bullet's static bodies:
// a pair of two resting objects is not looked at again, and its last contacts stand. An object
// placed here is awake for the coming step only, so that its new place is tested against
// everything, resting bodies included; RestPlacedObjects puts it back to rest after the step.
// Its bounds are left to the step, which starts by updating those of every awake object
// (nothing asks the broadphase in between), so a trigger following a body costs one update.
// Only its world transform is set: Bullet reads an object's interpolation transform only for a
// dynamic rigid body (continuous collision), never for a static one.
void PhysicsWorld::PlaceOwnObject(Collider& c) {
  btTransform x;
  if (c.attached_) {
    const float* m = c.relBasis_;
    const btTransform rel(btMatrix3x3(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]), ToBt(c.relPos_));
    x = c.attached_->body_->getWorldTransform() * rel;
  } else {
    x = MakeBt(c.transform().TransformPoint(c.center_), c.transform().Rotation());
  }
  btCollisionObject& o = *c.object_;
  o.setWorldTransform(x);
  WakeForStep(o);
}

// An own object is awake exactly while it is in the list of objects awake for the coming step:
// Bullet never wakes a static object itself, so its activation state tells, on the line the
// step reads anyway.
void PhysicsWorld::WakeForStep(btCollisionObject& o) {
  if (o.getActivationState() == ACTIVE_TAG) return;
  o.setActivationState(ACTIVE_TAG);
  awakeForStep_.push_back(&o);
}

void PhysicsWorld::RestPlacedObjects() {
  for (btCollisionObject* o : awakeForStep_) o->setActivationState(ISLAND_SLEEPING);
  awakeForStep_.clear();
}

// The same placement as PlaceOwnObject, from the copy in the body's record.
void PhysicsWorld::PlaceFollower(BodySlot& s) {
  const float* m = s.followerBasis;
  const btTransform rel(btMatrix3x3(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]), ToBt(s.followerPos));
  const btTransform x = s.bt->getWorldTransform() * rel;
  btCollisionObject& o = *s.follower;
  o.setWorldTransform(x);
  WakeForStep(o);
}

// Called whenever a body's list of triggers, or the relative pose or object of its first one,
// may have changed.
void PhysicsWorld::RefreshFollower(RigidBody& b) {
  if (!b.registered_ || b.index_ >= bodies_.size() || bodies_[b.index_].body != &b) return;
  BodySlot& s = bodies_[b.index_];
  s.triggerCount = static_cast<uint32_t>(b.triggers_.size());
  s.follower = nullptr;
  if (b.triggers_.empty() || !b.triggers_[0]->object_) return;
  const Collider& c = *b.triggers_[0];
  s.follower = c.object_.get();
  s.followerPos = c.relPos_;
  std::copy(std::begin(c.relBasis_), std::end(c.relBasis_), s.followerBasis);
}

void PhysicsWorld::DropOwnObject(Collider& c) {
  if (!c.object_) return;
  if (c.object_->getActivationState() == ACTIVE_TAG) std::erase(awakeForStep_, c.object_.get());
  if (c.object_->getBroadphaseHandle()) world_->removeCollisionObject(c.object_.get());
  c.object_.reset();
}

void PhysicsWorld::RebuildBody(RigidBody& b) {
  btRigidBody* rb = b.body_.get();
  if (!rb) return;
  const bool inWorld = rb->isInWorld();
  if (inWorld) world_->removeRigidBody(rb);
  std::shared_ptr<btCompoundShape> compound;
  btCollisionShape* shape = b.empty_.get();
  if (b.solids_.size() == 1 && SamePose(b.solids_[0]->relPos_, b.solids_[0]->relRot_, Vec3(0.0f), QuatIdentity)) {
    shape = b.solids_[0]->shape_.get();  // the common case needs no compound
  } else if (!b.solids_.empty()) {
    std::vector<ShapeCache::Part> parts;
    parts.reserve(b.solids_.size());
    for (Collider* c : b.solids_) parts.push_back({c->shape_, c->relPos_, c->relRot_});
    compound = shapes_->Compound(parts);
    shape = compound.get();
  }
  rb->setCollisionShape(shape);
  b.compound_ = std::move(compound);
  b.proxy_.group = 0;
  b.proxy_.mask = 0;
  for (Collider* c : b.solids_) {
    b.proxy_.group |= c->collisionGroup_;
    b.proxy_.mask |= c->collisionMask_;
  }
  if (b.world_) bodies_[b.index_].shapeDirty = false;
  ApplyBodySettings(b);
  if (inWorld) {
    AddToWorld(*rb, b.proxy_);
    ApplyBodySettings(b);
  }
}

void PhysicsWorld::ReaddBody(RigidBody& b) {
  btRigidBody* rb = b.body_.get();
  if (!rb) return;
  const bool inWorld = rb->isInWorld();
  if (inWorld) world_->removeRigidBody(rb);
  ApplyBodySettings(b);
  if (inWorld) {
    AddToWorld(*rb, b.proxy_);
    ApplyBodySettings(b);
  }
}

void PhysicsWorld::ApplyBodySettings(RigidBody& b) {
  btRigidBody* rb = b.body_.get();
  if (!rb) return;
  b.Queue();  // it may wake the body
  const bool kinematic = b.kinematic_;
  if (b.world_) bodies_[b.index_].kinematic = kinematic;

  int flags = rb->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kinematic) {
    rb->setMassProps(0.0f, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    rb->setCollisionFlags(flags);  // after setMassProps, which would mark a massless body static
    if (rb->isInWorld()) rb->forceActivationState(DISABLE_DEACTIVATION);
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
  } else {
    btVector3 inertia(1, 1, 1);
    btCollisionShape* shape = rb->getCollisionShape();
    if (shape && shape != b.empty_.get())
      shape->calculateLocalInertia(b.mass_, inertia);
    else
      inertia = btVector3(1, 1, 1) * (b.mass_ / 6.0f);  // no solid collider: a 1 m cube's
    rb->setCollisionFlags(flags);
    rb->setMassProps(b.mass_, inertia);
    if (rb->isInWorld()) {
      if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
      rb->activate(true);
    }
  }
  rb->updateInertiaTensor();
  rb->setDamping(DampingFor(b.drag_), DampingFor(b.angularDrag_));
  auto c = b.constraints_;
  using RC = RigidBodyConstraints;
  const Vec3 linear(Has(c, RC::FreezePositionX) ? 0 : 1, Has(c, RC::FreezePositionY) ? 0 : 1,
                    Has(c, RC::FreezePositionZ) ? 0 : 1);
  const Vec3 angular(Has(c, RC::FreezeRotationX) ? 0 : 1, Has(c, RC::FreezeRotationY) ? 0 : 1,
                     Has(c, RC::FreezeRotationZ) ? 0 : 1);
  rb->setLinearFactor(ToBt(linear));
  rb->setAngularFactor(ToBt(angular));
  if (b.world_) {
    BodySlot& s = bodies_[b.index_];
    s.linearFactor = linear;
    s.angularFactor = angular;
    s.linearFrozen = linear != Vec3(1.0f);
    s.angularFrozen = angular != Vec3(1.0f);
  }
  rb->setGravity(b.useGravity_ && !kinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
}

void PhysicsWorld::UpdateGeometry(Collider& c) {
  colliders_[c.index_].geometryDirty = false;
  Collider::ShapeDesc d = c.Describe(c.transform().LossyScale());
  const bool shapeChanged = !d.NearlyEquals(c.desc_);
  if (c.attached_) {
    Vec3 pos;
    Quat rot;
    ComputeRelPose(c, *c.attached_, pos, rot);
    const bool poseChanged = !SamePose(pos, rot, c.relPos_, c.relRot_);
    if (!shapeChanged && !poseChanged) return;
    StoreRelPose(c, pos, rot);
    if (c.object_) RefreshFollower(*c.attached_);
  } else if (!shapeChanged) {
    PlaceOwnObject(c);
    return;
  }
  if (shapeChanged) c.desc_ = d;
  if (c.object_) {
    if (shapeChanged) {
      // A new shape means new collision algorithms: take the object out and put it back.
      world_->removeCollisionObject(c.object_.get());
      auto old = std::move(c.shape_);
      c.shape_ = shapes_->Shape(d);
      c.object_->setCollisionShape(c.shape_.get());
      PlaceOwnObject(c);
      AddToWorld(*c.object_, c.proxy_);
    } else {
      PlaceOwnObject(c);
    }
    return;
  }
  // A solid part of a body.
  auto old = std::move(c.shape_);  // the body's compound may point at it until rebuilt
  c.shape_ = shapeChanged ? shapes_->Shape(d) : std::move(old);
  RebuildBody(*c.attached_);
}

// ---- the step -------------------------------------------------------------------------

void PhysicsWorld::Step() {
  if (stepping_) {
    log::Error("PhysicsWorld::Step called during a physics step; ignored.");
    return;
  }
  stepping_ = true;
  PreStep();
  const bool triggerPairsLookedAt = dispatcher_->AnyTriggerPairAwake();
  world_->stepSimulation(kStepSeconds, 0);
  RestPlacedObjects();
  PostStep();
  ++stepCount_;
  // A scene whose trigger pairs all rest, none made or dropped, has nothing to report.
  if (dispatcher_->TakeChanged() || triggerPairsLookedAt) UpdateOverlaps();
  stepping_ = false;
}

// Only what changed since the last step is mirrored into Bullet: colliders whose transform or
// size changed, and bodies that are awake, were placed or asked for something. A body at rest
// that nothing touched costs a look at two flags.
void PhysicsWorld::PreStep() {
  changed_.clear();
  SyncMovedColliders();
  for (BodySlot& s : bodies_) {
    const bool placed = s.transform->HasChanged();
    if (placed) changed_.push_back(s.transform);
    s.moved = false;
    if (!s.queued && !placed && !s.triggersStale && !s.awake) continue;
    s.queued = false;
    if (s.shapeDirty) RebuildBody(*s.body);
    if (placed) SyncBodyPlacement(s);
    ApplyMoveRequests(s);
    if (!s.kinematic) ApplyForces(s);
    s.requests = BodyRequests{};
    // A body's triggers follow it when it moved (last step, or placed or pushed just now); a
    // body that stood still leaves them where they are.
    if (s.triggersStale || s.moved) {
      if (s.follower) PlaceFollower(s);
      if (s.triggerCount > (s.follower ? 1u : 0u)) {
        const std::vector<Collider*>& triggers = s.body->triggers_;
        for (size_t i = s.follower ? 1 : 0; i < triggers.size(); ++i) PlaceOwnObject(*triggers[i]);
      }
      s.triggersStale = false;
    }
  }
  // Everything is mirrored now.
  for (Transform* t : changed_) t->ClearChanged();
}

// Colliders placed, scaled or re-parented by code since the last step.
void PhysicsWorld::SyncMovedColliders() {
  for (size_t i = 0; i < colliders_.size(); ++i) {
    ColliderSlot& s = colliders_[i];
    const bool moved = s.transform->HasChanged();
    if (!moved && !s.geometryDirty) continue;
    if (moved) changed_.push_back(s.transform);
    s.geometryDirty = false;
    Collider& c = *s.collider;
    if (!c.shape_) continue;  // outside the world until its own disable hook
    RigidBody* body = FindBody(c);
    if (body != c.attached_) {
      Detach(c);
      Attach(c, body);
    } else {
      UpdateGeometry(c);
    }
  }
}

// A body whose object code placed since the last step is put there in the world.
void PhysicsWorld::SyncBodyPlacement(BodySlot& s) {
  Transform& t = *s.transform;
  btRigidBody* rb = s.bt;
  btTransform placed = MakeBt(t.Position(), t.Rotation());
  if (SamePose(placed, rb->getWorldTransform())) return;
  rb->setWorldTransform(placed);
  rb->setInterpolationWorldTransform(placed);
  rb->updateInertiaTensor();
  if (!s.kinematic) rb->activate(true);
  s.moved = true;
}

// MovePosition / MoveRotation requests of this step.
void PhysicsWorld::ApplyMoveRequests(BodySlot& s) {
  const BodyRequests& r = s.requests;
  if (!r.movePosition && !r.moveRotation) return;
  btRigidBody* rb = s.bt;
  btTransform target = rb->getWorldTransform();
  if (r.movePosition) target.setOrigin(ToBt(*r.movePosition));
  if (r.moveRotation) target.setRotation(ToBt(*r.moveRotation));
  rb->setWorldTransform(target);  // a kinematic body keeps its old pose as the start of the move
  if (!s.kinematic) {
    rb->setInterpolationWorldTransform(target);
    rb->activate(true);
  }
  rb->updateInertiaTensor();
  s.moved = true;
}

// Forces, impulses and torques of this step on a dynamic body.
void PhysicsWorld::ApplyForces(BodySlot& s) {
  const BodyRequests& r = s.requests;
  btRigidBody* rb = s.bt;
  bool pushed = false;
  if (!IsZero(r.force)) {
    rb->applyCentralForce(ToBt(r.force));
    pushed = true;
  }
  if (!IsZero(r.impulse)) {
    rb->applyCentralImpulse(ToBt(r.impulse));
    pushed = true;
  }
  // Torques become a change of angular velocity here, masked by the frozen axes, so a
  // frozen axis cannot pick up motion through an off-diagonal inertia term.
  btVector3 dw(0, 0, 0);
  if (!IsZero(r.angularDelta) || !IsZero(r.torqueImpulse) || !IsZero(r.torque))
    dw = ToBt(r.angularDelta) + rb->getInvInertiaTensorWorld() * ToBt(r.torqueImpulse + r.torque * kStepSeconds);
  if (!dw.fuzzyZero()) {
    rb->setAngularVelocity((rb->getAngularVelocity() + dw) * ToBt(s.angularFactor));
    pushed = true;
  }
  if (pushed) rb->activate(true);  // woken once, whatever pushed it
  if (rb->isActive()) s.moved = true;
}

// A body asleep since before the step has not moved (Bullet stopped it and zeroed its velocity):
// only awake or placed bodies are written back.
void PhysicsWorld::PostStep() {
  for (BodySlot& s : bodies_) {
    btRigidBody* rb = s.bt;
    s.awake = rb->isActive();
    if (!s.moved && !s.awake) continue;
    if (!s.kinematic) {
      if (s.linearFrozen) rb->setLinearVelocity(rb->getLinearVelocity() * ToBt(s.linearFactor));
      if (s.angularFrozen) rb->setAngularVelocity(rb->getAngularVelocity() * ToBt(s.angularFactor));
    }
    s.triggersStale = true;  // they were placed at the pose before this step
    const btTransform& x = rb->getWorldTransform();
    Transform& t = *s.transform;
    t.SetPositionAndRotation(FromBt(x.getOrigin()), glm::normalize(FromBt(x.getRotation())));
    t.ClearChanged();
  }
}

Collider* PhysicsWorld::ColliderAt(const PhysicsProxy& p, int index) {
  if (p.collider) return p.collider;
  RigidBody* b = p.body;
  if (!b || b->solids_.empty()) return nullptr;
  // A body with one plain shape has no compound: its contacts carry no child index.
  if (b->body_->getCollisionShape() != b->compound_.get()) return b->solids_[0];
  if (index < 0 || index >= b->compound_->getNumChildShapes() || size_t(index) >= b->solids_.size()) return nullptr;
  return b->solids_[index];
}

void PhysicsWorld::UpdateOverlaps() {
  // This step's touching trigger pairs, sorted by key; the first contact found for a pair wins.
  auto& now = touching_;
  now.clear();
  for (btPersistentManifold* m : dispatcher_->TriggerManifolds()) {
    const PhysicsProxy* pa = ProxyOf(m->getBody0());
    const PhysicsProxy* pb = ProxyOf(m->getBody1());
    if (!pa || !pb || !(pa->trigger || pb->trigger)) continue;
    // A contact is kept while the two objects move along its normal, so a volume that rode deep
    // into a long trigger still has a point below zero after it came out of the far end. Bullet
    // drops such a pair only once its broadphase, which looks at a few pairs per step in turn,
    // gets round to it: how late depends on how many other pairs the world holds. Volumes whose
    // bounds no longer touch do not overlap, whatever their last contacts say.
    if (!BoundsTouch(*m->getBody0(), *m->getBody1())) continue;
    const size_t first = now.size();  // the pairs of this manifold (one unless a side is a compound)
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() >= 0.0f) continue;
      Collider* ca = ColliderAt(*pa, pt.m_index0);
      Collider* cb = ColliderAt(*pb, pt.m_index1);
      if (!ca || !cb || ca == cb) continue;
      const PairKey key = KeyOf(*ca, *cb);
      if (std::none_of(now.begin() + first, now.end(), [&](const Touch& t) { return t.key == key; }))
        now.push_back(Touch{key, ca, cb});
    }
  }
  std::stable_sort(now.begin(), now.end(), [](const Touch& x, const Touch& y) { return x.key < y.key; });
  now.erase(std::unique(now.begin(), now.end(), [](const Touch& x, const Touch& y) { return x.key == y.key; }),
            now.end());

  // Pairs that stay keep whether their enter was delivered, and take this step's order of sides.
  auto keep = [](Pair& pair, const Touch& t) {
    if (pair.a.Get() != t.a || pair.b.Get() != t.b) {
      pair.a = Ref<Collider>(t.a);
      pair.b = Ref<Collider>(t.b);
    }
  };
  // The usual step: the same pairs touch as before, nothing to report.
  if (now.size() == overlaps_.size() &&
      std::equal(now.begin(), now.end(), overlaps_.begin(), [](const Touch& t, const auto& o) { return t.key == o.first; })) {
    for (size_t i = 0; i < now.size(); ++i) keep(overlaps_[i].second, now[i]);
    return;
  }

  struct Event {
    PairKey key;
    Pair pair;
    bool enter;
  };
  // Walk the known overlaps and this step's in key order: pairs that went apart leave (in key
  // order), new ones enter (in key order, after every leave).
  std::vector<Event> exits, enters;
  auto& merged = mergeScratch_;
  merged.clear();
  auto old = overlaps_.begin();
  auto cur = now.begin();
  while (old != overlaps_.end() || cur != now.end()) {
    if (cur == now.end() || (old != overlaps_.end() && old->first < cur->key)) {
      exits.push_back({old->first, std::move(old->second), false});
      ++old;
    } else if (old == overlaps_.end() || cur->key < old->first) {
      Pair pair{Ref<Collider>(cur->a), Ref<Collider>(cur->b), false};
      enters.push_back({cur->key, pair, true});
      merged.emplace_back(cur->key, std::move(pair));
      ++cur;
    } else {
      keep(old->second, *cur);
      merged.emplace_back(old->first, std::move(old->second));
      ++old;
      ++cur;
    }
  }
  overlaps_.swap(merged);
  std::vector<Event> events = std::move(exits);
  events.insert(events.end(), enters.begin(), enters.end());

  // Hooks may change anything from here on; the list above is fixed.
  for (Event& e : events) {
    Collider* a = e.pair.a.Get();
    Collider* b = e.pair.b.Get();
    if (!a || !b || !a->registered_ || !b->registered_) continue;
    if (e.enter) {
      Pair* known = FindOverlap(e.key);
      if (!known) continue;  // one side left the world in an earlier hook
      known->entered = true;
    } else if (!e.pair.entered) {
      continue;
    }
    Deliver(*a, *b, e.enter);
    a = e.pair.a.Get();
    b = e.pair.b.Get();
    if (a && b && a->registered_ && b->registered_) Deliver(*b, *a, e.enter);
  }
}

void PhysicsWorld::Deliver(Collider& self, Collider& other, bool enter) {
  Ref<Collider> otherRef(&other);
  std::vector<Ref<SceneObject>> targets{Ref<SceneObject>(&self.gameObject())};
  if (self.attached_ && &self.attached_->gameObject() != &self.gameObject())
    targets.push_back(Ref<SceneObject>(&self.attached_->gameObject()));
  for (auto& target : targets) {
    SceneObject* obj = target.Get();
    if (!obj) continue;
    std::vector<Ref<Component>> components;
    components.reserve(obj->Components().size());
    for (auto& c : obj->Components()) components.push_back(Ref<Component>(c.get()));
    for (auto& ref : components) {
      obj = target.Get();
      Collider* o = otherRef.Get();
      if (!o) return;
      if (!obj || obj->IsBeingDestroyed() || !obj->ActiveInHierarchy()) break;
      Component* comp = ref.Get();
      if (!comp || comp->IsBeingDestroyed() || !comp->IsCreated()) continue;
      if (enter)
        Guarded("OnTriggerEnter", [&] { comp->OnTriggerEnter(*o); });
      else
        Guarded("OnTriggerExit", [&] { comp->OnTriggerExit(*o); });
    }
  }
}

// ---------------------------------------------------------------------------------------

namespace physics {
void Install(Application& app) {
  PhysicsWorld::Get();
  // The hook steps at most once per fixed step of the clock, so a second install (or a
  // stale record of an earlier application) can never double the rate.
  app.AddPhaseHook(FramePhase::FixedStep, [] {
    WorldState& s = State();
    if (Time::FrameCount() == s.lastFrame && Time::FixedTime() == s.lastFixedTime) return;
    s.lastFrame = Time::FrameCount();
    s.lastFixedTime = Time::FixedTime();
    PhysicsWorld::Get().Step();
  });
}
}  // namespace physics

}  // namespace engine
