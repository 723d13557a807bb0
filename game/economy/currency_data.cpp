/*
 * Keeps one currency's amount in the save data and announces changes to it. Both SetCurrency
 * overloads read the old amount, write through Store and announce only if Store accepted; the
 * AddCurrency overloads add to the stored amount and go through them.
 */
#include "game/economy/currency_data.h"

#include <algorithm>
#include <cmath>

#include "engine/log/log.h"
#include "game/economy/currency_system.h"
#include "game/framework/services/vorn.h"
#include "game/save/save_system.h"

namespace vorn {

double CurrencyData::Currency() const {
  auto* save = Vorn::GetSystem<SaveSystem>();
  return save ? save->Get<double>(saveKey(), 0.0) : 0.0;
}

void CurrencyData::Currency(double value) { Store(value); }

bool CurrencyData::Store(double value) {
  // A NaN or infinity written to the save would break its next load.
  if (!std::isfinite(value)) {
    engine::log::Warning("Currency {} refused the amount {}: not a finite number; the stored amount is kept.", key,
                         value);
    return false;
  }
  // Negative amounts are stored as 0.
  if (auto* save = Vorn::GetSystem<SaveSystem>()) save->Set(saveKey(), std::max(value, 0.0));
  return true;
}

double CurrencyData::SetCurrency(double amount, bool isAnimated) {
  const double previous = Currency();
  // The change is taken from the requested amount, not the clamped one: going from 30 to -20
  // stores 0 but announces -50.
  if (Store(amount) && onVisibleCurrencyUpdate.Count() > 0) onVisibleCurrencyUpdate.Emit(amount - previous, isAnimated);
  return Currency();
}

// onComplete is only passed on to the flow owner; this method never calls it itself.
double CurrencyData::SetCurrency(double amount, engine::Vec2 senderPos, std::function<void()> onComplete) {
  const double previous = Currency();
  if (Store(amount) && onCurrencyUpdateFlow) {
    // A copy: the owner may replace itself while it handles the flow.
    FlowCallback flow = onCurrencyUpdateFlow;
    flow(amount - previous, senderPos, std::move(onComplete));
  }
  return Currency();
}

double CurrencyData::AddCurrency(double amount, bool isAnimated) { return SetCurrency(Currency() + amount, isAnimated); }

double CurrencyData::AddCurrency(double amount, engine::Vec2 senderPos, std::function<void()> onComplete) {
  return SetCurrency(Currency() + amount, senderPos, std::move(onComplete));
}

// A linear search that skips null entries; with duplicate keys the first one wins. The list keeps
// ownership of the result.
CurrencyData* CurrencySystem::GetCurrency(const std::string& key) const {
  for (const auto& currency : currencyScriptables)
    if (currency && currency->Key() == key) return currency.get();
  return nullptr;
}

}  // namespace vorn
