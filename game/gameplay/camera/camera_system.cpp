/*
 * Finds two tagged cameras on demand and builds a positional shake and a point conversion between
 * them on top. UICamera and MainCamera both go through Lookup, each with its own cached reference
 * and reported flag, so an error about one does not silence the other. Shake falls back to the
 * main camera, while the conversion needs both.
 */
#include "game/gameplay/camera/camera_system.h"

#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_transform.h"

namespace vorn {

engine::Camera* CameraSystem::Lookup(engine::Ref<engine::Camera>& cache, const char* tag, bool& reported) {
  // A camera already marked for destruction counts as gone even if the reference still resolves,
  // so callers do not start work on it.
  if (auto* live = cache.Get(); live && !live->IsBeingDestroyed()) return live;
  cache = engine::Camera::FindByTag(tag);
  if (cache.Get()) {
    // Success re-arms the error: a camera that is found, lost and then missing is reported again.
    reported = false;
    return cache.Get();
  }
  if (!reported) {
    reported = true;
    engine::log::Error("CameraSystem: no camera tagged \"{}\" in the loaded scenes; a scene must carry one", tag);
  }
  return nullptr;
}

engine::Camera* CameraSystem::UICamera() { return Lookup(uiCamera, UI_CAMERA_TAG, uiMissingReported); }

engine::Camera* CameraSystem::MainCamera() { return Lookup(mainCamera, MAIN_CAMERA_TAG, mainMissingReported); }

void CameraSystem::Shake(engine::Camera* camera, float duration, float strength, int vibrato, int randomness,
                         bool fadeOut) {
  if (!camera) camera = MainCamera();
  if (!camera || camera->IsBeingDestroyed()) return;
  engine::Transform* tr = &camera->transform();
  // Earlier tweens must finish before the pose is read. Otherwise a shake started during another
  // would record a displaced position and put the camera back there.
  engine::Tweens::KillTarget(tr, true);
  engine::Tweens::KillTarget(camera, true);
  const engine::Vec3 position = tr->Position();
  const engine::Quat rotation = tr->Rotation();
  // The callback holds a Ref because the camera can be destroyed before the shake completes.
  engine::Ref<engine::Transform> ref(tr);
  engine::DOShakePosition(tr, duration, strength, vibrato, static_cast<float>(randomness), fadeOut)
      .SetId(camera)
      .SetTarget(tr)
      .OnComplete([ref, position, rotation] {
        if (auto* t = ref.Get()) t->SetPositionAndRotation(position, rotation);
      });
}

engine::Vec3 CameraSystem::FromMainWorldPointToUIWorldPoint(const engine::Vec3& position) {
  engine::Camera* main = MainCamera();
  engine::Camera* ui = UICamera();
  if (!main || !ui) return position;
  const engine::Vec3 screen = main->WorldToScreenPoint(position);
  return ui->ScreenToWorldPoint(screen);
}

}  // namespace vorn
