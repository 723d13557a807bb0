/*
 * Eases a camera towards a point above and behind the runner, one share of the gap per fixed step.
 * OnFixedStep calls SetCameraPosition, which takes the camera from camTr, the runner's position
 * from ThisTr and the tuning from the shared PlayerCameraInfo. Without a camera or that info
 * nothing moves.
 */
#include "game/gameplay/camera/player_camera_controller.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/framework/services/vorn.h"
#include "game/gameplay/camera/camera_system.h"
#include "game/gameplay/player/base_player_controller.h"

namespace vorn {

BasePlayerController* PlayerCameraController::playerController() {
  if (!_playerController.Get()) _playerController = GetComponent<BasePlayerController>();
  return _playerController.Get();
}

engine::Transform* PlayerCameraController::ThisTr() {
  if (!thisTr.Get()) {
    if (auto* controller = playerController())
      thisTr = controller->ThisTr();
    else
      thisTr = &transform();
  }
  return thisTr.Get();
}

engine::Transform* PlayerCameraController::camTr() {
  if (auto* set = _camTr.Get()) return set;
  auto* cameras = Vorn::GetSystem<CameraSystem>();
  // The main camera is not stored in _camTr, so a replacement is picked up on the next step.
  auto* main = cameras ? cameras->MainCamera() : nullptr;
  return main ? &main->transform() : nullptr;
}

void PlayerCameraController::SetCameraPosition() {
  engine::Transform* cam = camTr();
  if (!cam || !cameraInfo) return;
  const engine::Vec3 r = ThisTr()->Position();
  const engine::Vec3 c = cam->Position();
  const engine::Vec2 limits = cameraInfo->XLimits();
  const float px = engine::Clamp(r.x, limits.x, limits.y);
  // The sideways gap is scaled here and again by forwardLerp below. With lerps 0.08 and 0.8, a
  // camera at x 1 and a clamped runner x of 0 give cx 0.92, and the camera ends the step at 0.936.
  const float cx = c.x + (px - c.x) * engine::Clamp01(cameraInfo->LateralLerp());
  const engine::Vec3 target(cx, r.y + cameraInfo->YOffset(), r.z - cameraInfo->ZOffset());
  const engine::Vec3 next = c + (target - c) * engine::Clamp01(cameraInfo->ForwardLerp());
  cam->SetPositionAndRotation(next, engine::Euler(cameraInfo->XRotation(), 0.0f, 0.0f));
}

}  // namespace vorn
