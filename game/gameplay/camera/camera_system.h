#pragma once
// CameraSystem: finds the main camera (tag "MAINCamera", films the road) and the interface
// camera (tag "UICamera", renders the screen-space canvases), offers a camera shake and converts
// a world point seen by the main camera into the interface camera's world space.
//
// Lookups are lazy and cached while the camera lives; a camera destroyed with its scene is looked
// up again on the next use. A missing camera is reported once, as one error, until it is found.
#include <string>

#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/render/camera.h"
#include "game/framework/services/base_system.h"

namespace vorn {

class CameraSystem final : public BaseSystem<CameraSystem> {
 public:
  static constexpr const char* UI_CAMERA_TAG = "UICamera";
  static constexpr const char* MAIN_CAMERA_TAG = "MAINCamera";

  // nullptr (after one error in the log) when no active object carries the tag.
  engine::Camera* UICamera();
  engine::Camera* MainCamera();

  // Shakes camera's position (the main camera when null), then puts it back where it was.
  // Tweens already running on the camera are completed first.
  void Shake(engine::Camera* camera, float duration, float strength, int vibrato, int randomness, bool fadeOut);

  // position -> main-camera screen point -> the interface camera's world point at that depth.
  // Returns position unchanged (after the camera error) when a camera is missing.
  engine::Vec3 FromMainWorldPointToUIWorldPoint(const engine::Vec3& position);

 private:
  engine::Camera* Lookup(engine::Ref<engine::Camera>& cache, const char* tag, bool& reported);

  engine::Ref<engine::Camera> uiCamera;
  engine::Ref<engine::Camera> mainCamera;
  bool uiMissingReported = false;
  bool mainMissingReported = false;
};

}  // namespace vorn
