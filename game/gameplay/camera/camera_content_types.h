#pragma once

namespace vorn {

// CameraSystem, PlayerCameraInfo and PlayerCameraController.
void RegisterCameraContentTypes();

}  // namespace vorn
