// Services placed in one scene initialise in their classes' execution order, whatever order
// the scene lists them in; a service asked for during another's initialisation runs nested.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/lifecycle.h"
#include "engine/io/data_folder.h"
#include "engine/log/log.h"
#include "game/flow/game_state_system.h"
#include "game/flow/level_system.h"
#include "game/framework/app/app_system.h"
#include "game/framework/app/time_scale_system.h"
#include "game/framework/services/vorn.h"
#include "game/save/save_system.h"
#include "tests/support/test_journal.h"
#include "tests/support/test_folder.h"

namespace ordertest {

// Checks that services created together initialise by their execution order value, lowest first,
// and pins the values the game's own services return. The test services write to one shared
// journal from Initialize(), and the tests compare that journal with the expected sequence. An
// activation batch holds the creation hooks back until its scope closes, so the results are read
// after the closing brace.
struct OrderTag {};
std::vector<std::string>& Order() { return testing_support::TestJournal<OrderTag>(); }

// Each number makes a separate class, and so a separate service to the registry, which keeps one
// instance per class. One template can therefore fill a scene with services that differ only in
// their order.
template <int ExecutionOrder>
class OrderedSystem : public vorn::BaseSystem<OrderedSystem<ExecutionOrder>> {
 public:
  int ExecutionOrderValue() const override { return ExecutionOrder; }
  void Initialize() override { Order().push_back(std::to_string(ExecutionOrder)); }
};

// Asks for a later service from its own initialisation: that one initialises nested, at once.
class EagerSystem : public vorn::BaseSystem<EagerSystem> {
 public:
  void Initialize() override {
    Order().push_back("eager begins");
    // The request returns only after the other service has initialised, so its entry lands between
    // the two written here.
    vorn::Vorn::GetSystem<OrderedSystem<999>>();
    Order().push_back("eager ends");
  }
};

namespace {

class ServiceOrder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::NewTempFolder("beltrunner_order");
    // Redirected to a temporary folder, so that a service that saves does not touch the real data
    // folder.
    engine::DataFolder::SetOverride(dir_);
    engine::EngineLog::SetStderrEnabled(false);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
  engine::Application app;
};

TEST_F(ServiceOrder, PlacedServicesInitialiseByExecutionOrderNotSceneOrder) {
  {
    engine::ActivationBatch scene;  // as a scene load creates them
    engine::SceneObject::Create("Last")->AddComponent<OrderedSystem<999>>();
    engine::SceneObject::Create("Plain")->AddComponent<OrderedSystem<0>>();
    engine::SceneObject::Create("Levels")->AddComponent<OrderedSystem<-10>>();
    engine::SceneObject::Create("States")->AddComponent<OrderedSystem<-997>>();
    engine::SceneObject::Create("First")->AddComponent<OrderedSystem<-999>>();
  }
  // Created as 999, 0, -10, -997, -999; sorting by value gives exactly the reverse.
  EXPECT_EQ(Order(), (std::vector<std::string>{"-999", "-997", "-10", "0", "999"}));
}

TEST_F(ServiceOrder, ServiceAskedForDuringAnotherInitialisesNestedInsideIt) {
  {
    engine::ActivationBatch scene;
    engine::SceneObject::Create("Last")->AddComponent<OrderedSystem<999>>();
    engine::SceneObject::Create("Eager")->AddComponent<EagerSystem>();
  }
  // The service of order 999 would come last by itself, but the request pulls it forward. Its
  // entry appears once, so its own hook did not initialise it again.
  EXPECT_EQ(Order(), (std::vector<std::string>{"eager begins", "999", "eager ends"}))
      << "the placed service's own creation hook later does nothing";
}

TEST(ServiceExecutionOrders, GameServicesCarryTheirFixedOrders) {
  engine::Application app;
  auto* o = engine::SceneObject::Create("Holder");
  o->SetActive(false);  // classes only: no life cycle runs
  struct Case {
    const char* service;
    int order;
    int expected;
  };
  // Lower values go first: the app service precedes the save service, which precedes the game
  // states and then the levels. The last two share 0, so their values set no order between them.
  const std::vector<Case> cases = {
      {"AppSystem", o->AddComponent<vorn::AppSystem>().ExecutionOrderValue(), -999},
      {"SaveSystem", o->AddComponent<vorn::SaveSystem>().ExecutionOrderValue(), -998},
      {"GameStateSystem", o->AddComponent<vorn::GameStateSystem>().ExecutionOrderValue(), -997},
      {"LevelSystem", o->AddComponent<vorn::LevelSystem>().ExecutionOrderValue(), -10},
      {"TimeScaleSystem", o->AddComponent<vorn::TimeScaleSystem>().ExecutionOrderValue(), 0},
      {"Vorn", o->AddComponent<vorn::Vorn>().ExecutionOrderValue(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.order, c.expected) << c.service;
}

}  // namespace
}  // namespace ordertest
