// One physics step with 1000 bodies: boxes dropped in a grid onto a ground plane.
// "Falling" steps while they fall and collide; "Resting" steps once they have settled
// (most asleep), the steady state of a level. "Chasing": 1000 bodies shaped like the game's
// victims pushed after a moving trigger every step, the physics half of a chasing crowd.
// "SmallLevel": the handful of bodies and colliders of the first level, where what a step costs
// whatever the scene's size is most of the bill.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/paired_timing.h"
#include "bench/raw_chase_crowd.h"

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

// ---- a chasing crowd -----------------------------------------------------------------

// The push of one chaser at `at` facing `up` after the runner at `runner`: a force toward it and
// a torque turning it, the same numbers for the engine's bodies and the raw ones.
struct Push {
  Vec3 force;
  Vec3 torque;
};
Push ChasePush(const Vec3& at, const Vec3& runner, float sideways) {
  const Vec3 to = runner - at;
  Push p;
  p.force = Vec3((runner.x + sideways - at.x) * 10.0f, 0.0f, std::sqrt(to.x * to.x + to.z * to.z) * 0.7f + 16.5f);
  p.torque = Vec3(0.0f, std::atan2(to.x, to.z) * 0.5f, 0.0f);
  return p;
}
Vec3 RunnerAt(int step) { return Vec3(0.0f, 1.0f, 40.0f + 0.05f * static_cast<float>(step)); }
Vec3 ChaserStart(int i) { return Vec3((i % 5) * 0.8f - 1.6f, 0.0f, 35.0f - (i / 5) * 2.0f); }
float ChaserSideways(int i) { return ((i * 37) % 11 - 5) * 0.05f; }

// A chaser's body and colliders as the victims' template gives them: a dynamic body (mass 2, drag,
// y and tilt frozen, no gravity), a foot sphere above its origin and a trigger box around the
// figure, both in `group` with a mask that leaves the group out.
RigidBody& AddChaserParts(SceneObject& o, uint32_t group) {
  auto& body = o.AddComponent<RigidBody>();
  body.SetMass(2.0f);
  body.SetDrag(3.4f);
  body.SetAngularDrag(6.0f);
  body.SetUseGravity(false);
  body.SetConstraints(RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotationX |
                      RigidBodyConstraints::FreezeRotationZ);
  auto& foot = o.AddComponent<SphereCollider>();
  foot.SetRadius(0.12f);
  foot.SetCenter(Vec3(0, 0.14f, 0));
  auto& volume = o.AddComponent<BoxCollider>();
  volume.SetIsTrigger(true);
  volume.SetSize(Vec3(0.9f, 1.6f, 0.8f));
  volume.SetCenter(Vec3(0, 1.0f, 0));
  for (Collider* c : {static_cast<Collider*>(&foot), static_cast<Collider*>(&volume)}) {
    c->SetCollisionGroup(group);
    c->SetCollisionMask(~group);
  }
  return body;
}

// As the victims' template builds them: a dynamic body (mass 2, drag, y and tilt frozen, no
// gravity), a foot sphere above its origin and a trigger box around the figure, both in a group
// whose mask leaves the group out; a model below the body that follows it. The runner: a
// kinematic body with a trigger capsule, moved ahead each step. The floor: a static box.
struct Crowd {
  std::vector<SceneObject*> objects;
  std::vector<RigidBody*> chasers;
  RigidBody* runner = nullptr;
  static constexpr uint32_t kGroup = 2;

