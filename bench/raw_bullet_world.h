#pragma once
// A bare Bullet world set up as the engine's physics world is (default collision configuration
// with the engine's closed-form algorithms for spheres and capsules against boxes, dynamic AABB
// tree finding new pairs once per step, sequential impulse solver, gravity, sleeping bodies
// keeping their bounds): the raw floor the physics benchmarks take turns with. One place, so
// a floor cannot drift from the engine's settings in one benchmark and not another.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/collision_setup.h"

namespace bench {

struct RawBulletWorld {
  btDefaultCollisionConfiguration config;
  engine::BoxContactAlgorithms boxContacts{config};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  RawBulletWorld() {
    boxContacts.RegisterWith(dispatcher);
    broadphase.m_deferedcollide = true;
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
  }
  RawBulletWorld(const RawBulletWorld&) = delete;
  RawBulletWorld& operator=(const RawBulletWorld&) = delete;
};

}  // namespace bench
