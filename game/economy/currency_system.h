#pragma once
// CurrencySystem: the list of every currency of the game, found by key.
#include <memory>
#include <string>
#include <vector>

#include "game/economy/currency_data.h"
#include "game/framework/services/base_system.h"

namespace vorn {

class CurrencySystem final : public BaseSystem<CurrencySystem> {
 public:
  // The first currency whose key equals `key`; nullptr when none does.
  CurrencyData* GetCurrency(const std::string& key) const;

  const std::vector<std::shared_ptr<CurrencyData>>& CurrencyScriptables() const { return currencyScriptables; }
  void SetCurrencyScriptables(std::vector<std::shared_ptr<CurrencyData>> list) { currencyScriptables = std::move(list); }

 private:
  friend void RegisterEconomyContentTypes();
  std::vector<std::shared_ptr<CurrencyData>> currencyScriptables;
};

}  // namespace vorn
