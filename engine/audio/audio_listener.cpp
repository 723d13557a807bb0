/*
 * Enters listeners into the shared audio system when enabled and takes them out when disabled or
 * destroyed; the master volume is kept there too.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system_impl.h"

namespace engine {

using audio::detail::AudioSystemImpl;

// A listener disabled first is removed twice, so RemoveListener has to accept one already gone.
AudioListener::~AudioListener() { AudioSystemImpl::Get().RemoveListener(this); }

float AudioListener::Volume() { return AudioSystemImpl::Get().masterVolume; }
void AudioListener::SetVolume(float v) {
  // NaN would pass through clamp, so non-finite values become silence.
  AudioSystemImpl::Get().masterVolume = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}
AudioListener* AudioListener::Current() { return AudioSystemImpl::Get().CurrentListener(); }

void AudioListener::OnEnable() { AudioSystemImpl::Get().AddListener(this); }
void AudioListener::OnDisable() { AudioSystemImpl::Get().RemoveListener(this); }

}  // namespace engine
