#pragma once
// A start-up scene made in code with the flow services (state machine, level system with both
// controllers, scene service, pool service and the win-effect pool), a build list of scenes whose
// contents are made in code, level templates in a throwaway content folder, and a recorder of
// the loading events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/content_database.h"
#include "engine/content/content_types.h"
#include "engine/core/scene_manager.h"
#include "engine/engine.h"
#include "engine/tween/tween.h"
#include "game/flow/flow_content_types.h"
#include "game/flow/levels/level_controllers.h"
#include "game/flow/scenes/scene_system.h"
#include "game/pools/game_play_pool_system.h"
#include "game/pools/pools_content_types.h"
#include "game/pools/shape_burst.h"
#include "game/pools/win_fx_pool_controller.h"
#include "game/ui/ui_content_types.h"
#include "game/ui/windows/loading_window.h"
#include "game/ui/windows/window_system.h"
#include "tests/engine/content/content_test_util.h"
#include "tests/game/flow/flow_fixture.h"

namespace loadingtest {

using engine::SceneManager;
using vorn::EventManager;
using vorn::Vorn;

inline std::vector<std::string>* gEvents = nullptr;
// Marks what happens while the loading window fully covers the screen.
inline void Record(const std::string& what) {
  if (!gEvents) return;
  vorn::LoadingWindow* window = vorn::FindLoadingWindow();
  gEvents->push_back(window && window->IsVisible() ? what + " [covered]" : what);
}

// Sits in a level template: records its destruction.
struct LevelMarker : engine::Component {
  void OnDestroyed() override { Record("level destroyed"); }
};

// A spawn controller inside a level template: spawns two win effects, one loose in the world and
// one parented under the level (so it dies with the level instead of going back to the pool).
struct TestSpawnController : vorn::LevelDataSpawnController {
  void Spawn(vorn::LevelData& data) override {
    Record("spawn " + data.ID());
    auto* pools = Vorn::GetSystem<vorn::GamePlayPoolSystem>();
    auto* fx = pools ? pools->GetPoolManager<vorn::WinFXPoolController>() : nullptr;
    if (!fx) return;
    fx->SetWinFx(engine::Vec3(0, 1, 5), engine::QuatIdentity);
    fx->Spawn<vorn::ShapeBurst>(fx->WinFXPrefab(), transform().Root(), false);
  }
  void Desapwn() override { Record("despawn"); }
};

// A spawn controller of the game scene itself: outlives the levels.
struct SceneSpawnController : vorn::LevelDataSpawnController {
  void Spawn(vorn::LevelData& data) override { Record("scene spawn " + data.ID()); }
  void Desapwn() override { Record("scene despawn"); }
};

// Records the events of a load, in order, by name. Unregisters when it goes.
class LoadEvents {
 public:
  LoadEvents() {
    Track<vorn::LevelUnloadedEvent>("LevelUnloaded");
    Track<vorn::LevelLoadedEvent>("LevelLoaded");
    Track<vorn::GameReadyEvent>("GameReady");
    Track<vorn::GameSceneLoadedEvent>("GameSceneLoaded");
    Track<vorn::GameSceneUnloadedEvent>("GameSceneUnloaded");
    Track<vorn::SceneUnloadedEvent>("SceneUnloaded", true);
    Track<vorn::SceneLoadedEvent>("SceneLoaded", true);
  }
  ~LoadEvents() {
    for (auto& unregister : unregister_) unregister();
  }
  std::vector<std::string> names;
  int Count(const std::string& name) const { return static_cast<int>(std::count(names.begin(), names.end(), name)); }

