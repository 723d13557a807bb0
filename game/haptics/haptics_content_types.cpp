/*
 * Registers the haptics components; desktop support goes through a setter instead of a plain field
 * because changing it may also have to rebuild the backend.
 */
#include "game/haptics/haptics_content_types.h"

#include "engine/content/content_types.h"
#include "game/haptics/vibration_system.h"

namespace vorn {

void RegisterHapticsContentTypes() {
  engine::ContentTypes::Component<VibrationSystem>("VibrationSystem")
      .Property<bool>("desktopHapticsSupported",
                      [](VibrationSystem& s, const bool& supported) { s.SetDesktopHapticsSupported(supported); });
  engine::ContentTypes::Component<HapticManager>("HapticManager");
}

}  // namespace vorn
