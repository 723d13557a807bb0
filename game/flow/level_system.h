#pragma once
// LevelSystem: level progression. Knows the authored level list, which entry is to be played
// (CurrentLevelNumber: an index cycling 1 ... count-1, entry 0 is never reached) and the
// player-facing level number (HighestLevelNumber: 1 plus the games won, never wraps). Both advance
// on every GameWonEvent and are saved. Loading a level picks the controller component (under this
// service's object) whose class the level names and hands it the level; the controller reports
// back through LevelLoaded / LevelUnLoaded, which announce it on the event bus. Main thread only.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "game/flow/levels/level_data.h"
#include "game/flow/levels/level_interfaces.h"
#include "game/framework/events/events.h"
#include "game/framework/services/base_system.h"
#include "game/framework/services/saved_as.h"

namespace vorn {

class LevelSystem : public BaseSystem<LevelSystem>, public ILevelSystem {
 public:
  // The index progression returns to after the last level.
  static constexpr int LOOP_LEVEL_INDEX = 1;

  LevelSystem();

  int ExecutionOrderValue() const override { return -10; }

  // ---- ILevelSystem ----
  const ::vorn::AllLevels* AllLevels() const override { return allLeves.get(); }
  int CurrentLevelNumber() const override { return currentLevelNumber; }
  void SetCurrentLevelNumber(int value) override { currentLevelNumber = value; }
  int HighestLevelNumber() const override { return highestLevelNumber; }
  ILevel* CurrentLevel() const override { return currentLevel.get(); }
  ILevelController* CurrentLevelController() const override { return currentLevelController.Get(); }

  // Sets the index, unchecked (an out-of-range index is repaired to 1 by the next load).
  void SetLevelIndex(int levelIndex) override { currentLevelNumber = levelIndex; }
  // The index of the first entry whose id equals levelId (exact comparison), or -1.
  void SetCurrentLevelNumberViaID(const std::string& levelId) override;
  // Picks the level entry, then its controller, then asks the controller to load it. Ignored,
  // with a warning, while the current controller is still loading.
  void ConfigureAndLoadLevel() override;
  using ILevelSystem::LevelLoaded;
  void LevelLoaded(ILevel* level, std::any levelRef) override;
  void LevelUnLoaded() override;

  // Advances both numbers: the index by one, or back to LOOP_LEVEL_INDEX after the last entry.
  void IncreaseLevel();

  // Authoring in code (content sets the field when it loads the scene).
  void SetAllLevels(std::shared_ptr<::vorn::AllLevels> levels) { allLeves = std::move(levels); }
  ILevelController* PreviousLevelController() const { return previousLevelController.Get(); }

  void SetDefaults() override;
  void Initialize() override;
  void DeInitialize() override;

 protected:
  // Takes the entry at CurrentLevelNumber as the current level; an index outside the list (or no
  // list) is logged as an error and repaired to 1.
  virtual void SetLevel();

 private:
  friend void RegisterFlowContentTypes();

  // A controller component, read empty once the component is destroyed.
  struct ControllerRef {
    engine::Ref<engine::Component> component;
    ILevelController* controller = nullptr;
    ILevelController* Get() const { return component.Get() ? controller : nullptr; }
  };

  void SetLevelContoller();
  void LoadLevel();
  void OnGameWon(const GameWonEvent& e);

  std::shared_ptr<::vorn::AllLevels> allLeves;
  SavedAs<int> currentLevelNumber{this, "Vorn.Level.CurrentLevelNumber", 1};
  SavedAs<int> highestLevelNumber{this, "Vorn.Level.HighestLevelNumber", 1};
  std::optional<std::vector<ControllerRef>> _levelControllers;
  ControllerRef currentLevelController;
  ControllerRef previousLevelController;
  std::shared_ptr<BaseLevel> currentLevel;
};

}  // namespace vorn