 private:
  template <class E>
  void Track(std::string name, bool withScene = false) {
    auto handler = EventManager::RegisterHandler<E>([this, name, withScene](const E& e) {
      std::string entry = name;
      if constexpr (requires { e.Scene(); }) {
        if (withScene) entry += " " + e.Scene().name;
      } else {
        (void)withScene;
      }
      names.push_back(entry);
      Record(entry);
    });
    unregister_.push_back([handler] { EventManager::UnregisterHandler(handler); });
  }
  std::vector<std::function<void()>> unregister_;
};

class LoadingTest : public flowtest::FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    gEvents = &events;
    engine::RegisterEngineContentTypes();
    vorn::RegisterFlowContentTypes();
    vorn::RegisterPoolsContentTypes();
    vorn::RegisterUiContentTypes();
    engine::tween::Install(app);
    engine::ContentTypes::Component<LevelMarker>("LevelMarker");
    engine::ContentTypes::Component<TestSpawnController>("TestSpawnController");
    content.Write("prefabs/WinFX.prefab", R"({"name": "WinFX", "components": [{"type": "ShapeBurst", "count": 3}]})");
    for (const char* level : {"LevelA", "LevelB"})
      content.Write(std::string("prefabs/") + level + ".prefab",
                    std::string(R"({"name": ")") + level + R"(", "position": [0, 0, 3],
                      "components": [{"type": "LevelMarker"}, {"type": "TestSpawnController"}],
                      "children": [{"name": "Ramp"}, {"name": "Saw", "children": [{"name": "Blade"}]}]})");
    content.Write("prefabs/LoadingWindow.prefab", R"({"name": "LoadingWindow", "components": [{"type": "LoadingWindow"},
                      {"type": "Canvas"}, {"type": "CanvasGroup"}, {"type": "LayoutRect"}]})");
    db = std::make_unique<engine::ContentDatabase>(content.Dir());

    SceneManager::SetBuildScenes({"scenes/Boot.scene", "scenes/Game.scene", "scenes/Extra.scene", "menus.v2/Shop"});
    SceneManager::RegisterBuilder("scenes/Boot.scene", [this](engine::Scene&) { BuildBoot(); });
    SceneManager::RegisterBuilder("scenes/Game.scene", [](engine::Scene&) {
      engine::SceneObject::Create("Ground");
      engine::SceneObject::Create("Cameras");
      engine::SceneObject::Create("Spawner")->AddComponent<SceneSpawnController>();
    });
    SceneManager::RegisterBuilder("scenes/Extra.scene", [](engine::Scene&) { engine::SceneObject::Create("Extra"); });
    SceneManager::RegisterBuilder("menus.v2/Shop", [](engine::Scene&) { engine::SceneObject::Create("Shop"); });
  }
  void TearDown() override {
    gEvents = nullptr;
    FlowTest::TearDown();
  }

  // Level list: entry 0 unused, then the given templates (empty string: an entry without one).
  void SetLevels(const std::vector<std::string>& templates, bool bonusAt2 = false) {
    levels = std::make_shared<vorn::AllLevels>();
    for (size_t i = 0; i <= templates.size(); ++i) {
      std::shared_ptr<vorn::BaseLevel> level;
      if (bonusAt2 && i == 2) {
        auto bonus = std::make_shared<vorn::BonusLevelData>();
        bonus->SetLevelControllerType(vorn::ClassTypeReference<vorn::ILevelController>::Of<vorn::BonusLevelController>());
        level = bonus;
      } else {
        auto data = std::make_shared<vorn::LevelData>();
        if (i > 0 && !templates[i - 1].empty()) data->SetLevelPrefab(db->LoadPrefab("prefabs/" + templates[i - 1] + ".prefab"));
        level = data;
      }
      level->SetID("Level" + std::to_string(i));
      levels->Levels.push_back(level);
    }
  }

  // Loads the start-up scene; the first level starts loading at the end of the first frame.
  void Start() {
    if (!levels) SetLevels({"LevelA", "LevelB", "LevelA"});
    ASSERT_NE(SceneManager::LoadScene(0), nullptr);
    // After the state machine: the recorder hears LevelLoadedEvent before the move it causes.
    recorder = std::make_unique<LoadEvents>();
    scenes = Vorn::GetSystem<vorn::SceneSystem>();
    if (placeLevels) {
      levelSystem = Vorn::GetSystem<vorn::LevelSystem>();
      states = Vorn::GetSystem<vorn::GameStateSystem>();
    }
    ASSERT_EQ(scenes->gameObject().Name(), "SceneSystem") << "placed in the start-up scene";
  }

  // Runs frames until the next LevelLoadedEvent (false if none comes within maxFrames).
  bool RunUntilLoaded(int maxFrames = 120) {
    const int before = recorder->Count("LevelLoaded");
    return app.RunUntil([&] { return recorder->Count("LevelLoaded") > before; }, maxFrames);
  }
  void StartAndLoadFirst() {
    Start();
    ASSERT_TRUE(RunUntilLoaded()) << ::testing::PrintToString(events);
  }

  vorn::DefaultLevelController* DefaultController() const {
    return levelSystem->gameObject().GetComponentInChildren<vorn::DefaultLevelController>();
  }
  static vorn::LoadingWindow* Window() { return vorn::FindLoadingWindow(); }
  static bool Covered() { return Window() && Window()->IsVisible(); }
  static engine::Scene* GameScene() { return SceneManager::GetSceneByPath("scenes/Game.scene"); }
  // Every object of the game scene, children included.
  static int GameSceneObjectCount() {
    engine::Scene* scene = GameScene();
    if (!scene) return -1;
    int count = 0;
    std::function<void(engine::Transform&)> walk = [&](engine::Transform& t) {
      ++count;
      for (auto* child : t.Children()) walk(*child);
    };
    for (auto* root : scene->RootObjects()) walk(root->transform());
    return count;
  }

  std::vector<std::string> events;
  std::unique_ptr<LoadEvents> recorder;
  bool placeLevels = true;
  engine::test::TempContent content;
  std::unique_ptr<engine::ContentDatabase> db;
  std::shared_ptr<vorn::AllLevels> levels;
  std::vector<vorn::SceneReference> gameScenes{{"scenes/Game.scene"}};
  std::vector<vorn::SceneReference> permanentScenes;
  vorn::SceneSystem* scenes = nullptr;
  vorn::LevelSystem* levelSystem = nullptr;
  vorn::GameStateSystem* states = nullptr;
  flowtest::StateSet stateSet;

 private:
  void BuildBoot() {
    auto settings =
        std::make_shared<vorn::AppSettings>(vorn::AppQuality::High, engine::SerializeFormat::JSON, engine::LogType::Log);
    engine::SceneObject::Create("AppSystem")->AddComponent<vorn::AppSystem>(settings);
    booted_ = true;
    engine::SceneObject::Create("WindowSystem")
        ->AddComponent<vorn::WindowSystem>()
        .SetWindowPrefabs({db->LoadPrefab("prefabs/LoadingWindow.prefab")});
    if (placeLevels) PlaceLevelServices();
    auto& sceneSystem = engine::SceneObject::Create("SceneSystem")->AddComponent<vorn::SceneSystem>();
    sceneSystem.SetGameScenes(gameScenes);
    sceneSystem.SetPermanentScenes(permanentScenes);
  }
  void PlaceLevelServices() {
    engine::SceneObject::Create("GameStateSystem")->AddComponent<vorn::GameStateSystem>().SetGameStates(stateSet.All());
    auto* levelObject = engine::SceneObject::Create("LevelSystem");
    levelObject->AddComponent<vorn::LevelSystem>().SetAllLevels(levels);
    engine::SceneObject::Create("DefaultLevelController", &levelObject->transform())
        ->AddComponent<vorn::DefaultLevelController>();
    engine::SceneObject::Create("BonusLevelController", &levelObject->transform())
        ->AddComponent<vorn::BonusLevelController>();
    engine::SceneObject::Create("GamePlayPoolSystem")->AddComponent<vorn::GamePlayPoolSystem>();
    engine::SceneObject::Create("WinFXPoolController")
        ->AddComponent<vorn::WinFXPoolController>()
        .SetWinFXPrefab(db->LoadPrefab("prefabs/WinFX.prefab"));
  }
};

}  // namespace loadingtest
