/*
 * Keeps a chain of volume groups and multiplies their gains from a group up to its root. Parents
 * set in code are checked at once, authored ones in CheckFields, and both walks stop at kMaxDepth.
 */
#include "engine/audio/audio_mixer_group.h"

#include <algorithm>
#include <cmath>

#include "engine/content/content_types.h"
#include "engine/log/log.h"

namespace engine {

AudioMixerGroup::AudioMixerGroup(std::string name, float volume, AudioMixerGroup* parent) : name_(std::move(name)) {
  SetVolume(volume);
  SetParent(parent);
}

void AudioMixerGroup::SetVolume(float linear) {
  volume_ = std::isfinite(linear) ? std::clamp(linear, 0.0f, 1.0f) : 0.0f;
}

// The cutoff matches the formula, as 20 * log10(0.0001) is -80, and keeps zero away from the
// logarithm.
float AudioMixerGroup::VolumeDb() const { return volume_ <= 1e-4f ? -80.0f : 20.0f * std::log10(volume_); }

// For example, -20 dB gives 0.1; anything above 0 dB is clamped to 1.
void AudioMixerGroup::SetVolumeDb(float db) { SetVolume(db <= -80.0f ? 0.0f : std::pow(10.0f, db / 20.0f)); }

bool AudioMixerGroup::SetParent(AudioMixerGroup* parent) {
  int depth = 0;
  for (AudioMixerGroup* p = parent; p; p = p->parent_) {
    // The depth limit also ends the walk when the parents already loop among themselves without
    // reaching this group.
    if (p == this || ++depth > kMaxDepth) {
      log::Error("Audio: mixer group \"{}\" cannot take \"{}\" as parent: the groups would form a loop", GroupName(),
                 parent->GroupName());
      return false;
    }
  }
  parent_ = parent;
  // Ownership is kept only if the authored parent is set again.
  if (parentAsset_.get() != parent) parentAsset_.reset();
  return true;
}

float AudioMixerGroup::EffectiveVolume() const {
  float v = volume_;
  int depth = 0;
  for (const AudioMixerGroup* p = parent_; p && depth < kMaxDepth; p = p->parent_, ++depth) v *= p->volume_;
  return v;
}

void AudioMixerGroup::CheckFields(ReadContext& ctx) {
  int depth = 0;
  for (AudioMixerGroup* p = parent_; p; p = p->parent_) {
    if (p == this || ++depth > kMaxDepth) {
      auto scope = ctx.FieldScope("parent");
      ctx.Error("mixer group parents form a loop");
      parent_ = nullptr;
      parentAsset_.reset();
      return;
    }
  }
}

}  // namespace engine
