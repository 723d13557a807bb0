#include "game/flow/level_system.h"

#include <typeindex>
#include <typeinfo>

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "game/flow/flow_types.h"
#include "game/framework/events/event_manager.h"

namespace vorn {

namespace {
const bool kFlowNamesRegistered = (RegisterFlowTypeNames(), true);
}  // namespace

LevelSystem::LevelSystem() { (void)kFlowNamesRegistered; }

void LevelSystem::SetDefaults() {
  BaseSystem<LevelSystem>::SetDefaults();
  currentLevelNumber = 1;
  highestLevelNumber = 1;
}

void LevelSystem::Initialize() {
  BaseSystem<LevelSystem>::Initialize();
  // Never unregistered: a destroyed service is skipped by the bus.
  EventManager::RegisterHandler(this, &LevelSystem::OnGameWon);
}

void LevelSystem::DeInitialize() {
  StopAllTasks();
  BaseSystem<LevelSystem>::DeInitialize();
}

void LevelSystem::OnGameWon(const GameWonEvent&) { IncreaseLevel(); }

void LevelSystem::IncreaseLevel() {
  const int count = allLeves ? static_cast<int>(allLeves->Levels.size()) : 0;
  if (currentLevelNumber < count - 1)
    ++currentLevelNumber;
  else
    currentLevelNumber = LOOP_LEVEL_INDEX;
  ++highestLevelNumber;
}

void LevelSystem::SetCurrentLevelNumberViaID(const std::string& levelId) {
  currentLevelNumber = -1;
  if (!allLeves) return;
  for (size_t i = 0; i < allLeves->Levels.size(); ++i) {
    const auto& level = allLeves->Levels[i];
    if (level && level->ID() == levelId) {
      currentLevelNumber = static_cast<int>(i);
      return;
    }
  }
}

void LevelSystem::ConfigureAndLoadLevel() {
  // Refused before anything changes: the running load's controller stays the one to tear its
  // level down next time.
  if (ILevelController* running = currentLevelController.Get(); running && running->IsLoading()) {
    engine::log::Warning("A level is still loading; the request to load level {} is ignored.", currentLevelNumber.Get());
    return;
  }
  SetLevel();
  SetLevelContoller();
  LoadLevel();
}

void LevelSystem::SetLevel() {
  const int count = allLeves ? static_cast<int>(allLeves->Levels.size()) : 0;
  if (!allLeves || currentLevelNumber < 0 || currentLevelNumber >= count) {
    engine::log::Error("CurrentLevel number is out of index of AllLevels.");
    currentLevelNumber = 1;
    // A list of fewer than two entries is refused when the content loads; one made in code that
    // is that short leaves no level to play rather than reading past its end.
    currentLevel = allLeves && count > 1 ? allLeves->Levels[1] : nullptr;
    return;
  }
  currentLevel = allLeves->Levels[static_cast<size_t>(currentLevelNumber.Get())];
}

void LevelSystem::SetLevelContoller() {
  previousLevelController = currentLevelController;
  if (!_levelControllers) {
    _levelControllers.emplace();
    for (ILevelController* controller : gameObject().GetComponentsInChildren<ILevelController>(false)) {
      // Every ILevelController found here is a component (GetComponentsInChildren walks components).
      auto* component = dynamic_cast<engine::Component*>(controller);
      if (component) _levelControllers->push_back({engine::Ref<engine::Component>(component), controller});
    }
  }
  currentLevelController = {};
  if (!currentLevel) return;
  const engine::TypeId wanted = currentLevel->LevelControllerType();
  for (const ControllerRef& entry : *_levelControllers) {
    ILevelController* controller = entry.Get();
    if (controller && std::type_index(typeid(*controller)) == wanted.Index()) {
      currentLevelController = entry;
      return;
    }
  }
}

void LevelSystem::LoadLevel() {
  if (ILevelController* controller = currentLevelController.Get())
    controller->LoadLevel(currentLevel.get(), previousLevelController.Get());
}

void LevelSystem::LevelLoaded(ILevel* level, std::any levelRef) {
  EventManager::Send(LevelLoadedEvent::Create(level, std::move(levelRef)));
}

void LevelSystem::LevelUnLoaded() { EventManager::Send(LevelUnloadedEvent::Create()); }

}  // namespace vorn
