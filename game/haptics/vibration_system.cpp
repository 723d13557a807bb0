/*
 * Plays haptic presets through a replaceable backend when the device supports them and vibration
 * is switched on. isSupported caches the backend's answer, refreshed by Initialize and by both
 * backend setters. TriggerHaptic adds a time limit on top of TriggerHapticIfEnabled.
 */
#include "game/haptics/vibration_system.h"

#include "engine/time/time.h"

namespace vorn {

VibrationSystem::VibrationSystem() : backend(std::make_unique<LogHapticsBackend>(true)) {}
VibrationSystem::~VibrationSystem() = default;

bool VibrationSystem::IsHapticsSupported() const { return backend && backend->IsSupported(); }

void VibrationSystem::SetDefaults() { isVibrationEnabled = false; }

void VibrationSystem::Initialize() { isSupported = IsHapticsSupported(); }

void VibrationSystem::TriggerHapticIfEnabled(HapticTypes type) {
  if (isSupported && isVibrationEnabled && backend) backend->Play(type);
}

void VibrationSystem::TriggerHaptic(HapticTypes type) {
  if (!isVibrationEnabled) return;
  const double now = static_cast<double>(engine::Time::time());
  // Requests inside the interval are dropped, not queued. The time is stored even when support is
  // missing and nothing plays.
  if (now - lastHapticTime > kThrottleSeconds) {
    TriggerHapticIfEnabled(type);
    lastHapticTime = static_cast<double>(engine::Time::time());
  }
}

bool VibrationSystem::ChangeVibrationStatus() {
  isVibrationEnabled = !isVibrationEnabled;
  const bool status = isVibrationEnabled;
  EventManager::Send(VibrationChangeEvent::Create(status));
  // Runs after the flip, so switching on is confirmed with a pulse and switching off stays silent.
  TriggerHapticIfEnabled(HapticTypes::MediumImpact);
  return status;
}

void VibrationSystem::SetBackend(std::unique_ptr<IHapticsBackend> b) {
  backend = std::move(b);
  // Marks the backend as injected, so a later desktop setting cannot replace it. A null backend
  // counts as unsupported.
  usesDesktopBackend = false;
  isSupported = IsHapticsSupported();
}

void VibrationSystem::SetDesktopHapticsSupported(bool supported) {
  desktopHapticsSupported = supported;
  // With an injected backend the setting is only recorded.
  if (!usesDesktopBackend) return;
  backend = std::make_unique<LogHapticsBackend>(supported);
  isSupported = IsHapticsSupported();
}

void HapticManager::OnEnable() {
  EventManager::RegisterHandler(this, &HapticManager::OnGameWon);
  EventManager::RegisterHandler(this, &HapticManager::OnGameFailed);
}

void HapticManager::OnDisable() {
  EventManager::UnregisterHandler(this, &HapticManager::OnGameWon);
  EventManager::UnregisterHandler(this, &HapticManager::OnGameFailed);
}

void HapticManager::OnGameWon(const GameWonEvent&) {}
void HapticManager::OnGameFailed(const GameFailedEvent&) {}

}  // namespace vorn
