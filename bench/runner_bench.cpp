// The runner's share of a fixed step: its motion (follow point, sideways easing, yaw) with a drag
// every step, and the follow camera, with the physics step that applies the moves. The motion
// allocates nothing; the figure is per fixed step of the whole frame (one 0.02 s frame = one step).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/app/application.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_object.h"
#include "engine/io/data_folder.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "game/framework/events/events.h"
#include "game/framework/services/vorn.h"
#include "game/gameplay/camera/player_camera_controller.h"
#include "game/gameplay/player/base_player_controller.h"
#include "game/gameplay/player/player_movement_controller.h"
#include "game/input/input_system.h"

namespace {

using engine::Vec3;

// Builds a scratch application with services, camera, ground and one kinematic runner, brings the
// runner to a dragged run through events and a pointer press, then times one drag plus one
// RunFrame per iteration. Physics and tweens are installed before any object is created. The inner
// scope destroys the application before the data folder it was pointed at is deleted.
void BM_RunnerFixedStep(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "beltrunner_runner_bench";
  std::filesystem::create_directories(dir);
  engine::DataFolder::SetOverride(dir);
  engine::EngineLog::SetStderrEnabled(false);
  {
    engine::Application app(engine::Application::Options{false, 0.02});
    engine::physics::Install(app);
    engine::tween::Install(app);
    engine::SceneObject::Create("Vorn")->AddComponent<vorn::Vorn>();
    auto* camera = engine::SceneObject::Create("Main Camera");
    camera->SetTag("MAINCamera");
    camera->AddComponent<engine::Camera>();
    auto* ground = engine::SceneObject::Create("Ground");
    ground->AddComponent<engine::BoxCollider>().SetSize(Vec3(60, 1, 400));
    // A box 1 unit high centred at y = -0.5 has its top face at y = 0.
    ground->transform().SetPosition(Vec3(0, -0.5f, 0));
    engine::SceneObject* runner = nullptr;
    {
      // The batch lives until the closing brace, by which time the runner has its components,
      // speed data and camera info.
      engine::ActivationBatch batch;
      runner = engine::SceneObject::Create("Runner");
      auto& body = runner->AddComponent<engine::RigidBody>();
      body.SetIsKinematic(true);
      body.SetUseGravity(false);
      auto& capsule = runner->AddComponent<engine::CapsuleCollider>();
      capsule.SetCenter(Vec3(0, 0.9f, 0));
      runner->AddComponent<vorn::DefaultPlayerController>();
      auto& movement = runner->AddComponent<vorn::DefaultPlayerMovementController>();
      // One speed object serves running, zipline and level end alike.
      auto speed = std::make_shared<vorn::PlayerMovementSpeedData>(0.05f, 0.005f, 0.5f);
      movement.SetRunningSpeedData(speed);
      movement.SetZiplineSpeedData(speed);
      movement.SetLevelEndSpeedData(speed);
      runner->AddComponent<vorn::PlayerCameraController>().SetCameraInfo(std::make_shared<vorn::PlayerCameraInfo>());
    }
    auto* input = vorn::Vorn::GetSystem<vorn::InputSystem>();
    vorn::EventManager::Send(vorn::LevelLoadedEvent::Create(nullptr, {}));
    vorn::EventManager::Send(vorn::TutorialAppearingCompletedEvent::Create());
    input->PointerDown();
    float direction = 1.0f;
    int frame = 0;
    for (auto _ : state) {
      // Weave across the road: 200 steps one way, 200 back.
      if (++frame % 200 == 0) direction = -direction;
      // The count starts at 1 and the flip comes before the drag, so frames 1 to 199 drag by +6
      // and frames 200 to 399 by -6.
      input->DragExecuting({direction * 6.0f, 0.0f});
      app.RunFrame();
    }
    benchmark::DoNotOptimize(runner->transform().Position());
    // The final z shows in the results whether the runner really moved.
    state.counters["z"] = runner->transform().Position().z;
  }
  std::filesystem::remove_all(dir);
}
// The fixed count makes each run cover 20000 x 0.02 = 400 simulated seconds, so z can be compared
// between runs.
BENCHMARK(BM_RunnerFixedStep)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
