#pragma once
// The chasing crowd's floor in a bare Bullet world set up as the engine's: per chaser a dynamic
// body (mass 2, the foot sphere offset in a compound, y frozen, upright, drag as the engine turns
// it into Bullet's damping), a trigger box that follows it, chasers filtered out of each other's
// pairs; the runner a kinematic trigger capsule; the floor a static box at rest. One shared foot
// compound and one shared trigger box serve every chaser: a hand-written scene needs no more. The
// physics and the whole-frame chase benchmarks push it each in their own way; the scene is one.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/raw_bullet_world.h"

namespace bench {

// What a game reads back of the triggers after a step: the pairs with a side that has no
// contact response and a contact point inside.
inline int CountTriggerOverlaps(btCollisionDispatcher& dispatcher) {
  int overlaps = 0;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (!m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse())
      for (int j = 0; j < m->getNumContacts(); ++j)
        if (m->getContactPoint(j).getDistance() < 0) {
          ++overlaps;
          break;
        }
  }
  return overlaps;
}

struct RawChaseCrowd {
  static constexpr int kGroup = 64;  // a free group bit (Bullet's own use the low ones)
  RawBulletWorld bullet;
  btDiscreteDynamicsWorld& world = bullet.world;
  btBoxShape floorShape{btVector3(200, 0.5f, 2000)};
  btSphereShape footShape{0.12f};
  btCompoundShape chaserShape;
  btBoxShape volumeShape{btVector3(0.45f, 0.8f, 0.4f)};
  btCapsuleShape runnerShape{0.5f, 1.0f};
  btCollisionObject floor;
  btCollisionObject runner;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btCollisionObject>> volumes;

  // Bullet's damping for a drag, as the engine's physics world computes it.
  static float Damping(float drag) {
    const double dt = 0.02;
    return static_cast<float>(1.0 - std::pow(1.0 + drag * dt, -1.0 / dt));
  }
  // Chasers along the road in five lanes, a row every 2 units, behind the runner at (0, 1, 40).
  static btVector3 ChaserStart(int i) { return btVector3((i % 5) * 0.8f - 1.6f, 0, 35.0f - (i / 5) * 2.0f); }
  static btVector3 RunnerStart() { return btVector3(0, 1, 40); }

  explicit RawChaseCrowd(int count) {
    floor.setCollisionShape(&floorShape);
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world.addCollisionObject(&floor);
    floor.setActivationState(ISLAND_SLEEPING);
    runner.setCollisionShape(&runnerShape);
    runner.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    runner.setActivationState(DISABLE_DEACTIVATION);
    PlaceRunner(RunnerStart());
    world.addCollisionObject(&runner, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter);
    chaserShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.14f, 0)), &footShape);
    btVector3 inertia;
    chaserShape.calculateLocalInertia(2.0f, inertia);
    const btQuaternion facing(btVector3(0, 1, 0), SIMD_PI);
    for (int i = 0; i < count; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(2.0f, nullptr, &chaserShape, inertia);
      info.m_startWorldTransform = btTransform(facing, ChaserStart(i));
      info.m_linearDamping = Damping(3.4f);
      info.m_angularDamping = Damping(6.0f);
      auto body = std::make_unique<btRigidBody>(info);
      body->setFlags(BT_DISABLE_WORLD_GRAVITY);
      body->setLinearFactor(btVector3(1, 0, 1));
      body->setAngularFactor(btVector3(0, 1, 0));
      world.addRigidBody(body.get(), kGroup, btBroadphaseProxy::AllFilter & ~kGroup);
      body->setGravity(btVector3(0, 0, 0));
      auto volume = std::make_unique<btCollisionObject>();
      volume->setCollisionShape(&volumeShape);
      volume->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addCollisionObject(volume.get(), kGroup, btBroadphaseProxy::AllFilter & ~kGroup);
      bodies.push_back(std::move(body));
      volumes.push_back(std::move(volume));
      PlaceVolume(bodies.size() - 1);
    }
  }
  RawChaseCrowd(const RawChaseCrowd&) = delete;
  RawChaseCrowd& operator=(const RawChaseCrowd&) = delete;
  ~RawChaseCrowd() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& v : volumes) world.removeCollisionObject(v.get());
    world.removeCollisionObject(&runner);
    world.removeCollisionObject(&floor);
  }

  void PlaceRunner(const btVector3& at) { runner.setWorldTransform(btTransform(btQuaternion::getIdentity(), at)); }
  // Chaser i's trigger box onto its body (awake: the step updates its bounds).
  void PlaceVolume(size_t i) {
    volumes[i]->setWorldTransform(bodies[i]->getWorldTransform() * btTransform(btQuaternion::getIdentity(), btVector3(0, 1.0f, 0)));
  }
  void Step() { world.stepSimulation(0.02f, 0); }
  int TriggerOverlaps() { return CountTriggerOverlaps(bullet.dispatcher); }
};

}  // namespace bench
