/*
 * Gives each haptic preset a readable name, which the logging backend writes out in place of a
 * real vibration.
 */
#include "game/haptics/haptics_backend.h"

#include "engine/log/log.h"

namespace vorn {

std::string_view HapticName(HapticTypes type) {
  switch (type) {
    case HapticTypes::Selection: return "Selection";
    case HapticTypes::Success: return "Success";
    case HapticTypes::Warning: return "Warning";
    case HapticTypes::Failure: return "Failure";
    case HapticTypes::LightImpact: return "LightImpact";
    case HapticTypes::MediumImpact: return "MediumImpact";
    case HapticTypes::HeavyImpact: return "HeavyImpact";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Unknown";
}

void LogHapticsBackend::Play(HapticTypes type) { engine::log::Info("Haptic: {}", HapticName(type)); }

}  // namespace vorn
