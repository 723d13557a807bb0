#pragma once
// The audio system: picks an output backend, owns the pool of voices that audio sources play on,
// and updates voices and the listener once a frame.
//
//   engine::audio::Install(app, headless);   // at start-up, after the Application exists
//   ... run the game ...
//   engine::audio::Shutdown();               // after the main loop (closes the device)
//
// Backends: the OpenAL Soft device when one opens; otherwise (headless runs, CI, servers) a simulated
// backend that keeps the same playing state and timing without producing sound, announced once in
// the log. Sources play in real (unscaled) time like a sound card does; pitch shortens or lengthens it.
// Sources used before Install get the simulated backend on the current Application automatically.
#include <string>
#include <vector>

namespace engine {

class Application;
class AudioClip;
class AudioSource;

namespace audio {

inline constexpr int kDefaultMaxVoices = 32;

// Picks the backend (headless -> simulated; else the default OpenAL device, falling back to the
// simulated one when no device opens) and hooks the per-frame update into app. `maxVoices` is how
// many sounds can play at once over all sources; when they run out, the least important
// (highest priority number) voice is stolen. Installing again replaces the previous backend and
// stops every sound.
void Install(Application& app, bool headless, int maxVoices = kDefaultMaxVoices);
// Stops every sound, closes the device and removes the frame hooks. Safe to call twice.
void Shutdown();

bool IsInstalled();
// True when no sound is produced (the simulated backend).
bool IsSimulated();
// "OpenAL Soft (<device name>)" or "simulated".
std::string BackendName();
int MaxVoices();
// Whether the device supports the EFX reverb sends (always false when simulated).
bool HasEfx();

// A global environment reverb (0 = off, the default; 1 = full). Each source sends to it at its
// reverb zone mix. Only audible with an EFX-capable device; otherwise stored only.
void SetReverbLevel(float level);
float ReverbLevel();

// Runs the per-frame work by hand (the installed frame hooks call these): advance simulated time by
// `seconds` and retire finished voices; push listener and source settings to the voices.
void AdvanceVoices(double seconds);
void UpdateVoices();

// A snapshot of the voices in use, for tests and debug overlays.
struct VoiceInfo {
  const AudioSource* source = nullptr;
  const AudioClip* clip = nullptr;
  bool oneShot = false;
  bool playing = false;  // producing sound now (not paused, not finished)
  bool paused = false;
  int priority = 128;
  float gain = 0.0f;   // the gain last sent to the voice (after groups, rolloff, mute)
  float pitch = 1.0f;  // the pitch last sent (with doppler)
  double time = 0.0;   // playback position in seconds
};
std::vector<VoiceInfo> Voices();

namespace detail {
void OnClipDestroyed(unsigned long long clipId);
}  // namespace detail

}  // namespace audio
}  // namespace engine
