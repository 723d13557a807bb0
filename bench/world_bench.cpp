// The runner world's costs: 1000 victims chasing the runner with physical forces (one frame of
// 0.02 s, which holds exactly one fixed step: the victims' forces, the physics step, their
// animation), the same chase against raw Bullet with the same bodies and forces, and a frame of
// the first level played headless as the game runs it.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>

#include <filesystem>
#include <memory>
#include <vector>

#include "bench/first_level.h"
#include "bench/paired_timing.h"
#include "bench/raw_chase_crowd.h"
#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_manager.h"
#include "engine/engine.h"
#include "engine/io/data_folder.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/render.h"
#include "engine/render/screen.h"
#include "engine/ui/pointer_input.h"
#include "game/framework/events/event_manager.h"
#include "game/framework/events/events.h"
#include "game/framework/services/vorn.h"
#include "game/gameplay/player/base_player_controller.h"
#include "game/gameplay/victims/victim_movement_controller.h"
#include "game/input/input_system.h"
#include "tests/support/game_content_types.h"

namespace {

using engine::Vec3;
using State = vorn::VictimMovementController::VictimMovementState;

// Moves the runner's kinematic body forward each fixed step, as the runner's movement does.
class Forward : public engine::Component {
 public:
  void OnFixedStep() override {
    auto* rb = GetComponent<engine::RigidBody>();
    rb->MovePosition(rb->Position() + Vec3(0, 0, 0.05f));
  }
};


// 1000 victims behind a runner that moves forward on the floor, as in a level; with chasing
// every victim has been robbed and chases the runner with physical forces.
struct ChaseLevel {
  engine::Application app{engine::Application::Options{false, 0.02}};
  std::unique_ptr<engine::render::Platform> platform;
  std::unique_ptr<engine::ContentDatabase> db;
  std::shared_ptr<engine::Prefab> victimTemplate;
  engine::SceneObject* level = nullptr;
  vorn::DefaultPlayerController* player = nullptr;
  std::vector<vorn::VictimMovementController*> victims;

  ChaseLevel() {
    bench::UseDataFolder("beltrunner_bench_chase");
    engine::EngineLog::SetStderrEnabled(false);
    platform = engine::InstallEngine(app, /*headless=*/true);
    testing_support::RegisterGameContentTypes();
    db = std::make_unique<engine::ContentDatabase>(BELTRUNNER_SOURCE_DIR "/content");
    victimTemplate = db->LoadPrefab("prefabs/Victim.prefab");
  }
  explicit ChaseLevel(bool chasing) : ChaseLevel() {
    if (!Load(1000)) return;
    vorn::EventManager::Send(vorn::FirstInputEvent::Create());
    for (auto* m : victims) {
      if (!chasing) continue;
      m->OnBeltStealing(player);
      m->SetCurrentMovementState(State::chasing);
      m->currentMovementInfo = m->chasingMovementInfo;
      m->canMove = true;
    }
    app.RunFrames(5);
  }
  // The level: floor, runner and `count` victims along the road behind it.
  bool Load(int count) {
    if (!victimTemplate) return false;
    level = engine::SceneObject::Create("Level");
    auto* floor = engine::SceneObject::Create("Floor", &level->transform());
    floor->AddComponent<engine::BoxCollider>().SetSize(Vec3(400, 1, 4000));
    floor->transform().SetPosition(Vec3(0, -0.5f, 0));
    auto* runner = engine::SceneObject::Create("Runner", &level->transform());
    runner->transform().SetPosition(Vec3(0, 0, 40));
    auto& body = runner->AddComponent<engine::RigidBody>();
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    auto& volume = runner->AddComponent<engine::CapsuleCollider>();
    volume.SetIsTrigger(true);
    player = &runner->AddComponent<vorn::DefaultPlayerController>();
    runner->AddComponent<Forward>();
    // Along the road behind the runner: five lanes, a row every 2 units.
    victims.clear();
    for (int i = 0; i < count; ++i) {
      const Vec3 at((i % 5) * 0.8f - 1.6f, 0, 35.0f - (i / 5) * 2.0f);
      engine::SceneObject* v = db->Instantiate(*victimTemplate, engine::Placement::At(at, engine::QuatIdentity));
      v->transform().SetParent(&level->transform(), true);
      victims.push_back(v->GetComponent<vorn::VictimMovementController>());
    }
    return true;
  }
  void Unload() {
    if (level) engine::DestroyImmediate(level);
    level = nullptr;
    player = nullptr;
    victims.clear();
  }
  int StillChasing() const {
    int chasing = 0;
    for (auto* m : victims) chasing += m->currentMovementState() == State::chasing;
    return chasing;
  }
  ~ChaseLevel() {
    Unload();
    app.Shutdown();
    platform.reset();
    engine::ShutdownEngine();
  }
};

void BM_ThousandChasingVictims_FixedStep(benchmark::State& state) {
  ChaseLevel chase(state.range(0) != 0);  // chasing/0: the same level with every victim still waiting
  if (!chase.level) {
    state.SkipWithError("no victim template");
    return;
  }
  for (auto _ : state) chase.app.RunFrame();
  state.counters["still_chasing"] = chase.StillChasing();
}
BENCHMARK(BM_ThousandChasingVictims_FixedStep)->Unit(benchmark::kMillisecond)->Iterations(300)->ArgName("chasing")->Arg(0)->Arg(1);

// Loading the chase level (victims made from their template, created, enabled and started by one
// frame) and unloading it again (every victim destroyed with its components). Per victim, so the
// 250- and 1000-victim runs side by side show whether either grows faster than the level.
void BM_ChaseLevel_LoadAndUnload(benchmark::State& state) {
  ChaseLevel chase;
  const int count = static_cast<int>(state.range(0));
  double loadNs = 0, unloadNs = 0;
  auto since = [](std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  };
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (!chase.Load(count)) {
      state.SkipWithError("no victim template");
      return;
    }
    chase.app.RunFrame();
    loadNs += since(t0);
    t0 = std::chrono::steady_clock::now();
    chase.Unload();
    unloadNs += since(t0);
  }
  const double victims = static_cast<double>(count) * static_cast<double>(state.iterations());
  state.counters["load_ns_per_victim"] = loadNs / victims;
  state.counters["unload_ns_per_victim"] = unloadNs / victims;
}
BENCHMARK(BM_ChaseLevel_LoadAndUnload)->Unit(benchmark::kMillisecond)->Iterations(8)->ArgName("victims")->Arg(250)->Arg(1000);

