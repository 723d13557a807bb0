#pragma once

namespace vorn {

// VibrationSystem (with desktopHapticsSupported) and HapticManager.
void RegisterHapticsContentTypes();

}  // namespace vorn
