#pragma once
// Level controllers: scene components under the level system's object, one per level class.
// BaseLevelController<T> loads levels of class T.
//
// Not built yet: the loading sequence itself (loading window, tearing down the previous level,
// memory clean-up, the game scene, building the level from its template). Until it exists,
// LoadLevel records the level and logs a warning; nothing is reported loaded. Tests and tools
// that need a loaded level use their own ILevelController that calls ILevelSystem::LevelLoaded.
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/log/log.h"
#include "engine/tasks/task.h"
#include "game/flow/levels/level_data.h"
#include "game/flow/levels/level_interfaces.h"
#include "game/framework/services/string_extentions.h"

namespace vorn {

template <class T>
class BaseLevelController : public engine::Component, public ILevelController {
 public:
  // Records the level (it must be a T: another class throws std::bad_cast before anything starts).
  void LoadLevel(ILevel* level, ILevelController* previousLevelController) final {
    (void)previousLevelController;
    T* typed = dynamic_cast<T*>(level);
    if (level != nullptr && typed == nullptr) throw std::bad_cast();
    currentLevel = typed;
    engine::log::Warning("{}: the level loading sequence is not available in this build; level \"{}\" was not loaded.",
                         StringExtentions::GetLastType(FullTypeName(typeid(*this))), typed ? typed->ID() : "");
  }
  // Each waits one frame and ends.
  engine::Task LoadLevelAssetsAndConfiguration() override { co_await engine::NextFrame(); }
  engine::Task UnLoadLevelAssetsAndConfiguration() override { co_await engine::NextFrame(); }

  T* CurrentLevel() const { return currentLevel; }

 protected:
  void OnCreate() final { Initialize(); }
  virtual void Initialize() {}

  T* currentLevel = nullptr;
};

// Loads LevelData levels.
class DefaultLevelController : public BaseLevelController<LevelData> {};

// Loads BonusLevelData levels.
class BonusLevelController : public BaseLevelController<BonusLevelData> {};

}  // namespace vorn
