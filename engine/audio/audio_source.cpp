/*
 * Turns a source's settings into voices on the shared audio system and computes the gain,
 * direction and pitch each voice should have. A source has at most one main voice, held as an
 * index with -1 for none, plus a list of one-shot voices. Play restarts the main voice, while
 * one-shots are added beside it. A position set while there is no main voice waits in
 * pendingStart_ until the next Play uses it.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_system_impl.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"

namespace engine {

using audio::detail::AudioSystemImpl;

namespace {
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }
constexpr float kSpeedOfSound = 343.3f;
constexpr float kPi = 3.14159265358979f;
}  // namespace

// Finds the nearest key on each side of x in one pass and interpolates: keys (0, 1) and (1, 0)
// give 0.75 at 0.25. Beyond the outermost keys the end gain holds. Default() must contain a key,
// or an empty curve would call itself without end.
float AudioRolloffCurve::Evaluate(float x) const {
  if (keys.empty()) return Default().Evaluate(x);
  // Keys may be authored in any order.
  const AudioRolloffKey* prev = nullptr;
  const AudioRolloffKey* next = nullptr;
  for (const auto& k : keys) {
    // With equal distances, the last key listed wins here and the first one wins for next, so two
    // keys at one distance make a step.
    if (k.distance <= x && (!prev || k.distance >= prev->distance)) prev = &k;
    if (k.distance >= x && (!next || k.distance < next->distance)) next = &k;
  }
  if (!prev) return next->gain;
  if (!next) return prev->gain;
  // Avoids dividing by zero when x falls exactly on a key or the two keys nearly coincide.
  if (next->distance - prev->distance <= 1e-6f) return prev->gain;
  float t = (x - prev->distance) / (next->distance - prev->distance);
  return prev->gain + (next->gain - prev->gain) * t;
}

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() { ReleaseAllVoices(); }

// The loop ends only when the list is empty, so Release has to remove the voice's index from
// oneShotVoices_.
void AudioSource::ReleaseAllVoices() {
  auto& impl = AudioSystemImpl::Get();
  if (mainVoice_ >= 0) impl.Release(mainVoice_);
  while (!oneShotVoices_.empty()) impl.Release(oneShotVoices_.back());
  mainVoice_ = -1;
}

bool AudioSource::CanPlay(const char* what) const {
  if (IsActiveAndEnabled()) return true;
  log::Warning("Audio: cannot {} on the disabled audio source of {}", what, gameObject().Path());
  return false;
}

void AudioSource::Play() {
  if (!CanPlay("play")) return;
  auto& impl = AudioSystemImpl::Get();
  if (mainVoice_ >= 0) impl.Release(mainVoice_);
  // The waiting position is used up even when there is no clip, so it can't carry over to a later
  // Play.
  double start = pendingStart_;
  pendingStart_ = 0.0;
  if (!clip_) return;
  impl.StartVoice(*this, clip_, false, 1.0f, start);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) return;
  if (!CanPlay("play a one-shot")) return;
  // The scale has no upper limit, so a one-shot may be louder than the source's own volume;
  // negative or non-finite scales give silence.
  AudioSystemImpl::Get().StartVoice(*this, std::move(clip), true, std::max(0.0f, Finite(volumeScale, 0.0f)), 0.0);
}

void AudioSource::Pause() {
  auto& impl = AudioSystemImpl::Get();
  if (mainVoice_ >= 0) impl.Pause(mainVoice_);
  for (int v : oneShotVoices_) impl.Pause(v);
}

void AudioSource::UnPause() {
  auto& impl = AudioSystemImpl::Get();
  if (mainVoice_ >= 0) impl.Resume(mainVoice_);
  for (int v : oneShotVoices_) impl.Resume(v);
}

void AudioSource::Stop() {
  ReleaseAllVoices();
  pendingStart_ = 0.0;
}

bool AudioSource::IsPlaying() const {
  auto& impl = AudioSystemImpl::Get();
  // mainVoice_ may be -1 here, so the system's IsPlaying has to accept a negative index.
  if (impl.IsPlaying(mainVoice_)) return true;
  return std::any_of(oneShotVoices_.begin(), oneShotVoices_.end(), [&](int v) { return impl.IsPlaying(v); });
}

bool AudioSource::IsPaused() const {
  auto& impl = AudioSystemImpl::Get();
  // Only the main voice counts; paused one-shots alone give false.
  return mainVoice_ >= 0 && impl.voices[static_cast<size_t>(mainVoice_)].paused;
}

int AudioSource::VoiceCount() const { return (mainVoice_ >= 0 ? 1 : 0) + static_cast<int>(oneShotVoices_.size()); }

double AudioSource::Time() const {
  auto& impl = AudioSystemImpl::Get();
  if (mainVoice_ >= 0 && impl.backend) return impl.backend->Offset(mainVoice_);
  return pendingStart_;
}

void AudioSource::SetTime(double seconds) {
  double length = clip_ ? clip_->LengthSeconds() : 0.0;
  // Without a clip the length is 0 and so is the result. Set the clip first, as SetClip also
  // resets the waiting position.
  double t = std::isfinite(seconds) ? std::clamp(seconds, 0.0, length) : 0.0;
  auto& impl = AudioSystemImpl::Get();
  if (mainVoice_ >= 0 && impl.backend)
    impl.backend->Seek(mainVoice_, t);
  else
    pendingStart_ = t;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again leaves the playing voice and its position alone.
  if (clip == clip_) return;
  // One-shots were started with clips of their own and play on.
  if (mainVoice_ >= 0) AudioSystemImpl::Get().Release(mainVoice_);
  clip_ = std::move(clip);
  pendingStart_ = 0.0;
}

// Finite comes before clamp in these setters because clamp lets NaN through, which would then
// spread into the computed gain or pitch.
void AudioSource::SetVolume(float v) { volume_ = std::clamp(Finite(v, 0.0f), 0.0f, 1.0f); }
void AudioSource::SetPitch(float p) { pitch_ = std::clamp(Finite(p, 1.0f), -3.0f, 3.0f); }
void AudioSource::SetPriority(int p) { priority_ = std::clamp(p, 0, 256); }
void AudioSource::SetStereoPan(float pan) { stereoPan_ = std::clamp(Finite(pan, 0.0f), -1.0f, 1.0f); }
void AudioSource::SetSpatialBlend(float blend) { spatialBlend_ = std::clamp(Finite(blend, 0.0f), 0.0f, 1.0f); }
void AudioSource::SetReverbZoneMix(float mix) { reverbZoneMix_ = std::clamp(Finite(mix, 0.0f), 0.0f, 1.1f); }
void AudioSource::SetDopplerLevel(float level) { dopplerLevel_ = std::clamp(Finite(level, 0.0f), 0.0f, 5.0f); }
void AudioSource::SetSpread(float degrees) { spread_ = std::clamp(Finite(degrees, 0.0f), 0.0f, 360.0f); }
void AudioSource::SetMinDistance(float d) { minDistance_ = std::max(0.0f, Finite(d, 1.0f)); }
void AudioSource::SetMaxDistance(float d) { maxDistance_ = std::max(0.0f, Finite(d, 500.0f)); }
void AudioSource::SetCustomRolloffCurve(AudioRolloffCurve curve) { customCurve_ = std::move(curve); }

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group) {
  // The raw pointer is not owned, so the caller must keep the group alive unless it is the one
  // outputAsset_ already holds.
  output_ = group;
  if (outputAsset_.get() != group) outputAsset_.reset();
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
  output_ = group.get();
  outputAsset_ = std::move(group);
}

float AudioSource::RolloffGain(float distance) const {
  float d = std::max(0.0f, Finite(distance, 0.0f));
  float lo = minDistance_;
  // A maximum below the minimum counts as equal to it, which keeps the clamp bounds below in
  // order.
  float hi = std::max(maxDistance_, lo);
  switch (rolloffMode_) {
    case AudioRolloffMode::Logarithmic: {
      // Inverse distance: full volume inside MinDistance, halving with each doubling beyond,
      // held at its MaxDistance value further out.
      if (lo <= 0.0f) return d <= 0.0f ? 1.0f : 0.0f;
      float c = std::clamp(d, lo, hi);
      // With limits 1 and 500, distance 4 gives 0.25, and 1000 is held at 1/500.
      return lo / c;
    }
    case AudioRolloffMode::Linear:
      // Without a usable range the fade becomes a step at the near limit, which avoids dividing by
      // zero.
      if (hi - lo <= 1e-6f) return d <= lo ? 1.0f : 0.0f;
      // With limits 1 and 11, distance 6 gives 0.5.
      return 1.0f - (std::clamp(d, lo, hi) - lo) / (hi - lo);
    case AudioRolloffMode::Custom: {
      // The near limit matters here only when it exceeds the maximum.
      float fraction = hi > 0.0f ? std::min(d / hi, 1.0f) : 1.0f;
      return std::max(0.0f, customCurve_.Evaluate(fraction));
    }
  }
  return 1.0f;
}

float AudioSource::GainAt(const Vec3& listenerPosition, float oneShotScale) const {
  audio::detail::ListenerPose pose;
  pose.position = listenerPosition;
  pose.volume = AudioSystemImpl::Get().masterVolume;
  // Default axes and velocity are enough, because gain depends only on the distance and the
  // volumes.
  return ComputeParams(pose, oneShotScale).gain;
}

audio::detail::VoiceParams AudioSource::ComputeParams(const audio::detail::ListenerPose& listener,
                                                      float oneShotScale) const {
  audio::detail::VoiceParams p;
  Vec3 toSource = transform().Position() - listener.position;
  float distance = glm::length(toSource);
  float blend = spatialBlend_;

  // Blend fades the effect of distance: a rolloff gain of 0.2 at blend 0.5 gives 0.6, and at blend
  // 0 distance has no effect.
  float distanceGain = 1.0f + (RolloffGain(distance) - 1.0f) * blend;
  float group = output_ ? output_->EffectiveVolume() : 1.0f;
  // Mute zeroes the gain only; direction and pitch are still computed.
  p.gain = mute_ ? 0.0f : volume_ * oneShotScale * group * listener.volume * distanceGain;

  // Direction in listener axes (OpenAL: x right, y up, -z ahead), blended from the 2D pan position.
  float angle = stereoPan_ * kPi * 0.5f;
  // Pan 0 points straight ahead, (0, 0, -1), and pan 1 fully right, (1, 0, 0).
  Vec3 panned(std::sin(angle), 0.0f, -std::cos(angle));
  Vec3 positional = panned;
  // A source at the listener's position has no direction, so it keeps the panned one.
  if (distance > 1e-5f) {
    Vec3 u = toSource / distance;
    positional = Vec3(glm::dot(u, listener.right), glm::dot(u, listener.up), -glm::dot(u, listener.forward));
  }
  Vec3 dir = panned * (1.0f - blend) + positional * blend;
  float len = glm::length(dir);
  // The two directions can cancel out, as with a centred pan, a source directly behind and blend
  // 0.5; the panned direction then stands in.
  p.position = len > 1e-4f ? dir / len : panned;

  // The sign is dropped, so -1 gives the same rate as 1.
  float pitch = std::fabs(pitch_);
  if (dopplerLevel_ > 0.0f && blend > 0.0f && distance > 1e-5f) {
    Vec3 u = toSource / distance;
    float k = dopplerLevel_ * blend;
    float limit = kSpeedOfSound * 0.5f;
    // The vector u points from listener to source, so a listener approaching at 34.33 raises the
    // pitch by a tenth at full effect, and a source moving away lowers it. Limiting both speeds to
    // half the speed of sound keeps the divisor positive and the factor between 1/3 and 3.
    float vl = std::clamp(glm::dot(listener.velocity, u) * k, -limit, limit);
    float vs = std::clamp(glm::dot(velocity_, u) * k, -limit, limit);
    pitch *= (kSpeedOfSound + vl) / (kSpeedOfSound + vs);
  }
  p.pitch = pitch;
  p.loop = loop_;
  float half = spread_ * 0.5f * kPi / 180.0f;
  // A spread of 60 degrees gives 0.5 at full blend. From 180 up the radius stays at 1, since the
  // sine would fall again.
  p.radius = (spread_ >= 180.0f ? 1.0f : std::sin(half)) * blend;
  p.reverbSend = reverbZoneMix_;
  return p;
}

void AudioSource::OnEnable() {
  // Play refuses a disabled source, so the component must already count as enabled when this runs.
  if (playOnAwake_ && clip_) Play();
}

// Stop also clears the waiting position, so a source that plays on enable starts from the
// beginning again.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroyed() { Stop(); }

}  // namespace engine
