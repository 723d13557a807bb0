// The runner world's costs: 1000 victims chasing the runner with physical forces (one frame of
// 0.02 s, which holds exactly one fixed step: the victims' forces, the physics step, their
// animation), and a frame of the first level played headless as the game runs it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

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

void UseDataFolder(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(dir);
  engine::DataFolder::SetOverride(dir);
}

void BM_ThousandChasingVictims_FixedStep(benchmark::State& state) {
  UseDataFolder("beltrunner_bench_chase");
  engine::EngineLog::SetStderrEnabled(false);
  engine::Application app(engine::Application::Options{false, 0.02});
  auto platform = engine::InstallEngine(app, /*headless=*/true);
  testing_support::RegisterGameContentTypes();
  engine::ContentDatabase db(BELTRUNNER_SOURCE_DIR "/content");
  auto victimTemplate = db.LoadPrefab("prefabs/Victim.prefab");
  if (!victimTemplate) {
    state.SkipWithError("no victim template");
    return;
  }
  engine::SceneObject* level = engine::SceneObject::Create("Level");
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
  auto* player = &runner->AddComponent<vorn::DefaultPlayerController>();
  runner->AddComponent<Forward>();
  std::vector<vorn::VictimMovementController*> victims;
  // Along the road behind the runner: five lanes, a row every 2 units.
  for (int i = 0; i < 1000; ++i) {
    const Vec3 at((i % 5) * 0.8f - 1.6f, 0, 35.0f - (i / 5) * 2.0f);
    engine::SceneObject* v = db.Instantiate(*victimTemplate, engine::Placement::At(at, engine::QuatIdentity));
    v->transform().SetParent(&level->transform(), true);
    victims.push_back(v->GetComponent<vorn::VictimMovementController>());
  }
  vorn::EventManager::Send(vorn::FirstInputEvent::Create());
  for (auto* m : victims) {
    if (state.range(0) == 0) continue;  // chasing/0: the same level with every victim still waiting
    m->OnBeltStealing(player);
    m->SetCurrentMovementState(State::chasing);
    m->currentMovementInfo = m->chasingMovementInfo;
    m->canMove = true;
  }
  app.RunFrames(5);
  for (auto _ : state) app.RunFrame();
  int chasing = 0;
  for (auto* m : victims) chasing += m->currentMovementState() == State::chasing;
  state.counters["still_chasing"] = chasing;
  engine::DestroyImmediate(level);
  app.Shutdown();
  platform.reset();
  engine::ShutdownEngine();
}
BENCHMARK(BM_ThousandChasingVictims_FixedStep)->Unit(benchmark::kMillisecond)->Iterations(300)->ArgName("chasing")->Arg(0)->Arg(1);

void BM_FirstLevelFrame_Headless(benchmark::State& state) {
  UseDataFolder("beltrunner_bench_level");
  engine::EngineLog::SetStderrEnabled(false);
  engine::Application app(engine::Application::Options{false, 1.0 / 60.0});
  auto platform = engine::InstallEngine(app, /*headless=*/true);
  testing_support::RegisterGameContentTypes();
  if (!engine::ContentDatabase::Load(BELTRUNNER_SOURCE_DIR "/content") || !engine::SceneManager::LoadScene(0)) {
    state.SkipWithError("the content does not boot");
    return;
  }
  app.RunUntil([] { return engine::FindObjectOfType<vorn::BasePlayerController>() != nullptr; }, 900);
  auto* input = vorn::Vorn::GetSystem<vorn::InputSystem>();
  app.RunUntil([&] { return input->IsEnabled(); }, 600);
  const engine::Vec2 at(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.4f);
  for (int i = 0; i < 40 && !input->IsFirstInputGiven(); ++i) {
    engine::PointerInput::Push({engine::PointerEventType::Up, at, 0});
    app.RunFrames(3);
    engine::PointerInput::Push({engine::PointerEventType::Down, at, 0});
    app.RunFrame();
  }
  // The runner runs on (a steady drag back and forth): victims are robbed and chase, the saw sweeps.
  int frame = 0;
  for (auto _ : state) {
    const float dx = (frame++ / 90) % 2 == 0 ? 3.0f : -3.0f;
    engine::PointerInput::Push({engine::PointerEventType::Move, at + engine::Vec2(dx * (frame % 90), 0), 0});
    app.RunFrame();
  }
  app.Shutdown();
  platform.reset();
  engine::ShutdownEngine();
}
BENCHMARK(BM_FirstLevelFrame_Headless)->Unit(benchmark::kMillisecond)->Iterations(1200);

}  // namespace
