#pragma once
// AppSettings: the authored application-wide settings that AppSystem applies at start-up.
#include <string_view>

#include "engine/content/asset.h"
#include "engine/log/log.h"
#include "engine/serialize/serializer.h"

namespace vorn {

enum class AppQuality { Low = 0, Medium = 1, High = 2 };

// "Low", "Medium", "High": the engine quality level each setting selects.
std::string_view AppQualityName(AppQuality quality);

class AppSettings : public engine::Asset {
 public:
  AppSettings() = default;
  AppSettings(AppQuality quality, engine::SerializeFormat format, engine::LogType logType)
      : qualityLevel(quality), saveFormat(format), peltaLogType(logType) {}

  AppQuality QualityLevel() const { return qualityLevel; }
  // The form of the save file and its backup.
  engine::SerializeFormat SaveFormat() const { return saveFormat; }
  engine::LogType PeltaLogType() const { return peltaLogType; }
  // Stores the level and applies it to the engine log's filter at once.
  void SetPeltaLogType(engine::LogType type);

  // Authoring in code (content sets the fields when it loads the asset).
  void SetQualityLevel(AppQuality quality) { qualityLevel = quality; }
  void SetSaveFormat(engine::SerializeFormat format) { saveFormat = format; }
  // Stores the level only (content loading; AppSystem applies it at start-up).
  void StorePeltaLogType(engine::LogType type) { peltaLogType = type; }

 private:
  AppQuality qualityLevel = AppQuality::High;
  engine::SerializeFormat saveFormat = engine::SerializeFormat::JSON;
  engine::LogType peltaLogType = engine::LogType::Exception;
};

}  // namespace vorn
