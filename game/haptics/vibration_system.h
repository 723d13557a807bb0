#pragma once
// VibrationSystem: plays short haptic patterns, behind the player's saved toggle (off for a new
// player) and the device's support (read once at start-up). TriggerHaptic is throttled: requests
// less than 50 ms of game time after the last throttled one are dropped; the Trigger... family
// is not throttled.
#include <memory>

#include "game/framework/events/events.h"
#include "game/framework/services/base_system.h"
#include "game/haptics/haptics_backend.h"
#include "game/framework/services/saved_as.h"

namespace vorn {

class VibrationSystem final : public BaseSystem<VibrationSystem> {
 public:
  static constexpr double kThrottleSeconds = 0.05;

  VibrationSystem();
  ~VibrationSystem() override;

  bool IsVibrationEnabled() const { return isVibrationEnabled; }
  void SetIsVibrationEnabled(bool enabled) { isVibrationEnabled = enabled; }
  bool IsSupported() const { return isSupported; }

  // Whether the back end reports support. Authored on the desktop: desktopHapticsSupported.
  bool IsHapticsSupported() const;
  void TriggerHapticIfEnabled(HapticTypes type);
  void TriggerHaptic(HapticTypes type);
  void TriggerSelection() { TriggerHapticIfEnabled(HapticTypes::Selection); }
  void TriggerSuccess() { TriggerHapticIfEnabled(HapticTypes::Success); }
  void TriggerWarning() { TriggerHapticIfEnabled(HapticTypes::Warning); }
  void TriggerFailure() { TriggerHapticIfEnabled(HapticTypes::Failure); }
  void TriggerLight() { TriggerHapticIfEnabled(HapticTypes::LightImpact); }
  void TriggerMedium() { TriggerHapticIfEnabled(HapticTypes::MediumImpact); }
  void TriggerHeavy() { TriggerHapticIfEnabled(HapticTypes::HeavyImpact); }
  // Flips the toggle, announces it, confirms with one medium impact when switched on; the new value.
  bool ChangeVibrationStatus();

  // Replaces the back end (tests); support is read again from it.
  void SetBackend(std::unique_ptr<IHapticsBackend> backend);
  // The desktop back end's support (authored; on by default). Takes effect when the desktop back
  // end is in use.
  void SetDesktopHapticsSupported(bool supported);
  double LastHapticTime() const { return lastHapticTime; }

  void SetDefaults() override;
  void Initialize() override;

 private:
  std::unique_ptr<IHapticsBackend> backend;
  bool usesDesktopBackend = true;
  bool desktopHapticsSupported = true;
  // Game time of the last pattern played through TriggerHaptic. One per service (there is one
  // service), so the window is shared by every caller.
  double lastHapticTime = 0;
  SavedAs<bool> isVibrationEnabled{this, "Vorn.Vibration.IsVibrationEnabled", false};
  bool isSupported = false;
};

// Registers for the game's won and failed events while enabled; plays nothing on them.
class HapticManager final : public engine::Component {
 public:
  void OnGameWon(const GameWonEvent& e);
  void OnGameFailed(const GameFailedEvent& e);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace vorn
