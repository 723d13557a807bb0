#pragma once
// Level controllers: scene components under the level system's object, one per level class.
// BaseLevelController<T> turns a level of class T into playable content: it covers the screen
// with the loading window (not on the first load of a run: the start-up loading screen covers
// that one), lets the previous controller tear its level down, cleans memory, announces the
// unload, makes sure the game scene is open, builds the new level, announces it loaded (the game
// moves to the ready state) and uncovers the screen.
//
// One load at a time: a LoadLevel while a load is running is refused with a warning, so two
// sequences never interleave (two tutorials, the game scene loaded twice).
#include <any>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/log/log.h"
#include "engine/tasks/task.h"
#include "game/flow/level_system.h"
#include "game/flow/levels/level_data.h"
#include "game/flow/levels/level_interfaces.h"
#include "game/flow/levels/spawn_manager.h"
#include "game/flow/scenes/loading_window_steps.h"
#include "game/flow/scenes/scene_system.h"
#include "game/framework/app/app_system.h"
#include "game/framework/services/string_extentions.h"
#include "game/framework/services/vorn.h"

namespace vorn {

template <class T>
class BaseLevelController : public engine::Component, public ILevelController, public ILoadingApperable {
 public:
  // Loading the first level of a run without the loading window.
  static constexpr bool USE_FIRSTOPEN = true;

  // Starts loading level (it must be a T: another class throws std::bad_cast before anything
  // starts). previousLevelController (may be null, may be this controller) tears down its level.
  // Refused with a warning while a load of this controller, or of the previous one, is running.
  void LoadLevel(ILevel* level, ILevelController* previousLevelController) final {
    T* typed = dynamic_cast<T*>(level);
    if (level != nullptr && typed == nullptr) throw std::bad_cast();
    if (IsLoading() || (previousLevelController && previousLevelController->IsLoading())) {
      engine::log::Warning("{}: a level is still loading; the request to load level \"{}\" is ignored.", ClassName(),
                           typed ? typed->ID() : std::string());
      return;
    }
    currentLevel = typed;
    LoadingType loadingType = LoadingType::InOnly;
    if (USE_FIRSTOPEN && sessionFirstOpen) {
      loadingType = LoadingType::None;
      sessionFirstOpen = false;
    }
    loading_ = true;
    PreviousRef previous{engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(previousLevelController)),
                         previousLevelController};
    StartTask(LoadingTask(loadingType, previous));
  }

  // In the base each waits one frame and ends.
  engine::Task LoadLevelAssetsAndConfiguration() override { co_await engine::NextFrame(); }
  engine::Task UnLoadLevelAssetsAndConfiguration() override { co_await engine::NextFrame(); }

  bool IsLoading() const override { return loading_; }

  engine::Task AppearLoadingWindow(engine::Ref<LoadingWindow> loadingWindow, LoadingType loadingType) final {
    return AppearLoadingWindowTask(std::move(loadingWindow), loadingType);
  }
  engine::Task DisappearLoadingWindow(engine::Ref<LoadingWindow> loadingWindow, LoadingType loadingType) final {
    return DisappearLoadingWindowTask(std::move(loadingWindow), loadingType);
  }

  T* CurrentLevel() const { return currentLevel; }
  const SceneReference& GetSceneReference() const { return sceneReference; }
  // True until this controller's first load.
  bool SessionFirstOpen() const { return sessionFirstOpen; }

 protected:
  void OnCreate() final { Initialize(); }
  virtual void Initialize() {}

  ISceneSystem* sceneSystem() {
    if (!_sceneSystem) _sceneSystem = Vorn::GetSystem<SceneSystem>();
    return _sceneSystem.Get();
  }
  ILevelSystem* levelSystem() {
    if (!_levelSystem) _levelSystem = Vorn::GetSystem<LevelSystem>();
    return _levelSystem.Get();
  }
  std::string ClassName() const { return StringExtentions::GetLastType(FullTypeName(typeid(*this))); }

  T* currentLevel = nullptr;
  SceneReference sceneReference;

 private:
  // The previous controller, read empty once its component is destroyed.
  struct PreviousRef {
    engine::Ref<engine::Component> component;
    ILevelController* controller = nullptr;
    ILevelController* Get() const { return component.Get() ? controller : nullptr; }
  };
  // Clears the loading flag however the task ends (finished, or stopped with its object).
  struct LoadingScope {
    engine::Ref<BaseLevelController> owner;
    ~LoadingScope() {
      if (auto* o = owner.Get()) o->loading_ = false;
    }
  };

  engine::Task LoadingTask(LoadingType loadingType, PreviousRef previous) {
    LoadingScope scope{engine::Ref<BaseLevelController>(this)};
    co_await AppearLoadingWindow(ObtainLoadingWindow(loadingType), loadingType);
    if (ILevelController* before = previous.Get()) co_await before->UnLoadLevelAssetsAndConfiguration();
    if (auto* app = Vorn::GetSystem<AppSystem>()) co_await app->CleanMemory();
    levelSystem()->LevelUnLoaded();

    ISceneSystem* scenes = sceneSystem();
    if (!scenes->IsSceneOpen(sceneReference)) {
      // Shared with the callback: the scene service may call it after this task has ended.
      auto sceneLoaded = std::make_shared<bool>(false);
      scenes->LoadScene(sceneReference, 0, LoadingType::None, [sceneLoaded] { *sceneLoaded = true; });
      co_await engine::WaitUntil([&] { return *sceneLoaded; });
    }

    co_await LoadLevelAssetsAndConfiguration();
    engine::log::Info("{}: level \"{}\" loaded.", ClassName(), currentLevel ? currentLevel->ID() : std::string());
    levelSystem()->LevelLoaded(currentLevel, std::any{});
    // A load that never showed the window leaves a hidden one alone: fading out a hidden window
    // first brings it up at full cover.
    LoadingWindow* window = FindLoadingWindow();
    if (loadingType != LoadingType::None || (window && window->IsVisible()))
      StartTask(DisappearLoadingWindow(window, LoadingType::OutOnly));
  }

  bool sessionFirstOpen = true;
  bool loading_ = false;
  engine::Ref<SceneSystem> _sceneSystem;
  engine::Ref<LevelSystem> _levelSystem;
};

// Loads LevelData levels: copies the level's template into the game scene and lets the spawn
// controllers populate it.
class DefaultLevelController : public BaseLevelController<LevelData> {
 public:
  engine::Task LoadLevelAssetsAndConfiguration() override;
  engine::Task UnLoadLevelAssetsAndConfiguration() override;

  // The copy of the current level's template (nullptr when none).
  engine::SceneObject* LevelInstance() const { return levelInstance.Get(); }

 protected:
  void Initialize() override;

 private:
  // Every active spawn controller in the loaded scenes, looked up again at each load: the ones
  // of the last level died with it.
  std::vector<LevelDataSpawnController*> spawnControllers();
  void InstantiateLevel();

  std::vector<engine::Ref<LevelDataSpawnController>> _spawnControllers;
  engine::Ref<engine::SceneObject> levelInstance;
};

// Loads BonusLevelData levels: nothing to build of its own.
class BonusLevelController : public BaseLevelController<BonusLevelData> {
 protected:
  void Initialize() override;
};

}  // namespace vorn
