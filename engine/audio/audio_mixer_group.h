#pragma once
// AudioMixerGroup: a bus that audio sources route their output to. Its volume is a LINEAR gain
// in [0, 1] (VolumeDb/SetVolumeDb convert from and to decibels); a group's effective gain is its
// volume multiplied by every parent's. Groups are data assets ("type": "AudioMixerGroup" with
// "volume" and "parent", the content path of another group) or made in code.
#include <memory>
#include <string>

#include "engine/content/asset.h"

namespace engine {

class AudioMixerGroup : public Asset {
 public:
  static constexpr int kMaxDepth = 32;

  AudioMixerGroup() = default;
  explicit AudioMixerGroup(std::string name, float volume = 1.0f, AudioMixerGroup* parent = nullptr);

  // The given name, else the asset's file name.
  const std::string& GroupName() const { return name_.empty() ? Name() : name_; }

  float Volume() const { return volume_; }
  // Clamped to [0, 1].
  void SetVolume(float linear);
  // Volume in decibels (0 dB = 1, -80 dB and below = 0).
  float VolumeDb() const;
  void SetVolumeDb(float db);

  AudioMixerGroup* Parent() const { return parent_; }
  // The parent must outlive this group (content keeps it alive). A parent that would close a
  // loop is refused with an error and returns false.
  bool SetParent(AudioMixerGroup* parent);

  // Volume times every parent's volume.
  float EffectiveVolume() const;

  void CheckFields(ReadContext& ctx) override;

 private:
  friend void RegisterAudioContentTypes();
  std::string name_;
  float volume_ = 1.0f;
  AudioMixerGroup* parent_ = nullptr;
  std::shared_ptr<AudioMixerGroup> parentAsset_;  // keeps an authored parent loaded
};

}  // namespace engine
