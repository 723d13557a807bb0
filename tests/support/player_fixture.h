#pragma once
// A headless application for gameplay tests: a fresh data folder, the engine modules the runner
// uses (tweens, physics, pointer routing), the service registry, AppSystem with settings that keep every log line,
// helpers to run fixed steps and to record events.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_object.h"
#include "engine/io/data_folder.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/event_system.h"
#include "game/framework/app/app_settings.h"
#include "game/framework/app/app_system.h"
#include "game/framework/events/events.h"
#include "game/framework/services/vorn.h"
#include "tests/support/test_folder.h"

namespace player_test {

// Counts the events of one class sent while it lives.
template <class E>
class EventCounter {
 public:
  EventCounter() {
    handler_ = vorn::EventManager::RegisterHandler<E>([this](const E&) { ++count; });
  }
  ~EventCounter() { vorn::EventManager::UnregisterHandler(handler_); }
  EventCounter(const EventCounter&) = delete;
  EventCounter& operator=(const EventCounter&) = delete;
  int count = 0;

 private:
  vorn::EventHandler<E> handler_;
};

class PlayerAppTest : public ::testing::Test {
 protected:
  // One frame per fixed step (0.02 s) unless a test asks for another frame length.
  explicit PlayerAppTest(double frameDelta = 0.02) : app(engine::Application::Options{false, frameDelta}) {
    engine::tween::Install(app);
    engine::physics::Install(app);
    engine::ui::Install(app);
  }
  void SetUp() override {
    dir_ = testing_support::FreshTestFolder("beltrunner_gameplay");
    engine::DataFolder::SetOverride(dir_);
    engine::EngineLog::SetStderrEnabled(false);
    auto settings = std::make_shared<vorn::AppSettings>(vorn::AppQuality::High, engine::SerializeFormat::JSON,
                                                        engine::LogType::Log);
    engine::SceneObject::Create("Vorn")->AddComponent<vorn::Vorn>();
    engine::SceneObject::Create("AppSystem")->AddComponent<vorn::AppSystem>(settings);
  }
  void TearDown() override {
    app.Shutdown();
    engine::Screen::Reset();
    std::filesystem::remove_all(dir_);
  }

  // Runs frames until n more physics steps have run.
  void Steps(int n) {
    const uint64_t target = engine::PhysicsWorld::Get().StepCount() + static_cast<uint64_t>(n);
    app.RunUntil([&] { return engine::PhysicsWorld::Get().StepCount() >= target; }, 4 * n + 4);
    ASSERT_EQ(engine::PhysicsWorld::Get().StepCount(), target);
  }

  std::filesystem::path dir_;
  engine::Application app;
  engine::LogCapture log;
};

}  // namespace player_test
