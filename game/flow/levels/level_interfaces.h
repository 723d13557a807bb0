#pragma once
// The contracts between level progression, the level assets and the level controllers.
#include <any>
#include <string>

#include "engine/serialize/type_id.h"
#include "engine/tasks/task.h"

namespace vorn {

class AllLevels;

// A level entry of the level list.
class ILevel {
 public:
  virtual ~ILevel() = default;
  // The class of the level controller that loads this level (empty: none).
  virtual engine::TypeId LevelControllerType() const = 0;
  virtual const std::string& ID() const = 0;
  virtual void SetID(std::string id) = 0;
};

// Turns a level into playable content. Implemented by scene components placed under the level
// system's object.
class ILevelController {
 public:
  virtual ~ILevelController() = default;
  // Starts loading iLevel; iPreviousLevelController (may be null, may be this controller) tears
  // down what it loaded before. The controller reports the end through ILevelSystem::LevelLoaded.
  virtual void LoadLevel(ILevel* iLevel, ILevelController* iPreviousLevelController) = 0;
  virtual engine::Task LoadLevelAssetsAndConfiguration() = 0;
  virtual engine::Task UnLoadLevelAssetsAndConfiguration() = 0;
  // True while a load started by LoadLevel is running.
  virtual bool IsLoading() const { return false; }
};

class ILevelSystem {
 public:
  virtual ~ILevelSystem() = default;
  // The level list asset (null when none is authored).
  virtual const ::vorn::AllLevels* AllLevels() const = 0;
  // Index into the level list of the level to be played.
  virtual int CurrentLevelNumber() const = 0;
  virtual void SetCurrentLevelNumber(int value) = 0;
  // The player-facing level number: 1 plus the games won; never wraps.
  virtual int HighestLevelNumber() const = 0;
  virtual ILevel* CurrentLevel() const = 0;
  virtual ILevelController* CurrentLevelController() const = 0;

  virtual void SetLevelIndex(int levelIndex) = 0;
  virtual void SetCurrentLevelNumberViaID(const std::string& levelId) = 0;
  virtual void ConfigureAndLoadLevel() = 0;
  // Announces LevelLoadedEvent with the level and the controller's reference.
  virtual void LevelLoaded(ILevel* level, std::any levelRef) = 0;
  template <class T>
  void LevelLoaded(T* level, std::any levelRef) {
    LevelLoaded(static_cast<ILevel*>(level), std::move(levelRef));
  }
  // Announces LevelUnloadedEvent.
  virtual void LevelUnLoaded() = 0;
};

}  // namespace vorn
