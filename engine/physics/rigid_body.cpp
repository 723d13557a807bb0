/*
 * Stores a body's settings and velocities, and queues its movement and force requests until the
 * next step. Settings go into the component first and reach Bullet through the world only while a
 * Bullet body exists. Velocities go straight to that body, or into pending fields without one.
 * Moves, forces and torques gather in the body's record in PhysicsWorld, so they are dropped while
 * the body is unregistered.
 */
#include "engine/physics/rigid_body.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"

namespace engine {
using namespace physics_detail;

RigidBody::RigidBody() { proxy_.body = this; }
RigidBody::~RigidBody() {
  // Still registered here means no disable hook took the body out. Instance() is used so that
  // destruction never creates a world.
  if (registered_)
    if (auto* w = PhysicsWorld::Instance()) w->Forget(*this);
}

void RigidBody::OnEnable() { PhysicsWorld::Get().AddBody(*this); }
void RigidBody::OnDisable() {
  if (auto* w = PhysicsWorld::Instance()) w->RemoveBody(*this);
}

void RigidBody::Queue() {
  if (world_) world_->bodies_[index_].queued = true;
}

void RigidBody::SetMass(float kg) {
  // The floor keeps the mass above zero, which Bullet would read as a static body: SetMass(0)
  // stores 0.0001.
  mass_ = std::max(kg, 1e-4f);
  if (body_) PhysicsWorld::Get().ApplyBodySettings(*this);
}
void RigidBody::SetDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  if (body_) PhysicsWorld::Get().ApplyBodySettings(*this);
}
void RigidBody::SetAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  if (body_) PhysicsWorld::Get().ApplyBodySettings(*this);
}
void RigidBody::SetIsKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  if (body_) PhysicsWorld::Get().ReaddBody(*this);
}
void RigidBody::SetUseGravity(bool use) {
  useGravity_ = use;
  if (body_) PhysicsWorld::Get().ApplyBodySettings(*this);
}
void RigidBody::SetConstraints(RigidBodyConstraints constraints) {
  constraints_ = constraints & RigidBodyConstraints::FreezeAll;
  if (body_) PhysicsWorld::Get().ApplyBodySettings(*this);
}
bool RigidBody::FreezeRotation() const {
  // All three bits must be set: with only X and Y frozen, 48 & 112 gives 48, so this is false.
  return (constraints_ & RigidBodyConstraints::FreezeRotation) == RigidBodyConstraints::FreezeRotation;
}
void RigidBody::SetFreezeRotation(bool freeze) {
  SetConstraints(freeze ? (constraints_ | RigidBodyConstraints::FreezeRotation)
                        : (constraints_ & ~RigidBodyConstraints::FreezeRotation));
}

Vec3 RigidBody::Position() const {
  return body_ ? FromBt(body_->getWorldTransform().getOrigin()) : transform().Position();
}
Quat RigidBody::Rotation() const {
  return body_ ? FromBt(body_->getWorldTransform().getRotation()) : transform().Rotation();
}
Vec3 RigidBody::Velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : pendingVelocity_; }
void RigidBody::SetVelocity(const Vec3& velocity) {
  if (!body_) {
    pendingVelocity_ = velocity;
    return;
  }
  if (kinematic_) return;  // a kinematic body's velocity comes from its moves
  // Bullet's factor holds 0 for a frozen axis: (3, 4, 5) with Y frozen becomes (3, 0, 5).
  body_->setLinearVelocity(ToBt(velocity) * body_->getLinearFactor());
  // Setting a velocity does not wake a sleeping Bullet body, so without this call it would stay at
  // rest.
  body_->activate(true);
  Queue();
}
Vec3 RigidBody::AngularVelocity() const {
  return body_ ? FromBt(body_->getAngularVelocity()) : pendingAngularVelocity_;
}
void RigidBody::SetAngularVelocity(const Vec3& velocity) {
  if (!body_) {
    pendingAngularVelocity_ = velocity;
    return;
  }
  if (kinematic_) return;
  body_->setAngularVelocity(ToBt(velocity) * body_->getAngularFactor());
  body_->activate(true);
  Queue();
}
bool RigidBody::IsSleeping() const { return body_ && !body_->isActive(); }
void RigidBody::WakeUp() {
  if (!body_) return;
  body_->activate(true);
  Queue();
}

BodyRequests* RigidBody::Requests() {
  // The pointer leads into a vector element, so use it at once: adding or removing bodies may move
  // the records.
  if (!world_) return nullptr;
  auto& slot = world_->bodies_[index_];
  slot.queued = true;
  return &slot.requests;
}

void RigidBody::MovePosition(const Vec3& worldPosition) {
  // A later move in the same interval replaces the earlier one, whereas forces add up.
  if (BodyRequests* r = Requests()) r->movePosition = worldPosition;
}
void RigidBody::MoveRotation(const Quat& worldRotation) {
  if (BodyRequests* r = Requests()) r->moveRotation = glm::normalize(worldRotation);
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
  BodyRequests* r = Requests();
  if (!r) return;
  switch (mode) {
    case ForceMode::Force: r->force += force; break;
    // Mass is multiplied in at the time of the call: 3 m/s^2 on 2 kg adds 6 N, and a later SetMass
    // does not rescale it.
    case ForceMode::Acceleration: r->force += force * mass_; break;
    case ForceMode::Impulse: r->impulse += force; break;
    case ForceMode::VelocityChange: r->impulse += force * mass_; break;
  }
}

void RigidBody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  AddForce(force, mode);
  // The lever arm turns the force into a torque through the body's inertia, whatever the mode.
  const bool once = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
  const bool massless = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
  Vec3 f = massless ? force * mass_ : force;
  // For 2 kg, a VelocityChange of (0, 0, 3) applied 1 m along X from the body gives f = (0, 0, 6)
  // and a torque impulse of (0, -6, 0).
  AddTorque(glm::cross(worldPoint - Position(), f), once ? ForceMode::Impulse : ForceMode::Force);
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
  BodyRequests* r = Requests();
  if (!r) return;
  switch (mode) {
    case ForceMode::Force: r->torque += torque; break;
    case ForceMode::Impulse: r->torqueImpulse += torque; break;
    // This bypasses inertia and becomes a speed change over one fixed step: 10 rad/s^2 adds 0.2
    // rad/s.
    case ForceMode::Acceleration: r->angularDelta += torque * PhysicsWorld::kStepSeconds; break;
    case ForceMode::VelocityChange: r->angularDelta += torque; break;
  }
}

}  // namespace engine
