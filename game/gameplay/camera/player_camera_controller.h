#pragma once
// PlayerCameraController: on every fixed step moves the main camera behind and above the runner,
// closing a share of the gap per step (sideways lateralLerp x forwardLerp of the gap to the
// runner's x clamped to xLimits; in height and depth forwardLerp), and pitches it down by
// xRotation. Runs from the moment the runner is active, so the camera settles before the first
// touch. Without a main camera it does nothing (the camera service reports the missing camera).
#include <memory>

#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace engine {
class Transform;
}

namespace vorn {

class BasePlayerController;

class PlayerCameraInfo : public engine::Asset {
 public:
  PlayerCameraInfo() = default;
  PlayerCameraInfo(float zOffset, float yOffset, float followLerpValue, float lateralLerp, float xRotation,
                   engine::Vec2 xLimits)
      : zOffset(zOffset),
        yOffset(yOffset),
        forwardLerp(followLerpValue),
        lateralLerp(lateralLerp),
        xRotation(xRotation),
        xLimits(xLimits) {}

  float ZOffset() const { return zOffset; }
  float YOffset() const { return yOffset; }
  float ForwardLerp() const { return forwardLerp; }
  float LateralLerp() const { return lateralLerp; }
  float XRotation() const { return xRotation; }
  engine::Vec2 XLimits() const { return xLimits; }

  void SetZOffset(float v) { zOffset = v; }
  void SetYOffset(float v) { yOffset = v; }
  void SetForwardLerp(float v) { forwardLerp = v; }
  void SetLateralLerp(float v) { lateralLerp = v; }
  void SetXRotation(float v) { xRotation = v; }
  void SetXLimits(engine::Vec2 v) { xLimits = v; }

 private:
  float zOffset = 5.0f;
  float yOffset = 2.0f;
  float forwardLerp = 0.8f;
  float lateralLerp = 0.08f;
  float xRotation = 15.0f;
  engine::Vec2 xLimits{0.0f, 0.0f};
};

class PlayerCameraController : public engine::Component {
 public:
  BasePlayerController* playerController();
  engine::Transform* ThisTr();
  // The camera to move: the one set with SetCamTr, otherwise the main camera (looked up on every use).
  engine::Transform* camTr();

  void SetCameraPosition();

  const std::shared_ptr<PlayerCameraInfo>& CameraInfo() const { return cameraInfo; }
  void SetCameraInfo(std::shared_ptr<PlayerCameraInfo> info) { cameraInfo = std::move(info); }
  void SetCamTr(engine::Transform* t) { _camTr = t; }

 protected:
  void OnFixedStep() override { SetCameraPosition(); }

 private:
  std::shared_ptr<PlayerCameraInfo> cameraInfo;
  engine::Ref<BasePlayerController> _playerController;
  engine::Ref<engine::Transform> thisTr;
  engine::Ref<engine::Transform> _camTr;
};

}  // namespace vorn
