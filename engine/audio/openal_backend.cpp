// The OpenAL Soft output backend. The system computes distance attenuation, panning and doppler
// itself (so the simulated backend behaves the same), hence every AL source is listener-relative,
// the distance model is off and the AL doppler factor is 0.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/log/log.h"

namespace engine::audio::detail {
namespace {

struct Efx {
  LPALGENEFFECTS genEffects = nullptr;
  LPALDELETEEFFECTS deleteEffects = nullptr;
  LPALEFFECTI effecti = nullptr;
  LPALGENAUXILIARYEFFECTSLOTS genSlots = nullptr;
  LPALDELETEAUXILIARYEFFECTSLOTS deleteSlots = nullptr;
  LPALAUXILIARYEFFECTSLOTI sloti = nullptr;
  LPALAUXILIARYEFFECTSLOTF slotf = nullptr;
  LPALGENFILTERS genFilters = nullptr;
  LPALDELETEFILTERS deleteFilters = nullptr;
  LPALFILTERI filteri = nullptr;
  LPALFILTERF filterf = nullptr;

  bool Load() {
    genEffects = reinterpret_cast<LPALGENEFFECTS>(alGetProcAddress("alGenEffects"));
    deleteEffects = reinterpret_cast<LPALDELETEEFFECTS>(alGetProcAddress("alDeleteEffects"));
    effecti = reinterpret_cast<LPALEFFECTI>(alGetProcAddress("alEffecti"));
    genSlots = reinterpret_cast<LPALGENAUXILIARYEFFECTSLOTS>(alGetProcAddress("alGenAuxiliaryEffectSlots"));
    deleteSlots = reinterpret_cast<LPALDELETEAUXILIARYEFFECTSLOTS>(alGetProcAddress("alDeleteAuxiliaryEffectSlots"));
    sloti = reinterpret_cast<LPALAUXILIARYEFFECTSLOTI>(alGetProcAddress("alAuxiliaryEffectSloti"));
    slotf = reinterpret_cast<LPALAUXILIARYEFFECTSLOTF>(alGetProcAddress("alAuxiliaryEffectSlotf"));
    genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
    deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
    filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
    filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
    return genEffects && deleteEffects && effecti && genSlots && deleteSlots && sloti && slotf && genFilters &&
           deleteFilters && filteri && filterf;
  }
};

class OpenAlBackend final : public Backend {
 public:
  OpenAlBackend(ALCdevice* device, ALCcontext* context, std::string deviceName, bool efx)
      : device_(device), context_(context), deviceName_(std::move(deviceName)) {
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    hasRadius_ = alIsExtensionPresent("AL_EXT_SOURCE_RADIUS") == AL_TRUE;
    if (efx && efx_.Load()) {
      alGetError();
      efx_.genSlots(1, &slot_);
      efx_.genEffects(1, &effect_);
      efx_.genFilters(1, &filter_);
      if (alGetError() == AL_NO_ERROR) {
        efx_.effecti(effect_, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
        efx_.filteri(filter_, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        efx_.sloti(slot_, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect_));
        efx_.slotf(slot_, AL_EFFECTSLOT_GAIN, 0.0f);
        hasEfx_ = alGetError() == AL_NO_ERROR;
      }
    }
  }

  ~OpenAlBackend() override {
    for (auto& v : voices_) {
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
      alDeleteSources(1, &v.source);
    }
    for (auto& [id, buffer] : buffers_) alDeleteBuffers(1, &buffer);
    if (hasEfx_) {
      efx_.deleteFilters(1, &filter_);
      efx_.deleteEffects(1, &effect_);
      efx_.deleteSlots(1, &slot_);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  // Creates up to `count` AL sources; the device may offer fewer.
  void CreateVoices(int count) {
    alGetError();
    for (int i = 0; i < count; ++i) {
      ALuint s = 0;
      alGenSources(1, &s);
      if (alGetError() != AL_NO_ERROR) break;
      alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
      alSourcef(s, AL_MAX_GAIN, 8.0f);  // one-shot volume scales may exceed 1
      voices_.push_back({s, -1.0f});
    }
  }

  std::string Name() const override { return "OpenAL Soft (" + deviceName_ + ")"; }
  bool Simulated() const override { return false; }
  bool HasEfx() const override { return hasEfx_; }
  int VoiceCount() const override { return static_cast<int>(voices_.size()); }

  void Start(int v, const AudioClip& clip, double offset, const VoiceParams& p) override {
    ALuint src = voices_[static_cast<size_t>(v)].source;
    alSourceStop(src);
    ALuint buffer = BufferFor(clip);
    alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer));
    if (!buffer) return;
    Apply(v, p);
    if (offset > 0) alSourcef(src, AL_SEC_OFFSET, static_cast<float>(offset));
    alSourcePlay(src);
  }
  void Pause(int v) override { alSourcePause(voices_[static_cast<size_t>(v)].source); }
  void Resume(int v) override {
    ALuint src = voices_[static_cast<size_t>(v)].source;
    if (State(src) == AL_PAUSED) alSourcePlay(src);
  }
  void Stop(int v) override {
    ALuint src = voices_[static_cast<size_t>(v)].source;
    alSourceStop(src);
    alSourcei(src, AL_BUFFER, 0);
  }
  bool IsPlaying(int v) override { return State(voices_[static_cast<size_t>(v)].source) == AL_PLAYING; }
  double Offset(int v) override {
    float sec = 0;
    alGetSourcef(voices_[static_cast<size_t>(v)].source, AL_SEC_OFFSET, &sec);
    return sec;
  }
  void Seek(int v, double seconds) override {
    alSourcef(voices_[static_cast<size_t>(v)].source, AL_SEC_OFFSET, static_cast<float>(std::max(0.0, seconds)));
  }
  void Apply(int v, const VoiceParams& p) override {
    auto& voice = voices_[static_cast<size_t>(v)];
    ALuint src = voice.source;
    alSourcef(src, AL_GAIN, std::max(0.0f, p.gain));
    // AL pitch must be positive; a pitch of 0 holds the voice nearly still.
    alSourcef(src, AL_PITCH, std::max(1e-3f, std::fabs(p.pitch)));
    alSourcei(src, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    alSource3f(src, AL_POSITION, p.position.x, p.position.y, p.position.z);
    if (hasRadius_) alSourcef(src, AL_SOURCE_RADIUS, std::max(0.0f, p.radius));
    if (hasEfx_ && voice.lastSend != p.reverbSend) {
      voice.lastSend = p.reverbSend;
      efx_.filterf(filter_, AL_LOWPASS_GAIN, std::clamp(p.reverbSend, 0.0f, 1.0f));
      efx_.filterf(filter_, AL_LOWPASS_GAINHF, 1.0f);
      alSource3i(src, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot_), 0, static_cast<ALint>(filter_));
    }
  }
  void SetReverbLevel(float level) override {
    if (hasEfx_) efx_.slotf(slot_, AL_EFFECTSLOT_GAIN, std::clamp(level, 0.0f, 1.0f));
  }
  void ReleaseClip(uint64_t clipId) override {
    auto it = buffers_.find(clipId);
    if (it == buffers_.end()) return;
    alDeleteBuffers(1, &it->second);
    buffers_.erase(it);
  }

 private:
  struct Voice {
    ALuint source;
    float lastSend;
  };

  static ALint State(ALuint src) {
    ALint state = AL_STOPPED;
    alGetSourcei(src, AL_SOURCE_STATE, &state);
    return state;
  }

  ALuint BufferFor(const AudioClip& clip) {
    if (auto it = buffers_.find(clip.Id()); it != buffers_.end()) return it->second;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
      log::Error("Audio: the device refused a buffer for clip \"{}\"", clip.Name());
      return 0;
    }
    ALenum format = clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, clip.Data().data(), static_cast<ALsizei>(clip.Data().size() * sizeof(int16_t)),
                 clip.Frequency());
    if (alGetError() != AL_NO_ERROR) {
      log::Error("Audio: the device refused the samples of clip \"{}\"", clip.Name());
      alDeleteBuffers(1, &buffer);
      return 0;
    }
    buffers_[clip.Id()] = buffer;
    return buffer;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  std::string deviceName_;
  std::vector<Voice> voices_;
  std::map<uint64_t, ALuint> buffers_;
  bool hasRadius_ = false;
  bool hasEfx_ = false;
  Efx efx_;
  ALuint slot_ = 0, effect_ = 0, filter_ = 0;
};

}  // namespace

namespace {
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card, ALSA and OpenAL Soft each print their own lines on stderr while the
// device is looked for; the one line a user needs is the engine's ("Audio: no output device,
// sound is simulated."). An ALSOFT_LOGLEVEL the user set (to debug OpenAL) is kept.
void QuietenAudioLibraryLogging() {
  ::setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
  snd_lib_error_set_handler(IgnoreAlsaMessage);
}
}  // namespace

std::unique_ptr<Backend> MakeOpenAlBackend(int voices, std::string& why) {
  QuietenAudioLibraryLogging();
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) {
    why = "no output device";
    return nullptr;
  }
  std::string name = alcGetString(device, ALC_DEVICE_SPECIFIER) ? alcGetString(device, ALC_DEVICE_SPECIFIER) : "";
  // OpenAL Soft's own null output mixes into nothing: treat it as no device.
  if (name == "No Output") {
    alcCloseDevice(device);
    why = "no output device";
    return nullptr;
  }
  bool efx = alcIsExtensionPresent(device, "ALC_EXT_EFX") == ALC_TRUE;
  ALCint attrs[] = {ALC_MAX_AUXILIARY_SENDS, 1, 0};
  ALCcontext* context = alcCreateContext(device, efx ? attrs : nullptr);
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    why = "the output device refused a context";
    return nullptr;
  }
  auto backend = std::make_unique<OpenAlBackend>(device, context, name, efx);
  backend->CreateVoices(voices);
  if (backend->VoiceCount() == 0) {
    why = "the output device offers no sources";
    return nullptr;
  }
  return backend;
}

}  // namespace engine::audio::detail
