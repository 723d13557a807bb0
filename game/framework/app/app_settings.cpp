/*
 * Names the quality levels and passes a changed log level straight on to the engine log's filter.
 */
#include "game/framework/app/app_settings.h"

namespace vorn {

std::string_view AppQualityName(AppQuality quality) {
  switch (quality) {
    case AppQuality::Low: return "Low";
    case AppQuality::Medium: return "Medium";
    case AppQuality::High: return "High";
  }
  // Reached only by a value outside the three enumerators.
  return "?";
}

void AppSettings::SetPeltaLogType(engine::LogType type) {
  peltaLogType = type;
  engine::EngineLog::SetFilterLogType(type);
}

}  // namespace vorn
