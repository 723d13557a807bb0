/*
 * Ties type and field names used in content to the C++ members they fill. The function is a friend
 * of CurrencySystem and CurrencyPanelHandler, which lets it take pointers to their private fields.
 * The strings are names in their own right, so renaming a member does not call for changing its
 * string.
 */
#include "game/economy/economy_content_types.h"

#include "engine/content/content_types.h"
#include "game/audio/audio_content_types.h"
#include "game/economy/currency_data.h"
#include "game/economy/currency_grant.h"
#include "game/economy/currency_panel_handler.h"
#include "game/economy/currency_system.h"
#include "game/economy/score_system.h"

namespace vorn {

void RegisterEconomyContentTypes() {
  using engine::ContentTypes;
  RegisterScoreRecords();
  // The icon goes through a setter because it is read as a file reference, while the currency
  // keeps just the path.
  ContentTypes::Asset<CurrencyData>("CurrencyData")
      .Field("key", &CurrencyData::key)
      .Property<engine::FileRef>("icon", [](CurrencyData& c, const engine::FileRef& v) { c.icon = v.path; })
      .Field("sound", &CurrencyData::sound)
      .Field("willAbbrivate", &CurrencyData::willAbbrivate)
      .Field("willFormat", &CurrencyData::willFormat)
      .Field("specialFormat", &CurrencyData::specialFormat)
      .Field("willTrackFlow", &CurrencyData::willTrackFlow)
      .Field("currenyPerPoint", &CurrencyData::currenyPerPoint)
      .Field("maxAmount", &CurrencyData::maxAmount);
  ContentTypes::Component<CurrencySystem>("CurrencySystem")
      .Field("currencyScriptables", &CurrencySystem::currencyScriptables);
  ContentTypes::Component<CurrencyPanelHandler>("CurrencyPanelHandler")
      .Field("currencyData", &CurrencyPanelHandler::currencyData)
      .Field("currencyText", &CurrencyPanelHandler::currencyText)
      .Field("currencyImage", &CurrencyPanelHandler::currencyImage)
      .Field("sound", &CurrencyPanelHandler::sound);
  // No fields are listed: the scores start at zero or come from the save data.
  ContentTypes::Component<ScoreSystem>("ScoreSystem");
}

}  // namespace vorn
