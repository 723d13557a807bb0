#include "game/ui/screens/state_windows.h"

#include "engine/log/log.h"
#include "game/flow/level_system.h"
#include "game/framework/services/vorn.h"

namespace vorn {

void LoadCurrentLevel() {
  if (auto* levels = Vorn::GetSystem<LevelSystem>()) {
    levels->ConfigureAndLoadLevel();
  } else {
    engine::log::Error("No LevelSystem is registered: the level cannot be loaded.");
  }
}

void GameWonWindow::_NextButton() {
  // A double tap would start two loads, and the second would load over the first.
  if (!canProceed_) return;
  canProceed_ = false;
  SetBlocksRaycasts(true);
  LoadCurrentLevel();
}

void GameFailedWindow::_RetryButton() {
  if (!canRetry_) return;
  canRetry_ = false;
  SetActiveBlocker(true);
  LoadCurrentLevel();
}

}  // namespace vorn
