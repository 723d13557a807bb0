#pragma once
// Plays a level of the real content headless, as a player would: the start-up scene boots the
// services, the level system builds the level, and the runner is steered only by synthetic pointer
// events (one press, then drags) toward the x a script asks for at each stretch of the road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_manager.h"
#include "engine/engine.h"
#include "engine/io/data_folder.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/pointer_input.h"
#include "game/flow/game_state_system.h"
#include "game/flow/level_system.h"
#include "game/framework/events/event_manager.h"
#include "game/framework/events/events.h"
#include "game/framework/services/vorn.h"
#include "game/gameplay/belts/player_hand.h"
#include "game/gameplay/belts/player_hands_controller.h"
#include "game/gameplay/level_objects/level_objects.h"
#include "game/gameplay/player/base_player_controller.h"
#include "game/gameplay/player/player_movement_controller.h"
#include "game/gameplay/player/player_movement_speed_data.h"
#include "game/gameplay/victims/base_victim_controller.h"
#include "game/gameplay/victims/victim_movement_controller.h"
#include "game/input/input_canvas.h"
#include "game/input/input_system.h"
#include "tests/support/game_content_types.h"
#include "tests/support/test_folder.h"

namespace level_script {

using engine::Vec3;

// Counts the events of one class while alive.
template <class E>
class Counter {
 public:
  Counter() : handler_(vorn::EventManager::RegisterHandler<E>([this](const E&) { ++count; })) {}
  ~Counter() { vorn::EventManager::UnregisterHandler(handler_); }
  Counter(const Counter&) = delete;
  Counter& operator=(const Counter&) = delete;
  int count = 0;

 private:
  vorn::EventHandler<E> handler_;
};

// Where the script wants the runner: from road depth `fromZ` on, steer to x.
struct Leg {
  float fromZ;
  float x;
};

class LevelRun : public ::testing::Test {
 protected:
  LevelRun() : app_(engine::Application::Options{false, 1.0 / 60.0}) {}

  void SetUp() override {
    dir_ = testing_support::FreshTestFolder("beltrunner_levels");
    engine::DataFolder::SetOverride(dir_);
    engine::EngineLog::SetStderrEnabled(std::getenv("LEVEL_TRACE") != nullptr);
    platform_ = engine::InstallEngine(app_, /*headless=*/true);
    testing_support::RegisterGameContentTypes();
    ASSERT_TRUE(engine::ContentDatabase::Load(BELTRUNNER_SOURCE_DIR "/content")) << "the content has errors";
    engine::Random::InitState(20261223);
  }

  void TearDown() override {
    app_.Shutdown();
    platform_.reset();
    engine::ShutdownEngine();
    engine::Screen::Reset();
    std::filesystem::remove_all(dir_);
  }

  // Boots the start-up scene and waits until the current level is built with its runner.
  void BootToLevel() {
    ASSERT_NE(engine::SceneManager::LoadScene(0), nullptr);
    ASSERT_TRUE(app_.RunUntil([&] { return Runner() != nullptr; }, 600)) << "no level with a runner was built";
    EnsureInputCanvas();
    // The hand tutorial opens the input gate when it has appeared; without one the gate is opened
    // here as the tutorial would.
    if (!app_.RunUntil([] { return vorn::Vorn::GetSystem<vorn::InputSystem>()->IsEnabled(); }, 240))
      vorn::EventManager::Send(vorn::TutorialAppearingCompletedEvent::Create());
  }

  vorn::BasePlayerController* Runner() const { return engine::FindObjectOfType<vorn::BasePlayerController>(); }
  vorn::BasePlayerMovementController* Movement() const {
    auto* r = Runner();
    return r ? r->movement() : nullptr;
  }
  float RunnerZ() const { return Runner() ? Runner()->ThisTr()->Position().z : 0.0f; }
  std::vector<vorn::VictimMovementController*> Victims() const {
    return engine::FindObjectsOfType<vorn::VictimMovementController>();
  }

  // The first press, in the middle of the screen, repeated as a player would while the loading
  // window or a tutorial still takes the touch; fails the test when the level never starts.
  void Press() {
    auto* input = vorn::Vorn::GetSystem<vorn::InputSystem>();
    pointer_ = engine::Vec2(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.4f);
    for (int attempt = 0; attempt < 40 && !input->IsFirstInputGiven(); ++attempt) {
      if (attempt > 0) {
        engine::PointerInput::Push({engine::PointerEventType::Up, pointer_, 0});
        app_.RunFrames(5);
      }
      engine::PointerInput::Push({engine::PointerEventType::Down, pointer_, 0});
      app_.RunFrame();
    }
    ASSERT_TRUE(input->IsFirstInputGiven()) << "no press reached the input canvas";
  }

  // One frame of steering: drags the pointer so the runner's follow point heads for x. The drag
  // is made in screen pixels; the input canvas turns it into reference pixels and the movement
  // into world units by its lateral speed.
  void SteerToward(float x) {
    auto* move = Movement();
    if (!move || !move->CurrentSpeedData()) return;
    const float lateral = move->CurrentSpeedData()->LateralSpeed();
    if (lateral <= 0.0f) return;
    const float world = x - move->FollowPoint().x;
    const float screenPerReference = engine::Screen::Width() / 1080.0f;
    float pixels = std::clamp(world / lateral * screenPerReference, -maxDragPerFrame, maxDragPerFrame);
    if (std::fabs(pixels) < 0.5f) return;
    // Lift and press again near the screen's middle when the finger would leave the screen.
    if (pointer_.x + pixels < 10.0f || pointer_.x + pixels > engine::Screen::Width() - 10.0f) {
      engine::PointerInput::Push({engine::PointerEventType::Up, pointer_, 0});
      app_.RunFrame();
      pointer_.x = engine::Screen::Width() * 0.5f;
      engine::PointerInput::Push({engine::PointerEventType::Down, pointer_, 0});
      app_.RunFrame();
    }
    pointer_.x += pixels;
    engine::PointerInput::Push({engine::PointerEventType::Move, pointer_, 0});
  }

  static float Target(const std::vector<Leg>& legs, float z) {
    float x = legs.empty() ? 0.0f : legs.front().x;
    for (const Leg& leg : legs)
      if (z >= leg.fromZ) x = leg.x;
    return x;
  }

  // Runs the script frame by frame until `done` holds or maxFrames pass; everyFrame sees each frame.
  bool Play(const std::vector<Leg>& legs, const std::function<bool()>& done, int maxFrames,
            const std::function<void()>& everyFrame = {}) {
    for (int frame = 0; frame < maxFrames; ++frame) {
      if (Runner()) SteerToward(Target(legs, RunnerZ()));
      app_.RunFrame();
      if (everyFrame) everyFrame();
      if (done()) return true;
    }
    return false;
  }

  void EnsureInputCanvas() {
    if (engine::FindObjectOfType<vorn::InputCanvas>()) return;
    engine::ActivationBatch batch;
    auto* root = engine::SceneObject::Create("InputCanvas");
    root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::LayoutRect>();
    root->AddComponent<engine::InvisibleGraphic>();
    root->AddComponent<vorn::InputCanvas>();
  }

  float maxDragPerFrame = 40.0f;
  engine::Application app_;
  std::unique_ptr<engine::render::Platform> platform_;
  std::filesystem::path dir_;
  engine::Vec2 pointer_{0, 0};
};

}  // namespace level_script
