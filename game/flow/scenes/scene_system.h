#pragma once
// SceneSystem: the service that loads the permanent scenes at start-up, starts the first level
// at the end of the first frame, loads further scenes additively on request (optionally behind
// the loading window), keeps the ordered list of the scenes it loaded (a scene's position there
// is its order index), and turns the engine's scene notifications into events on the bus.
// Execution order 999: in the start-up scene it initialises and starts after every other service.
// Main thread only; its load tasks run on its own object and end with it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/scene_manager.h"
#include "engine/tasks/task.h"
#include "game/flow/scenes/loading_window_steps.h"
#include "game/flow/scenes/scene_interfaces.h"
#include "game/framework/services/base_system.h"

namespace vorn {

class SceneSystem : public BaseSystem<SceneSystem>, public ISceneSystem, public ILoadingApperable {
 public:
  int ExecutionOrderValue() const override { return 999; }

  // ---- ISceneSystem ----
  const std::vector<SceneReference>& GameScenes() const override { return gameScenes; }
  void LoadScene(const std::string& sceneName, int sceneOrderIndex, LoadingType loadingType,
                 std::function<void()> onSceneLoaded = {}) override;
  // Exact comparison with each loaded scene's name and path.
  bool IsSceneOpen(const std::string& sceneNameOrPath) const override;
  // Exact comparison with each build entry's path and name (see SceneName).
  bool IsSceneValid(const std::string& sceneNameOrPath) const override;

  // Loads the first game scene at order index 0 behind the loading window (in and out).
  // Throws std::out_of_range when no game scene is authored.
  void LoadGameScene();

  // ---- loading window (the scene service drives it like every loader) ----
  engine::Task AppearLoadingWindow(engine::Ref<LoadingWindow> loadingWindow, LoadingType loadingType) override {
    return AppearLoadingWindowTask(std::move(loadingWindow), loadingType);
  }
  engine::Task DisappearLoadingWindow(engine::Ref<LoadingWindow> loadingWindow, LoadingType loadingType) override {
    return DisappearLoadingWindowTask(std::move(loadingWindow), loadingType);
  }

  // A scene's name from its build path: the part after the last "/", without its extension.
  // Only a "." after that "/" starts an extension ("levels.v2/Game" is "Game").
  static std::string SceneName(const std::string& scenePath);

  // The scenes loaded through LoadScene, in load order.
  const std::vector<std::string>& ActiveScenes() const { return activeScenes; }
  int PendingLoadCount() const { return static_cast<int>(loadingOperations.size()); }

  // Authoring in code (content sets the fields when it loads the scene).
  void SetPermanentScenes(std::vector<SceneReference> scenes) { permanentScenes = std::move(scenes); }
  void SetGameScenes(std::vector<SceneReference> scenes) { gameScenes = std::move(scenes); }

  void Initialize() override;
  void DeInitialize() override;

 protected:
  void OnStart() override;

 private:
  friend void RegisterFlowContentTypes();

  void LoadPermanentScenes();
  engine::Task LateInitialize();
  void OnAnySceneLoaded(const engine::SceneHandle& scene);
  void OnAnySceneUnLoaded(const engine::SceneHandle& scene);
  bool IsGameScene(const engine::SceneHandle& scene) const;

  engine::Task LoadSceneAdditive(std::string sceneName, int sceneOrderIndex, std::function<void()> onSceneLoaded);
  engine::Task LoadSceneBehindLoadingWindow(std::string sceneName, int sceneOrderIndex, LoadingType loadingType,
                                            std::function<void()> onSceneLoaded);
  engine::Task UnloadFrom(int sceneOrderIndex);

  std::vector<SceneReference> permanentScenes;
  std::vector<SceneReference> gameScenes;
  std::vector<std::shared_ptr<engine::AsyncOperation>> loadingOperations;
  std::vector<std::string> activeScenes;
  int sceneLoadedListener_ = 0;
  int sceneUnloadedListener_ = 0;
};

}  // namespace vorn