// The floor of the chase: the same bodies and forces in a bare Bullet world set up as the
// engine's (one 0.02 s step per call). Each step applies the chase force and turning torque of the
// victims' movement and reads the trigger overlaps back.
struct RawChase {
  bench::RawChaseCrowd crowd;
  btVector3 runnerAt = bench::RawChaseCrowd::RunnerStart();
  std::vector<float> randomX;
  int overlaps = 0;

  explicit RawChase(int count) : crowd(count) {
    for (int i = 0; i < count; ++i) randomX.push_back(((i * 37) % 11 - 5) * 0.05f);
  }

  void Step() {
    runnerAt += btVector3(0, 0, 0.05f);
    crowd.PlaceRunner(runnerAt);
    const Vec3 p(runnerAt.x(), 0, runnerAt.z());
    for (size_t i = 0; i < crowd.bodies.size(); ++i) {
      btRigidBody& b = *crowd.bodies[i];
      const btTransform& x = b.getWorldTransform();
      const Vec3 v(x.getOrigin().x(), x.getOrigin().y(), x.getOrigin().z());
      // The chase force and the turn toward the runner, as the victims' movement computes them.
      const float r = randomX[i], s = 0.5f, l = 20.0f;
      const float tx = engine::Lerp(p.x + r, v.x, s);
      const Vec3 sideways = engine::Vec3Right * ((tx - v.x) * l);
      const float d = engine::Magnitude(p - engine::Vec3Forward * std::fabs(r) - v);
      const Vec3 force = sideways + engine::Vec3Forward * (d * 0.7f + 16.5f);
      b.applyCentralForce(btVector3(force.x, force.y, force.z));
      const Vec3 toRunner = p - v;
      if (engine::SqrMagnitude(toRunner) > 1e-12f) {
        const btVector3 up = x.getBasis().getColumn(1);
        const engine::Quat q = engine::LookRotation(Vec3(up.x(), up.y(), up.z()), toRunner);
        const btVector3 dw = b.getInvInertiaTensorWorld() * btVector3(q.x * s, q.y * s, q.z * s) * 0.02f;
        b.setAngularVelocity((b.getAngularVelocity() + dw) * b.getAngularFactor());
      }
      b.activate(true);
      crowd.PlaceVolume(i);
    }
    crowd.Step();
    overlaps = crowd.TriggerOverlaps();
  }
};

// The whole fixed step of the chase (victims' forces, physics with its triggers, animation)
// against the raw world's step, taking turns; ratio = engine / raw Bullet.
void BM_ThousandChasingVictims_VersusRawBullet(benchmark::State& state) {
  ChaseLevel chase(true);
  if (!chase.level) {
    state.SkipWithError("no victim template");
    return;
  }
  RawChase raw(1000);
  for (int i = 0; i < 5; ++i) raw.Step();
  bench::PairedTiming timing;
  for (auto _ : state) timing.Run([&] { chase.app.RunFrame(); }, [&] { raw.Step(); });
  timing.Report(state, 1.0);
  state.counters["still_chasing"] = chase.StillChasing();
  state.counters["raw_overlaps"] = raw.overlaps;
}
BENCHMARK(BM_ThousandChasingVictims_VersusRawBullet)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_FirstLevelFrame_Headless(benchmark::State& state) {
  bench::UseDataFolder("beltrunner_bench_level");
  engine::EngineLog::SetStderrEnabled(false);
  engine::Application app(engine::Application::Options{false, 1.0 / 60.0});
  auto platform = engine::InstallEngine(app, /*headless=*/true);
  if (!bench::BootFirstLevelToTheRun(app)) {
    state.SkipWithError("the content does not boot");
    return;
  }
  // The runner runs on, dragged back and forth.
  int frame = 0;
  for (auto _ : state) bench::RunDraggedFrame(app, frame);
  app.Shutdown();
  platform.reset();
  engine::ShutdownEngine();
}
BENCHMARK(BM_FirstLevelFrame_Headless)->Unit(benchmark::kMillisecond)->Iterations(1200);

}  // namespace
