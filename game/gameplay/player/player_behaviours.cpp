/*
 * Connects the runner's behaviour components to the controller on the same object. Zipline calls
 * are forwarded to it and do nothing when there is no controller.
 */
#include "game/gameplay/player/player_behaviours.h"

#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "game/gameplay/player/base_player_controller.h"

namespace vorn {

BasePlayerController* PlayerBehaviourBase::playerController() {
  if (!_playerController.Get()) _playerController = GetComponent<BasePlayerController>();
  return _playerController.Get();
}

void PlayerDefaultBeltTheftBehaviour::StealBelt(VictimInfo) {
  // Throws instead of returning quietly, so a caller that takes this route for a theft finds out
  // at once.
  throw std::logic_error("PlayerDefaultBeltTheftBehaviour.StealBelt is not implemented: belts are stolen by the victim");
}

void BaseZiplineSlideBehaviour::OnExitZipline() {
  if (auto* controller = playerController()) controller->OnZiplineExit();
}

void PlayerDefaultZiplineSlideBehaviour::SlideOnZipline(ZiplineInfo info) {
  engine::log::Info("zipp");
  if (auto* controller = playerController()) controller->OnZiplineEnter(info);
}

}  // namespace vorn
