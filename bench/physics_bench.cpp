// One physics step with 1000 bodies: boxes dropped in a grid onto a ground plane.
// "Falling" steps while they fall and collide; "Resting" steps once they have settled
// (most asleep), the steady state of a level.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "bench/paired_timing.h"
#include "bench/raw_bullet_world.h"

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

using namespace engine;

namespace {

struct Pile {
  std::vector<SceneObject*> objects;
  Pile(int count, bool withTriggers) {
    SceneObject* ground = SceneObject::Create("Ground");
    ground->transform().SetPosition(Vec3(0, -0.5f, 0));
    ground->AddComponent<BoxCollider>().SetSize(Vec3(200, 1, 200));
    objects.push_back(ground);
    for (int i = 0; i < count; ++i) {
      SceneObject* o = SceneObject::Create("Box");
      int x = i % 10, z = (i / 10) % 10, y = i / 100;
      o->transform().SetPosition(Vec3(x * 1.5f - 7.0f, 0.5f + y * 1.2f, z * 1.5f - 7.0f));
      o->AddComponent<BoxCollider>();
      o->AddComponent<RigidBody>();
      objects.push_back(o);
    }
    if (withTriggers)
      for (int i = 0; i < 50; ++i) {
        SceneObject* t = SceneObject::Create("Zone");
        t->transform().SetPosition(Vec3((i % 10) * 1.5f - 7.0f, 0.5f, (i / 10) * 3.0f - 7.0f));
        auto& c = t->AddComponent<BoxCollider>();
        c.SetIsTrigger(true);
        c.SetSize(Vec3(1.4f, 2.0f, 1.4f));
        objects.push_back(t);
      }
  }
  ~Pile() {
    for (SceneObject* o : objects) DestroyImmediate(o);
  }
};

// The floor: the same scene in a bare Bullet world set up as the engine's (default collision
// configuration, dynamic AABB tree finding new pairs once per step, sequential impulse solver, one
// 0.02 s step per call, sleeping bodies keep their bounds, static objects at rest as Bullet puts
// its static bodies).
struct RawPile {
  bench::RawBulletWorld bullet;
  btDiscreteDynamicsWorld& world = bullet.world;
  btBoxShape groundShape{btVector3(100, 0.5f, 100)};
  btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
  btBoxShape zoneShape{btVector3(0.7f, 1.0f, 0.7f)};
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btDefaultMotionState>> motions;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  RawPile(int count, bool withTriggers) {
    AddStatic(&groundShape, btVector3(0, -0.5f, 0), false);
    btVector3 inertia;
    boxShape.calculateLocalInertia(1.0f, inertia);
    for (int i = 0; i < count; ++i) {
      int x = i % 10, z = (i / 10) % 10, y = i / 100;
      btTransform at(btQuaternion::getIdentity(), btVector3(x * 1.5f - 7.0f, 0.5f + y * 1.2f, z * 1.5f - 7.0f));
      motions.push_back(std::make_unique<btDefaultMotionState>(at));
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, motions.back().get(), &boxShape, inertia);
      info.m_angularDamping = 0.05f;
      bodies.push_back(std::make_unique<btRigidBody>(info));
      world.addRigidBody(bodies.back().get());
    }
    if (withTriggers)
      for (int i = 0; i < 50; ++i)
        AddStatic(&zoneShape, btVector3((i % 10) * 1.5f - 7.0f, 0.5f, (i / 10) * 3.0f - 7.0f), true);
  }
  void AddStatic(btCollisionShape* shape, const btVector3& at, bool trigger) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    if (trigger) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    world.addCollisionObject(o.get());
    o->setActivationState(ISLAND_SLEEPING);
    statics.push_back(std::move(o));
  }
  void Step() { world.stepSimulation(0.02f, 0); }
  ~RawPile() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
  }
};

void BM_PhysicsStep_1000Falling(benchmark::State& state) {
  Application app;
  PhysicsWorld& world = PhysicsWorld::Get();
  bench::PairedTiming timing;
  for (auto _ : state) {
    state.PauseTiming();
    auto pile = std::make_unique<Pile>(1000, false);
    auto raw = std::make_unique<RawPile>(1000, false);
    world.Step();  // shapes built; the first contacts made
    raw->Step();
    state.ResumeTiming();
    timing.Run(
        [&] {
          for (int i = 0; i < 25; ++i) world.Step();
        },
        [&] {
          for (int i = 0; i < 25; ++i) raw->Step();
        });
    state.PauseTiming();
    pile.reset();
    raw.reset();
    state.ResumeTiming();
  }
  timing.Report(state, 25);
}
BENCHMARK(BM_PhysicsStep_1000Falling)->Unit(benchmark::kMillisecond);

void BM_PhysicsStep_1000Resting(benchmark::State& state) {
  Application app;
  PhysicsWorld& world = PhysicsWorld::Get();
  const bool triggers = state.range(0) != 0;
  Pile pile(1000, triggers);
  RawPile raw(1000, triggers);
  for (int i = 0; i < 400; ++i) {  // settle
    world.Step();
    raw.Step();
  }
  bench::PairedTiming timing;
  for (auto _ : state) timing.Run([&] { world.Step(); }, [&] { raw.Step(); });
  timing.Report(state, 1);
  state.counters["overlaps"] = double(world.OverlapCount());
}
BENCHMARK(BM_PhysicsStep_1000Resting)->Arg(0)->Arg(1)->ArgName("triggers50")->Unit(benchmark::kMicrosecond);

// Every body awake and moving (no sleeping): the worst steady case.
void BM_PhysicsStep_1000Awake(benchmark::State& state) {
  Application app;
  PhysicsWorld& world = PhysicsWorld::Get();
  Pile pile(1000, false);
  RawPile raw(1000, false);
  std::vector<RigidBody*> bodies;
  for (SceneObject* o : pile.objects)
    if (auto* rb = o->GetComponent<RigidBody>()) bodies.push_back(rb);
  for (int i = 0; i < 400; ++i) {
    world.Step();
    raw.Step();
  }
  int n = 0;
  bench::PairedTiming timing;
  for (auto _ : state) {
    ++n;
    const float push = (n & 1) ? 2.0f : -2.0f;
    timing.Run(
        [&] {
          for (RigidBody* rb : bodies) rb->AddForce(Vec3(push, 0, 0));
          world.Step();
        },
        [&] {
          for (auto& rb : raw.bodies) {
            rb->applyCentralForce(btVector3(push, 0, 0));
            rb->activate(true);
          }
          raw.Step();
        });
  }
  timing.Report(state, 1);
}
BENCHMARK(BM_PhysicsStep_1000Awake)->Unit(benchmark::kMicrosecond);

}  // namespace
