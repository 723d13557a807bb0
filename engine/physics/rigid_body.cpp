#include "engine/physics/rigid_body.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_world.h"

namespace engine {
using namespace physics_detail;

RigidBody::RigidBody() { proxy_.body = this; }
RigidBody::~RigidBody() {
  if (registered_)
    if (auto* w = PhysicsWorld::Instance()) w->Forget(*this);
}

void RigidBody::OnEnable() { PhysicsWorld::Get().AddBody(*this); }
void RigidBody::OnDisable() {
  if (auto* w = PhysicsWorld::Instance()) w->RemoveBody(*this);
}

void RigidBody::ClearRequests() {
  movePosition_.reset();
  moveRotation_.reset();
  force_ = impulse_ = torque_ = torqueImpulse_ = angularDelta_ = Vec3(0.0f);
}

void RigidBody::Queue() {
  if (world_) world_->bodies_[index_].queued = true;
}

void RigidBody::SetMass(float kg) {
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
  body_->setLinearVelocity(ToBt(velocity) * body_->getLinearFactor());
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

void RigidBody::MovePosition(const Vec3& worldPosition) {
  movePosition_ = worldPosition;
  Queue();
}
void RigidBody::MoveRotation(const Quat& worldRotation) {
  moveRotation_ = glm::normalize(worldRotation);
  Queue();
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Acceleration: force_ += force * mass_; break;
    case ForceMode::Impulse: impulse_ += force; break;
    case ForceMode::VelocityChange: impulse_ += force * mass_; break;
  }
  Queue();
}

void RigidBody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
  AddForce(force, mode);
  // The lever arm turns the force into a torque through the body's inertia, whatever the mode.
  const bool once = mode == ForceMode::Impulse || mode == ForceMode::VelocityChange;
  const bool massless = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
  Vec3 f = massless ? force * mass_ : force;
  AddTorque(glm::cross(worldPoint - Position(), f), once ? ForceMode::Impulse : ForceMode::Force);
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Impulse: torqueImpulse_ += torque; break;
    case ForceMode::Acceleration: angularDelta_ += torque * PhysicsWorld::kStepSeconds; break;
    case ForceMode::VelocityChange: angularDelta_ += torque; break;
  }
  Queue();
}

}  // namespace engine