  explicit Crowd(int count) {
    SceneObject* floor = SceneObject::Create("Floor");
    floor->transform().SetPosition(Vec3(0, -0.5f, 0));
    floor->AddComponent<BoxCollider>().SetSize(Vec3(400, 1, 4000));
    objects.push_back(floor);
    SceneObject* r = SceneObject::Create("Runner");
    r->transform().SetPosition(RunnerAt(0));
    runner = &r->AddComponent<RigidBody>();
    runner->SetIsKinematic(true);
    runner->SetUseGravity(false);
    r->AddComponent<CapsuleCollider>().SetIsTrigger(true);
    objects.push_back(r);
    for (int i = 0; i < count; ++i) {
      SceneObject* o = SceneObject::Create("Chaser");
      o->transform().SetPositionAndRotation(ChaserStart(i), glm::angleAxis(3.14159265f, Vec3(0, 1, 0)));
      auto& body = AddChaserParts(*o, kGroup);
      SceneObject* model = SceneObject::Create("Model", &o->transform());
      model->transform().SetLocalPosition(Vec3(0, 1, 0));
      objects.push_back(o);
      chasers.push_back(&body);
    }
  }
  void Step(PhysicsWorld& world, int step) {
    const Vec3 at = RunnerAt(step);
    runner->MovePosition(at);
    for (size_t i = 0; i < chasers.size(); ++i) {
      const Push p = ChasePush(chasers[i]->Position(), at, ChaserSideways(static_cast<int>(i)));
      chasers[i]->AddForce(p.force);
      chasers[i]->AddTorque(p.torque);
    }
    world.Step();
  }
  ~Crowd() {
    for (SceneObject* o : objects) DestroyImmediate(o);
  }
};

// The same crowd in a bare Bullet world set up as the engine's, pushed the same way; after the
// step the trigger contacts read back and each chaser's pose read out, as a game would.
struct RawCrowd {
  bench::RawChaseCrowd crowd;
  std::vector<btTransform> poses;
  int overlaps = 0;

  explicit RawCrowd(int count) : crowd(count) { poses.resize(crowd.bodies.size()); }
  void Step(int step) {
    const Vec3 at = RunnerAt(step);
    crowd.PlaceRunner(btVector3(at.x, at.y, at.z));
    for (size_t i = 0; i < crowd.bodies.size(); ++i) {
      btRigidBody& b = *crowd.bodies[i];
      const btVector3& o = b.getWorldTransform().getOrigin();
      const Push p = ChasePush(Vec3(o.x(), o.y(), o.z()), at, ChaserSideways(static_cast<int>(i)));
      b.applyCentralForce(btVector3(p.force.x, p.force.y, p.force.z));
      const btVector3 dw = b.getInvInertiaTensorWorld() * btVector3(p.torque.x, p.torque.y, p.torque.z) * 0.02f;
      b.setAngularVelocity((b.getAngularVelocity() + dw) * b.getAngularFactor());
      b.activate(true);
      crowd.PlaceVolume(i);
    }
    crowd.Step();
    overlaps = crowd.TriggerOverlaps();
    for (size_t i = 0; i < crowd.bodies.size(); ++i) poses[i] = crowd.bodies[i]->getWorldTransform();
  }
};

// The engine's step of the crowd (requests mirrored, Bullet's step, triggers, poses written back
// to the transforms) against the raw world's, taking turns; ratio = engine / raw Bullet.
void BM_PhysicsStep_1000Chasing(benchmark::State& state) {
  Application app;
  PhysicsWorld& world = PhysicsWorld::Get();
  Crowd crowd(1000);
  RawCrowd raw(1000);
  int step = 0;
  for (; step < 5; ++step) {
    crowd.Step(world, step);
    raw.Step(step);
  }
  bench::PairedTiming timing;
  for (auto _ : state) {
    timing.Run([&] { crowd.Step(world, step); }, [&] { raw.Step(step); });
    ++step;
  }
  timing.Report(state, 1);
  state.counters["overlaps"] = double(world.OverlapCount());
  state.counters["raw_overlaps"] = raw.overlaps;
}
BENCHMARK(BM_PhysicsStep_1000Chasing)->Unit(benchmark::kMillisecond)->Iterations(300);

// ---- a small level ---------------------------------------------------------------------

