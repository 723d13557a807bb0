#pragma once
// CurrencyPanelHandler: shows one currency's amount (an icon and a text). Each change counts the
// shown number to the new amount over one second and plays the currency's sound; amounts earned
// from a point of the world arrive as flying icons first. It also answers whether enough currency
// is held, and spends it, for its own currency.
#include <memory>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/audio/audio_data.h"
#include "game/economy/currency_data.h"
#include "game/framework/events/events.h"

namespace vorn {

class CurrencyPanelHandler final : public engine::Component {
 public:
  // Seconds a visible change takes to count.
  static constexpr double kCountSeconds = 1.0;

  // ---- state, for tools and tests ----
  double ShownCurrency() const { return shownCurrency; }
  double AnimatingCurrency() const { return animatingCurrency; }
  bool IsCounting() const { return currentRoutine.IsValid(); }

  void SetCurrencyData(std::shared_ptr<CurrencyData> data) { currencyData = std::move(data); }
  void SetCurrencyText(engine::Text* text) { currencyText = text; }
  void SetCurrencyImage(engine::Image* image) { currencyImage = image; }
  void SetSound(std::shared_ptr<vorn::Sound> value) { sound = std::move(value); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void RegisterEconomyContentTypes();

  void OnCurrencyUpdate(double currency);
  void OnVisibleCurrencyUpdate(double currency, bool isInstant);
  engine::Task CurrencyUpdateRoutine(double targetCurrency);
  void OnCurrencyUpdateFlow(double currency, engine::Vec2 from, std::function<void()> onComplete);
  static void OnReach(const std::shared_ptr<CurrencyData>& currency, std::optional<double> amount);
  void OnIsCurrencyEnoughEvent(const IsCurrencyEnoughEvent& e);
  void OnCurrencySpent(const CurrencySpentEvent& e);
  // Ends a running count at its end value.
  void CutCountShort();

  std::shared_ptr<CurrencyData> currencyData;
  engine::Ref<engine::Text> currencyText;
  engine::Ref<engine::Image> currencyImage;
  std::shared_ptr<vorn::Sound> sound;
  engine::TaskHandle currentRoutine;
  double shownCurrency = 0;
  double animatingCurrency = 0;
  int visibleSubscription = 0;
};

// The text a panel shows for an amount of `currency`: abbreviated, grouped ("N0") or bare digits,
// "0" for an empty result, wrapped in the currency's special format when it has a valid one.
std::string CurrencyText(const CurrencyData& currency, double amount);

}  // namespace vorn
