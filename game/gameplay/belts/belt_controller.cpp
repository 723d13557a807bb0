#include "game/gameplay/belts/belt_controller.h"

#include "engine/render/renderer.h"
#include "game/framework/services/vorn.h"
#include "game/gameplay/belts/belt_path_controller.h"
#include "game/haptics/vibration_system.h"

#include "engine/core/scene_object.h"
namespace vorn {

BeltPathController* BeltController::PathController() {
  if (!pathController_) pathController_ = GetComponent<BeltPathController>();
  return pathController_.Get();
}

void BeltController::StartUnSolve(const std::vector<engine::Ref<engine::Transform>>& stackableBeltPoints) {
  if (BeltPathController* path = PathController()) path->StartUnSolve(stackableBeltPoints);
  StartTask(VibrationCor());
}

void BeltController::OnTrap() {
  // The belt's own object carries its one renderer; children are searched only for content
  // that draws the belt some other way.
  if (auto* renderer = gameObject().GetComponentInChildren<engine::Renderer>(true)) renderer->SetEnabled(false);
}

engine::Task BeltController::VibrationCor() {
  co_await engine::NextFrame();
  for (int i = 0; i < kVibrationCount; ++i) {
    if (auto* vibration = Vorn::GetSystem<VibrationSystem>()) vibration->TriggerMedium();
    co_await engine::WaitSeconds(kVibrationInterval);
  }
}

}  // namespace vorn