// The first level's physics as it stands while the runner runs: the ground and the road, the
// runner (a kinematic body with a trigger capsule, moved ahead and sideways every step), three
// victims (one chasing with forces, two waiting and moved in place as the waiting movement does),
// three trap volumes, a saw volume that turns every step, a zipline volume and the finish volume.
struct SmallLevelLayout {
  struct Volume {
    Vec3 at, center, halfExtents;
  };
  static constexpr Volume kGround{Vec3(0, 0, 60), Vec3(0, -0.5f, 0), Vec3(30, 0.5f, 110)};
  static constexpr Volume kRoad{Vec3(0, 0, 0), Vec3(0, -0.5f, 32), Vec3(4.5f, 0.5f, 47)};
  static constexpr Volume kTriggers[] = {
      {Vec3(1.3f, 0, 16.5f), Vec3(0, 1, 0), Vec3(1, 1, 0.8f)},     // traps
      {Vec3(-1.3f, 0, 28.5f), Vec3(0, 1, 0), Vec3(1, 1, 0.8f)},
      {Vec3(1.3f, 0, 40.5f), Vec3(0, 1, 0), Vec3(1, 1, 0.8f)},
      {Vec3(0, 0, 50), Vec3(0, 1.5f, 5), Vec3(0.7f, 1.5f, 5)},      // zipline
      {Vec3(0, 0, 64), Vec3(0, 1.5f, 0), Vec3(3, 1.5f, 0.5f)},      // finish
  };
  static constexpr Volume kSaw{Vec3(-1.45f, 0.75f, 46), Vec3(0), Vec3(0.5f, 0.5f, 0.2f)};
  static constexpr Vec3 kVictims[] = {Vec3(0.9f, 0, 12), Vec3(-0.9f, 0, 22), Vec3(0.8f, 0, 34)};
  static constexpr float kRunnerRadius = 0.3f, kRunnerHeight = 1.8f;
  // As in the levels' content: the ground and the road are in a group of their own, which the
  // runner's volume leaves out of its mask (it stands exactly on them and nothing listens).
  static constexpr uint32_t kGroundGroup = 4;
  static constexpr int kLap = 1000;  // steps before the runner starts over
  static Vec3 RunnerAt(int step) {
    const float t = static_cast<float>(step % kLap);
    return Vec3(std::sin(t * 0.05f) * 1.5f, 0.0f, 8.0f + 0.05f * t);
  }
  static Quat SawRotation(int step) { return glm::angleAxis(0.08f * static_cast<float>(step), Vec3(0, 0, 1)); }
};

struct SmallLevel {
  using L = SmallLevelLayout;
  std::vector<SceneObject*> objects;
  RigidBody* runner = nullptr;
  RigidBody* chaser = nullptr;
  std::vector<RigidBody*> waiting;
  SceneObject* saw = nullptr;

  SceneObject* Volume(const char* name, const L::Volume& v, bool trigger) {
    SceneObject* o = SceneObject::Create(name);
    o->transform().SetPosition(v.at);
    auto& box = o->AddComponent<BoxCollider>();
    box.SetSize(v.halfExtents * 2.0f);
    box.SetCenter(v.center);
    box.SetIsTrigger(trigger);
    if (!trigger) box.SetCollisionGroup(L::kGroundGroup);
    objects.push_back(o);
    return o;
  }
  SmallLevel() {
    Volume("Ground", L::kGround, false);
    Volume("Road", L::kRoad, false);
    SceneObject* r = SceneObject::Create("Runner");
    r->transform().SetPosition(L::RunnerAt(0));
    runner = &r->AddComponent<RigidBody>();
    runner->SetIsKinematic(true);
    runner->SetUseGravity(false);
    auto& capsule = r->AddComponent<CapsuleCollider>();
    capsule.SetRadius(L::kRunnerRadius);
    capsule.SetHeight(L::kRunnerHeight);
    capsule.SetCenter(Vec3(0, L::kRunnerHeight * 0.5f, 0));
    capsule.SetIsTrigger(true);
    capsule.SetCollisionMask(~L::kGroundGroup);
    objects.push_back(r);
    for (size_t i = 0; i < std::size(L::kVictims); ++i) {
      SceneObject* v = SceneObject::Create("Victim");
      v->transform().SetPositionAndRotation(L::kVictims[i], glm::angleAxis(3.14159265f, Vec3(0, 1, 0)));
      auto& body = AddChaserParts(*v, Crowd::kGroup);
      body.SetIsKinematic(i != 0);
      objects.push_back(v);
      (i == 0 ? chaser : waiting.emplace_back()) = &body;
    }
    for (const L::Volume& t : L::kTriggers) Volume("Volume", t, true);
    saw = Volume("Saw", L::kSaw, true);
  }
  void Step(PhysicsWorld& world, int step) {
    const Vec3 at = L::RunnerAt(step);
    runner->MovePosition(at);
    const Push p = ChasePush(chaser->Position(), at, 0.1f);
    chaser->AddForce(p.force);
    chaser->AddTorque(p.torque);
    for (RigidBody* w : waiting) w->MovePosition(w->Position());
    saw->transform().SetRotation(L::SawRotation(step));
    world.Step();
  }
  ~SmallLevel() {
    for (SceneObject* o : objects) DestroyImmediate(o);
  }
};

