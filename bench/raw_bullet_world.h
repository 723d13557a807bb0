#pragma once
// A bare Bullet world set up as the engine's physics world is (default collision configuration,
// dynamic AABB tree finding new pairs once per step, sequential impulse solver, gravity, sleeping
// bodies keeping their bounds): the raw floor the physics benchmarks take turns with. One place, so
// a floor cannot drift from the engine's settings in one benchmark and not another.
#include <btBulletDynamicsCommon.h>

namespace bench {

struct RawBulletWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  RawBulletWorld() {
    broadphase.m_deferedcollide = true;
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
  }
  RawBulletWorld(const RawBulletWorld&) = delete;
  RawBulletWorld& operator=(const RawBulletWorld&) = delete;
};

}  // namespace bench
