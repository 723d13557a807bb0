#pragma once
// Internal: the output backends behind the audio system. Voices are numbered 0..VoiceCount()-1;
// the system decides which voice plays what (allocation, priorities, gains); a backend only plays.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/math.h"

namespace engine {
class AudioClip;
namespace audio::detail {

// Everything about a voice's sound that can change while it plays. Positions are relative to the
// listener in OpenAL axes (x right, y up, -z ahead); distance attenuation and doppler are already
// folded into gain and pitch by the system.
struct VoiceParams {
  float gain = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  Vec3 position{0.0f, 0.0f, -1.0f};
  float radius = 0.0f;      // spread, as a source radius at unit distance
  float reverbSend = 0.0f;  // send level to the environment reverb
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual std::string Name() const = 0;
  virtual bool Simulated() const = 0;
  virtual bool HasEfx() const { return false; }
  virtual int VoiceCount() const = 0;

  // Starts the clip from `offset` seconds (the clip stays alive while the system holds it).
  virtual void Start(int voice, const AudioClip& clip, double offset, const VoiceParams& p) = 0;
  virtual void Pause(int voice) = 0;
  virtual void Resume(int voice) = 0;
  // Stops and detaches the clip.
  virtual void Stop(int voice) = 0;
  // Producing sound now: started, not paused, not past its end.
  virtual bool IsPlaying(int voice) = 0;
  virtual double Offset(int voice) = 0;
  virtual void Seek(int voice, double seconds) = 0;
  virtual void Apply(int voice, const VoiceParams& p) = 0;
  virtual void SetReverbLevel(float level) { (void)level; }
  // Simulated time passes (the device backend plays by itself and ignores it).
  virtual void Advance(double seconds) { (void)seconds; }
  // The clip is gone: drop any device copy of it.
  virtual void ReleaseClip(uint64_t clipId) { (void)clipId; }
};

std::unique_ptr<Backend> MakeSimulatedBackend(int voices);
// nullptr when no OpenAL output device opens (the reason is in `why`).
std::unique_ptr<Backend> MakeOpenAlBackend(int voices, std::string& why);

}  // namespace audio::detail
}  // namespace engine
