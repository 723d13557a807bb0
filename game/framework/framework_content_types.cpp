/*
 * Tells the content system which names stand for the framework's enums, settings asset and
 * components, and which setter receives each named property. The enums are registered ahead of the
 * asset whose properties take them, and the asset ahead of the component that takes it through
 * appSettings.
 */
#include "game/framework/framework_content_types.h"

#include "engine/content/content_types.h"
#include "engine/log/log.h"
#include "engine/serialize/serializer.h"
#include "game/framework/app/app_settings.h"
#include "game/framework/app/app_system.h"
#include "game/framework/app/time_scale_system.h"
#include "game/framework/services/vorn.h"

namespace vorn {

void RegisterFrameworkContentTypes() {
  using engine::ContentTypes;
  // The strings are separate from the C++ identifiers, so renaming an enumerator in code leaves
  // the registered name as it is.
  ContentTypes::Enum<AppQuality>("AppQuality",
                                 {{"Low", AppQuality::Low}, {"Medium", AppQuality::Medium}, {"High", AppQuality::High}});
  ContentTypes::Enum<engine::SerializeFormat>(
      "SerializeFormat", {{"Binary", engine::SerializeFormat::Binary}, {"JSON", engine::SerializeFormat::JSON}});
  // This is the value type of peltaLogType below, named there explicitly because it cannot be
  // deduced from a lambda.
  ContentTypes::Enum<engine::LogType>("LogType", {{"Error", engine::LogType::Error},
                                                  {"Assert", engine::LogType::Assert},
                                                  {"Warning", engine::LogType::Warning},
                                                  {"Log", engine::LogType::Log},
                                                  {"Exception", engine::LogType::Exception}});
  // The asset's fields are stored without side effects: the log filter is applied by AppSystem.
  ContentTypes::Asset<AppSettings>("AppSettings")
      .Property("qualityLevel", &AppSettings::SetQualityLevel)
      .Property("saveFormat", &AppSettings::SetSaveFormat)
      .Property<engine::LogType>("peltaLogType",
                                 [](AppSettings& a, const engine::LogType& v) { a.StorePeltaLogType(v); });
  ContentTypes::Component<AppSystem>("AppSystem")
      .Property("appSettings", &AppSystem::SetAppSettings);
  // This component and the next register no properties, so only their type names are declared
  // here.
  ContentTypes::Component<TimeScaleSystem>("TimeScaleSystem");
  ContentTypes::Component<Vorn>("Vorn");
}

}  // namespace vorn
