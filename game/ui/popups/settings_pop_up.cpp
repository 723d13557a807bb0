/*
 * Connects three switches to the vibration, sound and music systems and animates the pop-up's
 * opening. Initialize copies each system's current state into its switch and then listens; from
 * then on a change of the switch asks the system to change its own status. The settings panel
 * opens the pop-up through PopUpSystem, which reuses a registered one or creates it.
 */
#include "game/ui/popups/settings_pop_up.h"

#include <memory>

#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_transform.h"
#include "game/audio/music_system.h"
#include "game/audio/sound_system.h"
#include "game/haptics/vibration_system.h"

namespace vorn {

namespace {
const char* TrueFalse(bool v) { return v ? "True" : "False"; }
}  // namespace

void SettingsPopUp::Initialize() {
  // The base call connects the background tap that closes the pop-up.
  BasePopUp::Initialize();
  // Contents start at zero scale so that AppearProgress has something to grow from.
  if (auto* contents = Contents()) contents->transform().SetLocalScale({0.0f, 0.0f, 0.0f});
  auto* vibration = Vorn::GetSystem<VibrationSystem>();
  auto* sound = Vorn::GetSystem<SoundSystem>();
  auto* music = Vorn::GetSystem<MusicSystem>();
  // A system that is not there makes its switch start in the off position.
  Wire(vibrationToggle.Get(), "vibrationToggle", vibration && vibration->IsVibrationEnabled(),
       &SettingsPopUp::ChangeVibrationStatus);
  Wire(soundToggle.Get(), "soundToggle", sound && sound->IsSoundEnabled(), &SettingsPopUp::ChangeSoundStatus);
  Wire(musicToggle.Get(), "musicToggle", music && music->IsMusicEnabled(), &SettingsPopUp::ChangeMusicStatus);
  if (auto* privacy = privacyPolicyButton.Get()) {
    // What the privacy policy opens is the publisher's to decide; the button exists and does nothing.
    privacy->onClick.Add([] {});
  } else {
    engine::log::Warning("SettingsPopUp on '{}': privacyPolicyButton is not assigned.", gameObject().Name());
  }
}

void SettingsPopUp::Wire(engine::Toggle* toggle, const char* field, bool isOn, void (SettingsPopUp::*change)()) {
  // One unassigned switch is logged and skipped, and the others still work.
  if (!toggle) {
    engine::log::Warning("SettingsPopUp on '{}': {} is not assigned; that switch cannot be changed.", gameObject().Name(),
                         field);
    return;
  }
  // Set before listening, so opening the pop-up changes nothing.
  toggle->SetIsOn(isOn);
  // The switch's new value is dropped and the handler passes none on, so switch and setting agree
  // only if they start equal. That is why SetIsOn comes first.
  toggle->onValueChanged.Add([this, change](bool) { (this->*change)(); });
}

void SettingsPopUp::ChangeVibrationStatus() {
  auto* vibration = Vorn::GetSystem<VibrationSystem>();
  // The system is looked up at every change, so no pointer is held between taps; without it the
  // switch moves but no setting changes.
  if (!vibration) return;
  engine::log::Info("Vibraiton status changed to: {}", TrueFalse(vibration->ChangeVibrationStatus()));
}

void SettingsPopUp::ChangeSoundStatus() {
  auto* sound = Vorn::GetSystem<SoundSystem>();
  if (!sound) return;
  engine::log::Info("Music sound status changed to: {}", TrueFalse(sound->ChangeSoundStatus()));
}

void SettingsPopUp::ChangeMusicStatus() {
  auto* music = Vorn::GetSystem<MusicSystem>();
  if (!music) return;
  engine::log::Info("Music sound status changed to: {}", TrueFalse(music->ChangeMusicStatus()));
}

engine::Task SettingsPopUp::AppearProgress() {
  engine::LayoutRect* contents = Contents();
  // With nothing to scale, the appearance ends at once instead of waiting for a tween that never
  // starts.
  if (!contents) co_return;
  // Shared with the tween's callback, which may outlive this task if the pop-up goes away.
  auto done = std::make_shared<bool>(false);
  engine::DOScale(&contents->transform(), 1.0f, kOpenSeconds).SetEase(engine::Ease::OutBack).OnComplete([done] {
    *done = true;
  });
  while (!*done) co_await engine::NextFrame();
}

void SettingsPanel::_OpenSettingsPopUp() {
  // Either step may yield null, for instance when no settings template is listed, and then nothing
  // opens.
  if (auto* popUps = Vorn::GetSystem<PopUpSystem>())
    if (auto* popUp = popUps->ForceGet<SettingsPopUp>()) popUp->Appear();
}

}  // namespace vorn
