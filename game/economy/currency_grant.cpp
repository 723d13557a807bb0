/*
 * Waits for the game-ready event, then runs one task that looks the currency up by key, holds
 * until the currency has a flow callback or the deadline passes, and adds the amount. The started
 * flag is set before the task begins and is not cleared here, so a second ready event or a
 * re-enabled component does not grant again.
 */
#include "game/economy/currency_grant.h"

#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "game/economy/currency_system.h"
#include "game/framework/events/event_manager.h"
#include "game/framework/services/vorn.h"

namespace vorn {

void CurrencyGrant::OnEnable() { EventManager::RegisterHandler(this, &CurrencyGrant::OnGameReady); }

void CurrencyGrant::OnDisable() { EventManager::UnregisterHandler(this, &CurrencyGrant::OnGameReady); }

void CurrencyGrant::OnGameReady(const GameReadyEvent&) {
  if (started) return;
  started = true;
  StartTask(GrantWhenShown());
}

engine::Task CurrencyGrant::GrantWhenShown() {
  auto* currencies = Vorn::GetSystem<CurrencySystem>();
  CurrencyData* currency = currencies ? currencies->GetCurrency(currencyKey) : nullptr;
  if (!currency) {
    engine::log::Warning("No currency with the key \"{}\" to grant.", currencyKey);
    co_return;
  }
  const double deadline = engine::Time::TimeSinceStart() + kWaitForPanelSeconds;
  auto panelOrDeadline = [currency, deadline] {
    return currency->OnCurrencyUpdateFlow() != nullptr || engine::Time::TimeSinceStart() >= deadline;
  };
  co_await engine::WaitUntil(panelOrDeadline);
  // Without an object tagged Player the flow starts from the world origin.
  engine::Vec2 from{0.0f, 0.0f};
  if (auto* player = engine::SceneManager::FindWithTag("Player")) {
    const engine::Vec3 p = player->transform().Position();
    from = {p.x, p.y};
  }
  granted = true;
  const double stored = currency->AddCurrency(amount, from, nullptr);
  engine::log::Info("Granted {} {}: {} now.", amount, currencyKey, stored);
}

}  // namespace vorn
