#pragma once
// SettingsPopUp: the vibration, sound and music switches and the privacy-policy button. Each
// toggle starts from its service's flag; a change flips the flag in the service (which saves and
// announces it). SettingsPanel is the heads-up button that opens it.
#include "engine/core/component.h"
#include "engine/ui/selectable.h"
#include "game/ui/popups/pop_up_system.h"

namespace vorn {

class SettingsPopUp : public BasePopUp {
 public:
  static constexpr float kOpenSeconds = 0.3f;

  void ChangeVibrationStatus();
  void ChangeSoundStatus();
  void ChangeMusicStatus();

  engine::Toggle* VibrationToggle() const { return vibrationToggle.Get(); }
  engine::Toggle* SoundToggle() const { return soundToggle.Get(); }
  engine::Toggle* MusicToggle() const { return musicToggle.Get(); }
  engine::Button* PrivacyPolicyButton() const { return privacyPolicyButton.Get(); }
  void SetVibrationToggle(engine::Toggle* t) { vibrationToggle = t; }
  void SetSoundToggle(engine::Toggle* t) { soundToggle = t; }
  void SetMusicToggle(engine::Toggle* t) { musicToggle = t; }
  void SetPrivacyPolicyButton(engine::Button* b) { privacyPolicyButton = b; }

 protected:
  void Initialize() override;
  // The contents grow from their current scale to 1 with an overshoot.
  engine::Task AppearProgress() override;

 private:
  // Sets the toggle from the flag, then listens; an unassigned toggle is logged and skipped.
  void Wire(engine::Toggle* toggle, const char* field, bool isOn, void (SettingsPopUp::*change)());

  engine::Ref<engine::Toggle> vibrationToggle;
  engine::Ref<engine::Toggle> soundToggle;
  engine::Ref<engine::Toggle> musicToggle;
  engine::Ref<engine::Button> privacyPolicyButton;
};

class SettingsPanel : public engine::Component {
 public:
  void _OpenSettingsPopUp();
};

}  // namespace vorn
