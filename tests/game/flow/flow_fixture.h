#pragma once
// A temporary data folder, a running application, AppSystem with settings that let every message
// through, and helpers that place the state machine and the level system with content made in code.
#include "tests/support/test_folder.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_object.h"
#include "engine/io/atomic_file.h"
#include "engine/io/data_folder.h"
#include "engine/log/log.h"
#include "engine/serialize/serializer.h"
#include "game/flow/flow_types.h"
#include "game/flow/game_state_system.h"
#include "game/flow/level_system.h"
#include "game/flow/levels/level_controllers.h"
#include "game/flow/levels/level_data.h"
#include "game/flow/states/game_states.h"
#include "game/framework/app/app_system.h"
#include "game/framework/events/events.h"
#include "game/framework/services/vorn.h"
#include "game/save/save_system.h"

namespace flowtest {

using engine::LogType;
using engine::TypeStack;
using engine::Value;
using engine::ValueDict;
using vorn::EventManager;
using vorn::Vorn;

// One asset of each state class, made in code.
struct StateSet {
  std::shared_ptr<vorn::GameInitialState> initial = std::make_shared<vorn::GameInitialState>();
  std::shared_ptr<vorn::GameReadyState> ready = std::make_shared<vorn::GameReadyState>();
  std::shared_ptr<vorn::GamePlayingState> playing = std::make_shared<vorn::GamePlayingState>();
  std::shared_ptr<vorn::GamePausedState> paused = std::make_shared<vorn::GamePausedState>();
  std::shared_ptr<vorn::GameWonState> won = std::make_shared<vorn::GameWonState>();
  std::shared_ptr<vorn::GameFailedState> failed = std::make_shared<vorn::GameFailedState>();

  std::vector<std::shared_ptr<vorn::BaseGameState>> All() const { return {initial, ready, playing, paused, won, failed}; }
};

// Records the name of every state event sent, in order.
class EventLog {
 public:
  EventLog() {
    Track<vorn::GameInitialEvent>("Initial");
    Track<vorn::GameReadyEvent>("Ready");
    Track<vorn::GamePlayingEvent>("Playing");
    Track<vorn::GamePausedEvent>("Paused");
    Track<vorn::GameWonEvent>("Won");
    Track<vorn::GameFailedEvent>("Failed");
    Track<vorn::LevelLoadedEvent>("LevelLoaded");
    Track<vorn::LevelUnloadedEvent>("LevelUnloaded");
  }
  std::vector<std::string> names;

 private:
  template <class E>
  void Track(std::string name) {
    (void)EventManager::RegisterHandler<E>([this, name](const E&) { names.push_back(name); });
  }
};

inline std::filesystem::path MakeTempFolder() { return testing_support::FreshTestFolder("beltrunner_flow"); }

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeTempFolder();
    engine::DataFolder::SetOverride(dir_);
    engine::EngineLog::SetStderrEnabled(false);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes a save file (JSON, the settings' form) before the services start.
  void PutSave(const ValueDict& dict) const {
    engine::AtomicFile::Write(dir_ / "Save.dat", engine::Serializer::Write(dict, engine::SerializeFormat::JSON));
  }
  ValueDict ReadSave() const {
    auto bytes = engine::AtomicFile::ReadFile(dir_ / "Save.dat");
    EXPECT_TRUE(bytes.has_value());
    auto result = engine::Serializer::Read(bytes.value_or(engine::Bytes{}), engine::SerializeFormat::JSON);
    EXPECT_TRUE(result.Ok()) << result.error;
    return result.dict.value_or(ValueDict{});
  }

  // AppSystem first, as in the start-up scene; it brings up the save system, which reads storage.
  // Placing a service boots it when the test has not.
  void BootApp() {
    if (booted_) return;
    booted_ = true;
    auto settings =
        std::make_shared<vorn::AppSettings>(vorn::AppQuality::High, engine::SerializeFormat::JSON, engine::LogType::Log);
    engine::SceneObject::Create("AppSystem")->AddComponent<vorn::AppSystem>(settings);
  }

  // The state machine with its authored list, initialised as the start-up scene would.
  vorn::GameStateSystem* PlaceStateSystem(std::vector<std::shared_ptr<vorn::BaseGameState>> states,
                                          bool useHistory = false) {
    BootApp();
    engine::ActivationBatch batch;
    auto& system = engine::SceneObject::Create("GameStateSystem")->AddComponent<vorn::GameStateSystem>();
    system.SetGameStates(std::move(states));
    system.SetUseHistoryForInitialState(useHistory);
    return &system;
  }

  // A level list of n LevelData entries with ids "Level0" ... and the given controller class.
  template <class Controller = vorn::DefaultLevelController>
  static std::shared_ptr<vorn::AllLevels> MakeLevels(int n) {
    auto levels = std::make_shared<vorn::AllLevels>();
    for (int i = 0; i < n; ++i) {
      auto level = std::make_shared<vorn::LevelData>();
      level->SetID("Level" + std::to_string(i));
      level->SetLevelControllerType(vorn::ClassTypeReference<vorn::ILevelController>::Of<Controller>());
      levels->Levels.push_back(level);
    }
    return levels;
  }

  // The level system with its list, and one child object per controller class, made together.
  template <class... Controllers>
  vorn::LevelSystem* PlaceLevelSystem(std::shared_ptr<vorn::AllLevels> levels) {
    BootApp();
    engine::ActivationBatch batch;
    auto* object = engine::SceneObject::Create("LevelSystem");
    auto& system = object->AddComponent<vorn::LevelSystem>();
    system.SetAllLevels(std::move(levels));
    (engine::SceneObject::Create(typeid(Controllers).name(), &object->transform())->template AddComponent<Controllers>(),
     ...);
    return &system;
  }

  static int Count(const std::vector<std::string>& names, const std::string& name) {
    return static_cast<int>(std::count(names.begin(), names.end(), name));
  }

  std::filesystem::path dir_;
  bool booted_ = false;
  engine::Application app;
  engine::LogCapture log;
};

}  // namespace flowtest