// The same level in a bare Bullet world set up as the engine's, as a hand-written game would
// build it: the runner a kinematic trigger object carrying its capsule, the victims bodies with a
// trigger box each placed at its body every step (the waiting ones kinematic, set in place every
// step), the volumes static trigger objects at rest but the turning saw, awake; after the step
// the trigger contacts read back and the bodies' poses read out.
struct RawSmallLevel {
  using L = SmallLevelLayout;
  bench::RawBulletWorld bullet;
  btDiscreteDynamicsWorld& world = bullet.world;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  btCompoundShape victimShape;
  btSphereShape footShape{0.12f};
  btBoxShape volumeShape{btVector3(0.45f, 0.8f, 0.4f)};
  btCapsuleShape runnerShape{L::kRunnerRadius, L::kRunnerHeight - 2.0f * L::kRunnerRadius};
  btCollisionObject runner;
  std::vector<std::unique_ptr<btRigidBody>> victims;
  std::vector<std::unique_ptr<btCollisionObject>> volumes;
  btCollisionObject* saw = nullptr;
  std::vector<btTransform> poses;
  int overlaps = 0;

  // The ground and road: static, and a group of their own the runner leaves out.
  static constexpr int kGround = int(L::kGroundGroup << 5);
  static btVector3 Bt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
  btCollisionObject* Volume(const L::Volume& v, bool trigger) {
    shapes.push_back(std::make_unique<btBoxShape>(Bt(v.halfExtents)));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(v.at + v.center)));
    if (trigger) {
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addCollisionObject(o.get());
    } else {
      world.addCollisionObject(o.get(), kGround, btBroadphaseProxy::AllFilter & ~btBroadphaseProxy::StaticFilter);
    }
    o->setActivationState(ISLAND_SLEEPING);
    statics.push_back(std::move(o));
    return statics.back().get();
  }
  RawSmallLevel() {
    Volume(L::kGround, false);
    Volume(L::kRoad, false);
    runner.setCollisionShape(&runnerShape);
    runner.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    runner.setActivationState(DISABLE_DEACTIVATION);
    PlaceRunner(0);
    world.addCollisionObject(&runner, btBroadphaseProxy::KinematicFilter, btBroadphaseProxy::AllFilter & ~kGround);
    victimShape.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.14f, 0)), &footShape);
    btVector3 inertia;
    victimShape.calculateLocalInertia(2.0f, inertia);
    for (size_t i = 0; i < std::size(L::kVictims); ++i) {
      const bool kinematic = i != 0;
      btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.0f : 2.0f, nullptr, &victimShape,
                                                    kinematic ? btVector3(0, 0, 0) : inertia);
      info.m_startWorldTransform = btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_PI), Bt(L::kVictims[i]));
      info.m_linearDamping = bench::RawChaseCrowd::Damping(3.4f);
      info.m_angularDamping = bench::RawChaseCrowd::Damping(6.0f);
      auto body = std::make_unique<btRigidBody>(info);
      body->setFlags(BT_DISABLE_WORLD_GRAVITY);
      body->setLinearFactor(btVector3(1, 0, 1));
      body->setAngularFactor(btVector3(0, 1, 0));
      if (kinematic) {
        body->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
      }
      world.addRigidBody(body.get(), Crowd::kGroup << 5, btBroadphaseProxy::AllFilter & ~(Crowd::kGroup << 5));
      body->setGravity(btVector3(0, 0, 0));
      auto volume = std::make_unique<btCollisionObject>();
      volume->setCollisionShape(&volumeShape);
      volume->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      volume->setWorldTransform(body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), btVector3(0, 1, 0)));
      world.addCollisionObject(volume.get(), Crowd::kGroup << 5, btBroadphaseProxy::AllFilter & ~(Crowd::kGroup << 5));
      victims.push_back(std::move(body));
      volumes.push_back(std::move(volume));
    }
    for (const L::Volume& t : L::kTriggers) Volume(t, true);
    saw = Volume(L::kSaw, true);
    saw->setActivationState(ACTIVE_TAG);  // it turns every step
    poses.resize(victims.size() + 1);
  }
  void PlaceRunner(int step) {
    const Vec3 at = L::RunnerAt(step);
    runner.setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(at + Vec3(0, L::kRunnerHeight * 0.5f, 0))));
  }
  void Step(int step) {
    PlaceRunner(step);
    const Vec3 at = L::RunnerAt(step);
    btRigidBody& chaser = *victims[0];
    const btVector3& o = chaser.getWorldTransform().getOrigin();
    const Push p = ChasePush(Vec3(o.x(), o.y(), o.z()), at, 0.1f);
    chaser.applyCentralForce(Bt(p.force));
    const btVector3 dw = chaser.getInvInertiaTensorWorld() * Bt(p.torque) * 0.02f;
    chaser.setAngularVelocity((chaser.getAngularVelocity() + dw) * chaser.getAngularFactor());
    chaser.activate(true);
    for (size_t i = 1; i < victims.size(); ++i) victims[i]->setWorldTransform(victims[i]->getWorldTransform());
    for (size_t i = 0; i < victims.size(); ++i)
      volumes[i]->setWorldTransform(victims[i]->getWorldTransform() * btTransform(btQuaternion::getIdentity(), btVector3(0, 1, 0)));
    const Quat q = L::SawRotation(step);
    saw->setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(L::kSaw.at)));
    world.stepSimulation(0.02f, 0);
    overlaps = bench::CountTriggerOverlaps(bullet.dispatcher);
    for (size_t i = 0; i < victims.size(); ++i) poses[i] = victims[i]->getWorldTransform();
    poses.back() = runner.getWorldTransform();
  }
  ~RawSmallLevel() {
    for (auto& v : victims) world.removeRigidBody(v.get());
    for (auto& v : volumes) world.removeCollisionObject(v.get());
    for (auto& o : statics) world.removeCollisionObject(o.get());
    world.removeCollisionObject(&runner);
  }
};

// Ten steps of the engine's world against ten of the raw one, taking turns; per step.
void BM_PhysicsStep_SmallLevel(benchmark::State& state) {
  Application app;
  PhysicsWorld& world = PhysicsWorld::Get();
  SmallLevel level;
  RawSmallLevel raw;
  constexpr int kSteps = 10;
  int step = 0, rawStep = 0;
  for (int i = 0; i < 5; ++i) {
    level.Step(world, step++);
    raw.Step(rawStep++);
  }
  bench::PairedTiming timing;
  for (auto _ : state)
    timing.Run(
        [&] {
          for (int i = 0; i < kSteps; ++i) level.Step(world, step++);
        },
        [&] {
          for (int i = 0; i < kSteps; ++i) raw.Step(rawStep++);
        });
  timing.Report(state, kSteps);
  state.counters["overlaps"] = double(world.OverlapCount());
  state.counters["raw_overlaps"] = raw.overlaps;
}
BENCHMARK(BM_PhysicsStep_SmallLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
