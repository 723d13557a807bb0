// One physics step with 1000 bodies: boxes dropped in a grid onto a ground plane.
// "Falling" steps while they fall and collide; "Resting" steps once they have settled
// (most asleep), the steady state of a level.
#include <benchmark/benchmark.h>

#include <vector>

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

void BM_PhysicsStep_1000Falling(benchmark::State& state) {
  Application app;
  PhysicsWorld& world = PhysicsWorld::Get();
  for (auto _ : state) {
    state.PauseTiming();
    auto pile = std::make_unique<Pile>(1000, false);
    world.Step();  // shapes built; the first contacts made
    state.ResumeTiming();
    for (int i = 0; i < 25; ++i) world.Step();
    state.PauseTiming();
    pile.reset();
    state.ResumeTiming();
  }
  state.counters["steps"] = benchmark::Counter(25.0 * state.iterations());
  state.counters["step_ms"] = benchmark::Counter(25.0 * state.iterations(), benchmark::Counter::kIsRate |
                                                                                 benchmark::Counter::kInvert);
}
BENCHMARK(BM_PhysicsStep_1000Falling)->Unit(benchmark::kMillisecond);

void BM_PhysicsStep_1000Resting(benchmark::State& state) {
  Application app;
  PhysicsWorld& world = PhysicsWorld::Get();
  Pile pile(1000, state.range(0) != 0);
  for (int i = 0; i < 400; ++i) world.Step();  // settle
  for (auto _ : state) world.Step();
  state.counters["overlaps"] = double(world.OverlapCount());
}
BENCHMARK(BM_PhysicsStep_1000Resting)->Arg(0)->Arg(1)->ArgName("triggers50")->Unit(benchmark::kMicrosecond);

// Every body awake and moving (no sleeping): the worst steady case.
void BM_PhysicsStep_1000Awake(benchmark::State& state) {
  Application app;
  PhysicsWorld& world = PhysicsWorld::Get();
  Pile pile(1000, false);
  std::vector<RigidBody*> bodies;
  for (SceneObject* o : pile.objects)
    if (auto* rb = o->GetComponent<RigidBody>()) bodies.push_back(rb);
  for (int i = 0; i < 400; ++i) world.Step();
  int n = 0;
  for (auto _ : state) {
    ++n;
    for (RigidBody* rb : bodies) rb->AddForce(Vec3((n & 1) ? 2.0f : -2.0f, 0, 0));
    world.Step();
  }
}
BENCHMARK(BM_PhysicsStep_1000Awake)->Unit(benchmark::kMicrosecond);

}  // namespace
