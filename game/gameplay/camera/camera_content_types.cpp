/*
 * Registers the camera system, the follow camera's data and its controller with the content
 * system. The camera data is an asset of its own, which the controller receives as a shared
 * pointer, so several controllers can refer to one set of values. Values go in through setters
 * instead of being bound to members.
 */
#include "game/gameplay/camera/camera_content_types.h"

#include "engine/content/content_types.h"
#include "game/gameplay/camera/camera_system.h"
#include "game/gameplay/camera/player_camera_controller.h"

namespace vorn {

void RegisterCameraContentTypes() {
  using engine::ContentTypes;
  using Info = PlayerCameraInfo;
  ContentTypes::Component<CameraSystem>("CameraSystem");
  ContentTypes::Asset<Info>("PlayerCameraInfo")
      .Property<float>("zOffset", [](Info& i, const float& v) { i.SetZOffset(v); })
      .Property<float>("yOffset", [](Info& i, const float& v) { i.SetYOffset(v); })
      .Property<float>("forwardLerp", [](Info& i, const float& v) { i.SetForwardLerp(v); })
      .Property<float>("lateralLerp", [](Info& i, const float& v) { i.SetLateralLerp(v); })
      .Property<float>("xRotation", [](Info& i, const float& v) { i.SetXRotation(v); })
      .Property<engine::Vec2>("xLimits", [](Info& i, const engine::Vec2& v) { i.SetXLimits(v); });
  ContentTypes::Component<PlayerCameraController>("PlayerCameraController")
      .Property<std::shared_ptr<Info>>("cameraInfo",
                                       [](PlayerCameraController& c, const std::shared_ptr<Info>& v) { c.SetCameraInfo(v); })
      .Check([](PlayerCameraController& c, engine::ReadContext& ctx) {
        // Only presence is checked here, not the ranges of the numbers inside. The scope below
        // places the error on the cameraInfo field.
        if (c.CameraInfo()) return;
        auto scope = ctx.FieldScope("PlayerCameraController.cameraInfo");
        ctx.Error("the follow camera needs its camera data");
      });
}

}  // namespace vorn
