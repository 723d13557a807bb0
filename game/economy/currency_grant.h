#pragma once
// CurrencyGrant: earns a set amount of one currency, with the flying-icon flow from the runner's
// place on the road, once the first level is ready. The launch option --grant-coins adds it at
// start-up; nothing in the game itself awards currency.
#include <string>

#include "engine/core/component.h"
#include "engine/tasks/task.h"
#include "game/framework/events/events.h"

namespace vorn {

class CurrencyGrant final : public engine::Component {
 public:
  // Seconds of game time to wait for a panel to take the flow before earning without icons.
  static constexpr double kWaitForPanelSeconds = 3.0;

  void Set(std::string key, double value) {
    currencyKey = std::move(key);
    amount = value;
  }
  bool Granted() const { return granted; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnGameReady(const GameReadyEvent& e);
  engine::Task GrantWhenShown();

  std::string currencyKey;
  double amount = 0;
  bool started = false;
  bool granted = false;
};

}  // namespace vorn
