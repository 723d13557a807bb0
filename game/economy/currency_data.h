#pragma once
// CurrencyData: one currency (coins, gems...), authored as a data asset. It is the currency's whole
// programming interface: the amount lives in the save data under "Vorn.Currency.<key>", and every
// change is announced to the panels that show it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/content/asset.h"
#include "engine/core/signal.h"
#include "engine/math/math.h"
#include "game/audio/audio_data.h"

namespace vorn {

class CurrencyData final : public engine::Asset {
 public:
  static constexpr const char* kSaveKeyPrefix = "Vorn.Currency.";

  // (change, sender position in the main camera's world, completion) for the panel that owns flows.
  using FlowCallback = std::function<void(double, engine::Vec2, std::function<void()>)>;
  // (change, isInstant) for every panel showing this currency.
  using VisibleSignal = engine::Signal<double, bool>;

  // The stored amount; 0 when never written.
  double Currency() const;
  // Stores max(value, 0). A non-finite value is refused with a warning; the stored amount stays.
  void Currency(double value);

  // Stores amount and tells the visible subscribers the requested change. Returns the stored amount.
  double SetCurrency(double amount, bool isAnimated);
  // Stores amount and hands the change to the flow owner, which shows it when its icons arrive.
  double SetCurrency(double amount, engine::Vec2 senderPos, std::function<void()> onComplete);
  double AddCurrency(double amount, bool isAnimated);
  double AddCurrency(double amount, engine::Vec2 senderPos, std::function<void()> onComplete);

  std::string saveKey() const { return kSaveKeyPrefix + key; }

  const std::string& Key() const { return key; }
  const std::string& IconSprite() const { return icon; }
  const std::shared_ptr<vorn::Sound>& Sound() const { return sound; }
  bool WillAbbrivate() const { return willAbbrivate; }
  bool WillFormat() const { return willFormat; }
  const std::string& SpecialFormat() const { return specialFormat; }
  bool WillTrackFlow() const { return willTrackFlow; }
  double CurrencyPerPoint() const { return currenyPerPoint; }
  uint32_t MaxAmount() const { return maxAmount; }

  VisibleSignal& OnVisibleCurrencyUpdate() { return onVisibleCurrencyUpdate; }
  const FlowCallback& OnCurrencyUpdateFlow() const { return onCurrencyUpdateFlow; }
  // The flow owner is one callback, replaced by each assignment. `owner` identifies who set it, so
  // that a panel going away clears it only when it is still the owner.
  void SetOnCurrencyUpdateFlow(FlowCallback callback, const void* owner = nullptr) {
    onCurrencyUpdateFlow = std::move(callback);
    flowOwner = onCurrencyUpdateFlow ? owner : nullptr;
  }
  const void* FlowOwner() const { return flowOwner; }
  void ClearOnCurrencyUpdateFlow(const void* owner) {
    if (flowOwner == owner) SetOnCurrencyUpdateFlow(nullptr);
  }

  // ---- authored fields (content and tests) ----
  std::string key;
  std::string icon;  // image content path
  std::shared_ptr<vorn::Sound> sound;
  bool willAbbrivate = true;
  bool willFormat = true;
  std::string specialFormat;
  bool willTrackFlow = true;
  double currenyPerPoint = 10;
  uint32_t maxAmount = 50;

 private:
  // Stores a checked amount; false when it was refused.
  bool Store(double value);

  VisibleSignal onVisibleCurrencyUpdate;
  FlowCallback onCurrencyUpdateFlow;
  const void* flowOwner = nullptr;
};

}  // namespace vorn
