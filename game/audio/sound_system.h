#pragma once
// SoundSystem: interface sounds on a source of its own, and the sounds of scene objects on their
// own sources (SoundComponent). The on/off toggle is saved; switching it off only stops new sounds.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/audio/audio_data.h"
#include "game/audio/static_audio_source.h"
#include "game/framework/services/base_system.h"

namespace vorn {

class SoundSystem final : public BaseSystem<SoundSystem>, public IListenable, public IAudioSystem {
 public:
  void Initialize() override;

  // By name when one is given (the type is then ignored), else the first sound of the type.
  ISoundData* GetSoundData(const std::string& name, SoundType type) const;
  // Plays soundData (or, when it is null, the looked-up sound) once on the interface source.
  void PlayUI(const ISoundData* soundData, const std::string& name, SoundType type);
  // Plays sound on the soundable's own source: starts the source when it idles holding that clip,
  // otherwise layers the clip once at the sound's volume. Nothing without a source or a sound.
  void Play(ISoundable* soundable, const Sound* sound);
  // Flips the toggle and announces it. Returns the new state.
  bool ChangeSoundStatus();

  engine::AudioSource* AudioSource() const override {
    return uiStaticAudioSource ? uiStaticAudioSource->AudioSource() : nullptr;
  }
  engine::AudioMixerGroup* AudioMixerGroup() const override { return soundMixerGroup.get(); }
  const std::shared_ptr<engine::AudioMixerGroup>& SoundMixerGroup() const { return soundMixerGroup; }
  bool IsSoundEnabled() const { return isSoundEnabled; }
  void SetIsSoundEnabled(bool value) { isSoundEnabled = value; }

  const std::vector<std::shared_ptr<Sound>>& UiSounds() const { return uiSounds; }
  void SetUiSounds(std::vector<std::shared_ptr<Sound>> list) { uiSounds = std::move(list); }
  void SetSoundMixerGroup(std::shared_ptr<engine::AudioMixerGroup> group) { soundMixerGroup = std::move(group); }

 private:
  friend void RegisterAudioContentTypes();

  std::shared_ptr<engine::AudioMixerGroup> soundMixerGroup;
  std::vector<std::shared_ptr<Sound>> uiSounds;
  std::optional<StaticAudioSource<Sound>> uiStaticAudioSource;
  SavedAs<bool> isSoundEnabled{this, "Vorn.Sound.IsSoundEnabled", true};
};

}  // namespace vorn
