/*
 * Scene objects and interface elements turn their events into calls on SoundSystem, which decides
 * whether anything is heard. SoundComponent finds or adds an audio source on creation and sets it
 * up once; its Play calls then only pick a sound and pass it on with the component, whose source
 * SoundSystem reads back. The interface components play on SoundSystem's own source instead.
 */
#include "game/audio/sound_component.h"

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "game/audio/sound_system.h"
#include "game/framework/services/vorn.h"

namespace vorn {

void SoundComponent::OnCreate() {
  // The list and data must be set before this runs: sounds given later are found by Play, but the
  // source is not set up again.
  if (sounds.empty()) {
    engine::log::Info("{}{}", gameObject().Name(), kNoSoundSuffix);
    // The component is gone after this call, so the return must follow before any member is used.
    engine::DestroyImmediate(this);
    return;
  }
  PrepareAudioSource();
}

void SoundComponent::PrepareAudioSource() {
  auto* source = GetComponent<engine::AudioSource>();
  if (!source) source = &gameObject().AddComponent<engine::AudioSource>();
  audioSource = source;
  if (auto* sound = Vorn::GetSystem<SoundSystem>()) source->SetOutputAudioMixerGroup(sound->SoundMixerGroup());
  source->SetPlayOnAwake(false);
  // Only the first sound becomes the source's clip, the one SoundSystem::Play can start directly;
  // the others are layered over it.
  source->SetClip(sounds.front() ? sounds.front()->Clip() : nullptr);
  if (!audioableData) return;
  const IAudioableData& data = *audioableData;
  source->SetPriority(data.Priority());
  source->SetVolume(data.Volume());
  source->SetPitch(data.Pitch());
  source->SetStereoPan(data.StereoPan());
  source->SetSpatialBlend(data.SpatialBlend());
  source->SetReverbZoneMix(data.ReverbZoneMix());
  const auto& settings = data.ThreeDSoundSettings();
  source->SetDopplerLevel(settings.DopplerLevel());
  source->SetSpread(settings.Spread());
  source->SetMinDistance(settings.DistanceMin());
  source->SetMaxDistance(settings.DistanceMax());
  source->SetRolloffMode(settings.VolumeRolloff());
  if (source->RolloffMode() == engine::AudioRolloffMode::Custom) source->SetCustomRolloffCurve(settings.DistanceCurve());
}

void SoundComponent::Play(SoundType soundType) {
  for (const auto& sound : sounds) {
    if (!sound || sound->TypeEnum() != soundType) continue;
    if (auto* system = Vorn::GetSystem<SoundSystem>()) system->Play(this, sound.get());
    return;
  }
}

void SoundComponent::Play(const std::string& soundName) {
  for (const auto& sound : sounds) {
    if (!sound || sound->Name() != soundName) continue;
    if (auto* system = Vorn::GetSystem<SoundSystem>()) system->Play(this, sound.get());
    return;
  }
}

void PlayObjectSound(const engine::Component& on, const std::string& soundName) {
  if (auto* component = on.GetComponent<SoundComponent>()) component->Play(soundName);
}

void UiSoundComponent::OnPointerClick(const engine::PointerEventData&) {
  if (!sound) {
    engine::log::Warning("{}{}", kNotAssigned, gameObject().Name());
    return;
  }
  if (auto* system = Vorn::GetSystem<SoundSystem>()) system->PlayUI(sound.get(), "", SoundType::None);
}

void UiToggleSoundComponent::OnEnable() {
  toggle = GetComponent<engine::Toggle>();
  if (!toggle) {
    engine::log::Warning("{} has no toggle to sound.", gameObject().Name());
    return;
  }
  // The lambda captures nothing, so it holds no pointer to this component. No sound is passed,
  // which makes PlayUI look one up in SoundSystem's list.
  subscription = toggle->onValueChanged.Add([](bool isOn) {
    if (!Vorn::IsRegistered<SoundSystem>()) return;
    if (auto* system = Vorn::GetSystem<SoundSystem>())
      system->PlayUI(nullptr, "", isOn ? SoundType::ToggleButtonEnabled : SoundType::ToggleButtonDisabled);
  });
}

void UiToggleSoundComponent::OnDisable() {
  // The toggle may be missing since OnEnable or already destroyed.
  if (auto* t = toggle.Get()) t->onValueChanged.Remove(subscription);
  subscription = 0;
}

}  // namespace vorn
