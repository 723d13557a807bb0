#pragma once
// SoundComponent: lets a scene object play its authored sounds on its own audio source, set up
// from an optional AudioableData. Without sounds (none authored, or an empty list) it logs and
// removes itself.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/selectable.h"
#include "game/audio/audio_data.h"

namespace vorn {

class SoundComponent final : public engine::Component, public ISoundable {
 public:
  static constexpr const char* kNoSoundSuffix = " does not have sound, destroying component...";

  // The first sound of the type, played through the sound service; nothing when there is none.
  void Play(SoundType soundType);
  // The first sound with this name (ordinal), likewise: objects with several sounds of one type
  // (a runner's theft and fall) pick them by name.
  void Play(const std::string& soundName);

  const std::vector<std::shared_ptr<Sound>>& Sounds() const override { return sounds; }
  engine::AudioSource* AudioSource() const override { return audioSource.Get(); }
  void SetSounds(std::vector<std::shared_ptr<Sound>> list) { sounds = std::move(list); }
  void SetAudioableData(std::shared_ptr<AudioableData> data) { audioableData = std::move(data); }

 protected:
  void OnCreate() override;

 private:
  friend void RegisterAudioContentTypes();
  void PrepareAudioSource();

  std::shared_ptr<AudioableData> audioableData;
  std::vector<std::shared_ptr<Sound>> sounds;
  engine::Ref<engine::AudioSource> audioSource;
};

// Plays the named sound of the object's SoundComponent, if it has one that holds it; gameplay
// code calls this at its moments (a theft, a trap, a fall) and objects without sounds stay quiet.
void PlayObjectSound(const engine::Component& on, const std::string& soundName);

// Plays its sound through the interface source when its element is clicked.
class UiSoundComponent final : public engine::Component, public engine::IPointerClickHandler {
 public:
  static constexpr const char* kNotAssigned = "Sound has not been assigned to the ";

  void OnPointerClick(const engine::PointerEventData& e) override;
  void SetSound(std::shared_ptr<vorn::Sound> value) { sound = std::move(value); }

 private:
  friend void RegisterAudioContentTypes();
  std::shared_ptr<vorn::Sound> sound;
};

// Plays the interface's toggle-on or toggle-off sound whenever the toggle on its object changes.
class UiToggleSoundComponent final : public engine::Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<engine::Toggle> toggle;
  int subscription = 0;
};

}  // namespace vorn
