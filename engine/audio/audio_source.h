#pragma once
// AudioSource: a component that plays audio clips at its object's position.
//
// One main voice plays Clip() (Play/Pause/UnPause/Stop/Time); PlayOneShot layers extra voices of
// any clip over it, each from the shared voice pool. When every voice is busy, a new sound takes the
// voice of the least important sound playing (highest Priority number; oldest first among equals)
// if that one is not more important than the new sound; otherwise the new sound does not play.
//
// Loudness of a voice: Volume x one-shot scale x the output group's effective volume x the
// listener's volume x distance attenuation blended by SpatialBlend (0 = 2D: distance ignored,
// StereoPan places it; 1 = fully positional). Mute silences without stopping.
// Play and one-shots need the component enabled on an active object; disabling stops every voice.
// Stereo clips are not positioned (the device plays their channels as they are).
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;
namespace audio::detail {
struct VoiceParams;
struct ListenerPose;
class AudioSystemImpl;
}  // namespace audio::detail

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

// One point of a custom rolloff curve: `distance` is a fraction of the source's MaxDistance
// (0 = at the source, 1 = at MaxDistance), `gain` the volume factor there.
struct AudioRolloffKey {
  float distance = 0.0f;
  float gain = 1.0f;
};

// A piecewise-linear volume curve over distance fraction; ends are held beyond the first and last
// key. An empty curve is the default: gain 1 at the source falling linearly to 0 at MaxDistance.
struct AudioRolloffCurve {
  std::vector<AudioRolloffKey> keys;
  float Evaluate(float distanceFraction) const;
  static AudioRolloffCurve Default() { return {{{0.0f, 1.0f}, {1.0f, 0.0f}}}; }
};

class AudioSource : public Component {
 public:
  static constexpr int kDefaultPriority = 128;

  AudioSource();
  ~AudioSource() override;

  // ---- playback ----
  // Plays Clip() from the start (or from a Time set while stopped); restarts if already playing.
  void Play();
  // Plays clip once over whatever this source plays, at Volume() x volumeScale, with this source's
  // pitch, placement and group. Does nothing for a null clip.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
  // Pauses the main voice and the one-shots; UnPause resumes what Pause paused.
  void Pause();
  void UnPause();
  // Stops the main voice and every one-shot.
  void Stop();
  // True while the main voice or any one-shot is producing sound (not paused, not finished).
  bool IsPlaying() const;
  // True while the main voice is paused.
  bool IsPaused() const;
  // Voices this source holds now (main and one-shots, playing or paused).
  int VoiceCount() const;

  // Playback position of the main voice in seconds. Set while stopped, it is where the next Play starts.
  double Time() const;
  void SetTime(double seconds);

  // ---- settings ----
  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  // A different clip stops the main voice.
  void SetClip(std::shared_ptr<AudioClip> clip);
  float Volume() const { return volume_; }
  void SetVolume(float v);  // clamped to [0, 1]
  float Pitch() const { return pitch_; }
  // Clamped to [-3, 3]; the speed of playback (2 = twice as fast and an octave up). Negative
  // pitch plays forwards at its magnitude (reverse playback is not supported).
  void SetPitch(float p);
  int Priority() const { return priority_; }
  void SetPriority(int p);  // 0 (most important) .. 256 (least), default 128
  float StereoPan() const { return stereoPan_; }
  void SetStereoPan(float pan);  // -1 left .. 1 right
  float SpatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float blend);  // 0 = 2D .. 1 = 3D
  float ReverbZoneMix() const { return reverbZoneMix_; }
  // 0 .. 1.1: the send to the environment reverb (see audio::SetReverbLevel).
  void SetReverbZoneMix(float mix);
  float DopplerLevel() const { return dopplerLevel_; }
  void SetDopplerLevel(float level);  // 0 (none) .. 5
  float Spread() const { return spread_; }
  void SetSpread(float degrees);  // 0 .. 360
  float MinDistance() const { return minDistance_; }
  void SetMinDistance(float d);  // >= 0; inside it a positional sound is at full volume
  float MaxDistance() const { return maxDistance_; }
  void SetMaxDistance(float d);  // beyond it the volume stops changing
  AudioRolloffMode RolloffMode() const { return rolloffMode_; }
  void SetRolloffMode(AudioRolloffMode m) { rolloffMode_ = m; }
  const AudioRolloffCurve& CustomRolloffCurve() const { return customCurve_; }
  void SetCustomRolloffCurve(AudioRolloffCurve curve);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool Mute() const { return mute_; }
  void SetMute(bool mute) { mute_ = mute; }
  // Start on activation: plays Clip() each time the component becomes enabled and active. Default true.
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
  AudioMixerGroup* OutputAudioMixerGroup() const { return output_; }
  // The group must outlive its use by this source (content-authored groups are kept alive here).
  void SetOutputAudioMixerGroup(AudioMixerGroup* group);
  void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);

  // Distance attenuation at `distance` metres for the current mode, before the spatial blend.
  float RolloffGain(float distance) const;
  // The gain of a voice of this source (oneShotScale = 1 for the main voice) heard from a listener
  // at `listenerPosition` (everything but doppler).
  float GainAt(const Vec3& listenerPosition, float oneShotScale = 1.0f) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroyed() override;

 private:
  friend class audio::detail::AudioSystemImpl;
  void ReleaseAllVoices();
  audio::detail::VoiceParams ComputeParams(const audio::detail::ListenerPose& listener, float oneShotScale) const;
  bool CanPlay(const char* what) const;

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  int priority_ = kDefaultPriority;
  float stereoPan_ = 0.0f;
  float spatialBlend_ = 0.0f;
  float reverbZoneMix_ = 1.0f;
  float dopplerLevel_ = 1.0f;
  float spread_ = 0.0f;
  float minDistance_ = 1.0f;
  float maxDistance_ = 500.0f;
  AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
  AudioRolloffCurve customCurve_ = AudioRolloffCurve::Default();
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  AudioMixerGroup* output_ = nullptr;
  std::shared_ptr<AudioMixerGroup> outputAsset_;

  // Voice bookkeeping (the audio system writes these).
  int mainVoice_ = -1;
  std::vector<int> oneShotVoices_;
  double pendingStart_ = 0.0;
  // Velocity for doppler, from the change in position between frames.
  Vec3 lastPosition_{0.0f};
  Vec3 velocity_{0.0f};
  uint64_t velocityFrame_ = 0;
  bool hasLastPosition_ = false;
};

}  // namespace engine
