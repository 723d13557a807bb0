/*
 * Keeps a text in step with one currency. While enabled, a panel listens to the currency's visible
 * changes and to the enough and spent events, and can take the currency's flow callback. A change
 * that comes as a flow sends icons first; on arrival OnReach emits the amount as a visible change,
 * and that starts the count. shownCurrency is the settled number and animatingCurrency the change
 * counted on top of it, so ending a count means adding the second to the first exactly once.
 */
#include "game/economy/currency_panel_handler.h"

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/ui/layout_rect.h"
#include "game/audio/audio_lookup.h"
#include "game/audio/sound_system.h"
#include "game/economy/currency_particle_flow.h"
#include "game/economy/number_format.h"
#include "game/framework/events/event_manager.h"
#include "game/framework/extensions/float_extentions.h"
#include "game/framework/services/vorn.h"

namespace vorn {

std::string CurrencyText(const CurrencyData& currency, double amount) {
  std::string text;
  if (currency.WillAbbrivate())
    text = DoubleExtentions::AbbrivateNum(amount);
  else
    text = currency.WillFormat() ? NumberFormat::N0(amount) : NumberFormat::Bare(amount);
  // Bare gives an empty string for zero, so the digit is put back before the special format wraps
  // it: zero in the format "${0}" becomes "$0", not "$".
  if (IsNullOrWhiteSpace(text)) text = "0";
  if (!IsNullOrWhiteSpace(currency.SpecialFormat())) {
    std::string wrapped;
    if (NumberFormat::Composite(currency.SpecialFormat(), text, wrapped))
      text = std::move(wrapped);
    else
      engine::log::Warning("Currency {}: the special format \"{}\" is not a format with one placeholder {{0}}; showing the amount alone.",
                           currency.Key(), currency.SpecialFormat());
  }
  return text;
}

void CurrencyPanelHandler::OnCurrencyUpdate(double currency) {
  if (!currencyData) return;
  if (auto* text = currencyText.Get()) text->SetText(CurrencyText(*currencyData, currency));
}

void CurrencyPanelHandler::OnEnable() {
  if (!currencyData) {
    engine::log::Warning("Currency panel {} has no currency to show.", gameObject().Name());
    return;
  }
  // The stored amount is drawn at once and becomes the base that later changes count from.
  const double stored = currencyData->Currency();
  OnCurrencyUpdate(stored);
  shownCurrency = stored;
  // The callbacks hold a Ref and look the panel up at each call, so a call that comes after the
  // panel is destroyed does nothing.
  engine::Ref<CurrencyPanelHandler> self(this);
  visibleSubscription = currencyData->OnVisibleCurrencyUpdate().Add([self](double change, bool isInstant) {
    if (auto* panel = self.Get(); panel && !panel->IsBeingDestroyed()) panel->OnVisibleCurrencyUpdate(change, isInstant);
  });
  if (auto* image = currencyImage.Get(); image && !currencyData->IconSprite().empty())
    image->SetSprite(currencyData->IconSprite());
  if (currencyData->WillTrackFlow())
    currencyData->SetOnCurrencyUpdateFlow(
        [self](double change, engine::Vec2 from, std::function<void()> onComplete) {
          if (auto* panel = self.Get(); panel && !panel->IsBeingDestroyed())
            panel->OnCurrencyUpdateFlow(change, from, std::move(onComplete));
        },
        this);
  // A sound set on the currency replaces the panel's own; without one the panel keeps what it had.
  if (currencyData->Sound()) sound = currencyData->Sound();
  EventManager::RegisterHandler(this, &CurrencyPanelHandler::OnIsCurrencyEnoughEvent);
  EventManager::RegisterHandler(this, &CurrencyPanelHandler::OnCurrencySpent);
}

void CurrencyPanelHandler::OnDisable() {
  if (!currencyData) return;
  currencyData->OnVisibleCurrencyUpdate().Remove(visibleSubscription);
  visibleSubscription = 0;
  // Another panel enabled later may own the flow now; only the owner gives it up.
  if (currencyData->WillTrackFlow()) currencyData->ClearOnCurrencyUpdateFlow(this);
  CutCountShort();
  EventManager::UnregisterHandler(this, &CurrencyPanelHandler::OnIsCurrencyEnoughEvent);
  EventManager::UnregisterHandler(this, &CurrencyPanelHandler::OnCurrencySpent);
}

// Adds the whole pending change, not just the part counted so far. With 100 shown and 50 being
// counted, a new change of 20 first settles the base at 150 and then counts from 150 to 170. The
// text is left as it was.
void CurrencyPanelHandler::CutCountShort() {
  // animatingCurrency keeps its last value after an instant change, so without this check the next
  // call would add that change a second time.
  if (!currentRoutine.IsValid()) return;
  StopTask(currentRoutine);
  shownCurrency += animatingCurrency;
  currentRoutine = {};
}

void CurrencyPanelHandler::OnVisibleCurrencyUpdate(double currency, bool isInstant) {
  const bool active = gameObject().ActiveInHierarchy();
  CutCountShort();
  if (sound) {
    if (auto* sounds = Vorn::GetSystem<SoundSystem>()) sounds->PlayUI(sound.get(), "", SoundType::None);
  }
  animatingCurrency = currency;
  // An instant change, or one that reaches an inactive object, is drawn in full with no count.
  if (active && !isInstant) {
    currentRoutine = StartTask(CurrencyUpdateRoutine(currency));
  } else {
    OnCurrencyUpdate(shownCurrency + currency);
    shownCurrency += animatingCurrency;
  }
}

// targetCurrency is the size of the change, not the end value: with 100 shown, 50 counts from 100
// to 150.
engine::Task CurrencyPanelHandler::CurrencyUpdateRoutine(double targetCurrency) {
  const double from = shownCurrency;
  const double to = shownCurrency + targetCurrency;
  double timer = 0;
  for (;;) {
    timer += engine::Time::DeltaTime();
    OnCurrencyUpdate(FloatExtentions::Lerp(static_cast<float>(timer / kCountSeconds), from, to));
    co_await engine::NextFrame();
    if (timer >= kCountSeconds) break;
  }
  // The end value is the exact sum, whatever fraction the last counted frame reached.
  shownCurrency += animatingCurrency;
  OnCurrencyUpdate(shownCurrency);
  // Clearing the handle marks the count as finished, so CutCountShort will not add the same change
  // again.
  currentRoutine = {};
  animatingCurrency = 0;
}

void CurrencyPanelHandler::OnCurrencyUpdateFlow(double currency, engine::Vec2 from, std::function<void()> onComplete) {
  auto flow = std::make_shared<CurrencyParticleFlow>(0.7f, 1.2f, 0.05f, 10, currency);
  engine::LayoutRect* target = currencyImage ? currencyImage->GetComponent<engine::LayoutRect>() : nullptr;
  // The completion holds the currency by its own shared pointer and does not use the panel, so the
  // amount is still announced when the panel is gone before the icons land.
  std::shared_ptr<CurrencyData> currencyRef = currencyData;
  flow->MoveFromTo(currencyData->IconSprite(), engine::Vec3(from.x, from.y, 0.0f), target, &transform(),
                   [currencyRef, onComplete = std::move(onComplete)](std::optional<double> amount) {
                     if (onComplete) onComplete();
                     OnReach(currencyRef, amount);
                   });
}

// The emit goes to the currency's subscribers rather than to one panel, so another panel showing
// the same currency counts the amount too.
void CurrencyPanelHandler::OnReach(const std::shared_ptr<CurrencyData>& currency, std::optional<double> amount) {
  if (amount && currency && currency->OnVisibleCurrencyUpdate().Count() > 0)
    currency->OnVisibleCurrencyUpdate().Emit(*amount, false);
}

void CurrencyPanelHandler::OnIsCurrencyEnoughEvent(const IsCurrencyEnoughEvent& e) {
  if (!currencyData) return;
  // Holding exactly the price is enough: 50 held against a price of 50 picks the have-enough
  // callback.
  const auto& callback = currencyData->Currency() >= e.Price() ? e.HaveEnoughCallback() : e.NotHaveEnoughCallback();
  if (callback) callback();
}

void CurrencyPanelHandler::OnCurrencySpent(const CurrencySpentEvent& e) {
  if (currencyData) currencyData->SetCurrency(currencyData->Currency() - e.Amount(), false);
}

}  // namespace vorn
