#pragma once
// A running application with a fresh data folder, the simulated audio output and tweens, and
// AppSystem with settings that let every message through (it brings up the save system). Helpers
// count log lines and run frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/application.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene_object.h"
#include "engine/io/atomic_file.h"
#include "engine/io/data_folder.h"
#include "engine/log/log.h"
#include "engine/serialize/serializer.h"
#include "engine/tween/tween.h"
#include "game/framework/app/app_system.h"
#include "game/framework/services/vorn.h"
#include "game/save/save_system.h"
#include "tests/support/test_folder.h"

namespace testing_support {

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshTestFolder("beltrunner_service");
    engine::DataFolder::SetOverride(dir_);
    engine::EngineLog::SetStderrEnabled(false);
    engine::audio::Install(app, true);
    engine::tween::Install(app);
    BeforeServices();
    auto settings =
        std::make_shared<vorn::AppSettings>(vorn::AppQuality::High, engine::SerializeFormat::JSON, engine::LogType::Log);
    engine::SceneObject::Create("AppSystem")->AddComponent<vorn::AppSystem>(settings);
  }
  void TearDown() override {
    app.Shutdown();
    engine::audio::Shutdown();
    std::filesystem::remove_all(dir_);
  }

  // Runs before the save system reads storage (write a save file here).
  virtual void BeforeServices() {}
  void PutSave(const engine::ValueDict& dict) const {
    engine::AtomicFile::Write(dir_ / "Save.dat", engine::Serializer::Write(dict, engine::SerializeFormat::JSON));
  }

  int CountLog(const std::string& message) const {
    const auto& entries = log.Entries();
    return static_cast<int>(
        std::count_if(entries.begin(), entries.end(), [&](const auto& e) { return e.message == message; }));
  }
  int CountLog(engine::LogType type) const {
    const auto& entries = log.Entries();
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const auto& e) { return e.type == type; }));
  }
  // Frames until `seconds` of game time have passed (at the headless 1/60 s).
  void RunSeconds(double seconds) { app.RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

  std::filesystem::path dir_;
  engine::Application app;
  engine::LogCapture log;
};

}  // namespace testing_support
