/*
 * Pairs public fields, which content fills, with read-only virtual accessors for the code that
 * plays sounds. Music and Sound share IListenableData, so code that needs just a clip, volume and
 * pitch can take either, while TypeEnum keeps lookups typed. AudioableData instead describes the
 * source an object plays through. The remaining interfaces let components and services expose
 * their source, data or mixer group without revealing their class.
 */
#pragma once
// The audio data assets: a piece of music, an interface or object sound, and the settings an
// object's own audio source takes. Authored in content; read through the interfaces below.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer_group.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/asset.h"

namespace vorn {

// None is an ordinary value to FindListenable: a blank name with None returns the first entry
// whose type is None, not null.
enum class MusicType { None = 0, Music1 = 1 };

// Type() returns these numbers as int, so renumbering changes what its callers see.
enum class SoundType { None = 0, ButtonClick = 1, ToggleButtonEnabled = 2, ToggleButtonDisabled = 3, CurrencyUpdate = 4 };

class IListenableData {
 public:
  virtual ~IListenableData() = default;
  // Comparable only within one kind of data: Music1 and ButtonClick both give 1. Use TypeEnum
  // where the kind matters.
  virtual int Type() const = 0;
  virtual const std::string& Name() const = 0;
  // Refers to the pointer held by the data object, so copy it to keep the clip beyond that
  // object's life. It is null until a clip is assigned.
  virtual const std::shared_ptr<engine::AudioClip>& Clip() const = 0;
  virtual float Volume() const = 0;
  virtual float Pitch() const = 0;
};

class IMusicData : public IListenableData {
 public:
  virtual bool Loop() const = 0;
  // FindListenable compares this when the name is blank, which lets one template serve music and
  // sounds with their own enums.
  virtual MusicType TypeEnum() const = 0;
};

class ISoundData : public IListenableData {
 public:
  virtual SoundType TypeEnum() const = 0;
};

// Owned through shared_ptr in the lists; an IMusicData pointer to it does not keep it alive.
class Music final : public engine::Asset, public IMusicData {
 public:
  MusicType type = MusicType::None;
  std::string name;
  std::shared_ptr<engine::AudioClip> clip;
  float volume = 0.75f;
  float pitch = 1.0f;
  bool loop = false;

  int Type() const override { return static_cast<int>(type); }
  const std::string& Name() const override { return name; }
  const std::shared_ptr<engine::AudioClip>& Clip() const override { return clip; }
  float Volume() const override { return volume; }
  float Pitch() const override { return pitch; }
  bool Loop() const override { return loop; }
  MusicType TypeEnum() const override { return type; }
};

class Sound final : public engine::Asset, public ISoundData {
 public:
  SoundType type = SoundType::None;
  std::string name;
  std::shared_ptr<engine::AudioClip> clip;
  float volume = 0.75f;
  float pitch = 1.0f;

  int Type() const override { return static_cast<int>(type); }
  const std::string& Name() const override { return name; }
  const std::shared_ptr<engine::AudioClip>& Clip() const override { return clip; }
  float Volume() const override { return volume; }
  float Pitch() const override { return pitch; }
  SoundType TypeEnum() const override { return type; }
};

// Positional settings of an object's audio source. The distance curve runs over the fraction of
// the maximum distance: full volume at the source, silence at the maximum.
class ThreeDSoundSettings {
 public:
  float dopplerLevel = 1.0f;
  float spread = 0.0f;
  // Custom is the mode that goes with distanceCurve, so both defaults belong together.
  engine::AudioRolloffMode volumeRolloff = engine::AudioRolloffMode::Custom;
  float distanceMin = 1.0f;
  // Scales the curve's input: with 500, a listener 250 units away reads the curve at 0.5.
  float distanceMax = 500.0f;
  engine::AudioRolloffCurve distanceCurve = engine::AudioRolloffCurve::Default();

  float DopplerLevel() const { return dopplerLevel; }
  float Spread() const { return spread; }
  engine::AudioRolloffMode VolumeRolloff() const { return volumeRolloff; }
  float DistanceMin() const { return distanceMin; }
  float DistanceMax() const { return distanceMax; }
  const engine::AudioRolloffCurve& DistanceCurve() const { return distanceCurve; }
};

class IAudioableData {
 public:
  virtual ~IAudioableData() = default;
  virtual int Priority() const = 0;
  virtual float Volume() const = 0;
  virtual float Pitch() const = 0;
  virtual float StereoPan() const = 0;
  virtual float SpatialBlend() const = 0;
  virtual float ReverbZoneMix() const = 0;
  // The type needs its vorn:: prefix because the method of the same name hides it inside the
  // class.
  virtual const vorn::ThreeDSoundSettings& ThreeDSoundSettings() const = 0;
};

class AudioableData final : public engine::Asset, public IAudioableData {
 public:
  int priority = 128;
  float volume = 1.0f;
  float pitch = 1.0f;
  float stereoPan = 0.0f;
  float spatialBlend = 1.0f;
  float reverbZoneMix = 1.0f;
  // Held by value, so each asset has its own settings and the accessor's reference lasts as long
  // as the asset.
  vorn::ThreeDSoundSettings threeDSoundSettings;

  int Priority() const override { return priority; }
  float Volume() const override { return volume; }
  float Pitch() const override { return pitch; }
  float StereoPan() const override { return stereoPan; }
  float SpatialBlend() const override { return spatialBlend; }
  float ReverbZoneMix() const override { return reverbZoneMix; }
  const vorn::ThreeDSoundSettings& ThreeDSoundSettings() const override { return threeDSoundSettings; }
};

class IListenable {
 public:
  virtual ~IListenable() = default;
  virtual engine::AudioSource* AudioSource() const = 0;
};

class IMusicable : public IListenable {
 public:
  // Returns the interface as a plain pointer, so the caller does not own the data.
  virtual IMusicData* Music() const = 0;
};

class ISoundable : public IListenable {
 public:
  // Entries are shared assets and may be null; FindListenable skips such entries.
  virtual const std::vector<std::shared_ptr<Sound>>& Sounds() const = 0;
};

class IAudioSystem {
 public:
  virtual ~IAudioSystem() = default;
  virtual engine::AudioMixerGroup* AudioMixerGroup() const = 0;
};

}  // namespace vorn
