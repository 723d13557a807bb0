// The OpenAL Soft output backend. The system computes distance attenuation, panning and doppler
// itself (so the simulated backend behaves the same), hence every AL source is listener-relative,
// the distance model is off and the AL doppler factor is 0.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <map>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/openal_library.h"
#include "engine/log/log.h"

namespace engine::audio::detail {
namespace {

// Entry points of the EFX extension, fetched at run time. Load succeeds only if every one is
// found, so code that runs under hasEfx_ can call them without checking each pointer.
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

  bool Load(const OpenAlLibrary& al) {
    genEffects = reinterpret_cast<LPALGENEFFECTS>(al.alGetProcAddress("alGenEffects"));
    deleteEffects = reinterpret_cast<LPALDELETEEFFECTS>(al.alGetProcAddress("alDeleteEffects"));
    effecti = reinterpret_cast<LPALEFFECTI>(al.alGetProcAddress("alEffecti"));
    genSlots = reinterpret_cast<LPALGENAUXILIARYEFFECTSLOTS>(al.alGetProcAddress("alGenAuxiliaryEffectSlots"));
    deleteSlots = reinterpret_cast<LPALDELETEAUXILIARYEFFECTSLOTS>(al.alGetProcAddress("alDeleteAuxiliaryEffectSlots"));
    sloti = reinterpret_cast<LPALAUXILIARYEFFECTSLOTI>(al.alGetProcAddress("alAuxiliaryEffectSloti"));
    slotf = reinterpret_cast<LPALAUXILIARYEFFECTSLOTF>(al.alGetProcAddress("alAuxiliaryEffectSlotf"));
    genFilters = reinterpret_cast<LPALGENFILTERS>(al.alGetProcAddress("alGenFilters"));
    deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(al.alGetProcAddress("alDeleteFilters"));
    filteri = reinterpret_cast<LPALFILTERI>(al.alGetProcAddress("alFilteri"));
    filterf = reinterpret_cast<LPALFILTERF>(al.alGetProcAddress("alFilterf"));
    return genEffects && deleteEffects && effecti && genSlots && deleteSlots && sloti && slotf && genFilters &&
           deleteFilters && filteri && filterf;
  }
};

// Plays voices on a real device. Each voice index owns one AL source for the backend's lifetime,
// while sample buffers are shared between voices and cached by clip id. The backend also owns the
// device and context handed to it and closes them when destroyed.
class OpenAlBackend final : public Backend {
 public:
  // The context must already be current, since these calls act on the current context.
  OpenAlBackend(const OpenAlLibrary& al, ALCdevice* device, ALCcontext* context, std::string deviceName, bool efx)
      : al_(al), device_(device), context_(context), deviceName_(std::move(deviceName)) {
    al_.alDistanceModel(AL_NONE);
    al_.alDopplerFactor(0.0f);
    hasRadius_ = al_.alIsExtensionPresent("AL_EXT_SOURCE_RADIUS") == AL_TRUE;
    if (efx && efx_.Load(al_)) {
      // alGetError keeps an error until it is read, so an older one is cleared to make the check
      // below speak only for these three calls.
      al_.alGetError();
      efx_.genSlots(1, &slot_);
      efx_.genEffects(1, &effect_);
      efx_.genFilters(1, &filter_);
      if (al_.alGetError() == AL_NO_ERROR) {
        efx_.effecti(effect_, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
        efx_.filteri(filter_, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        efx_.sloti(slot_, AL_EFFECTSLOT_EFFECT, static_cast<ALint>(effect_));
        // The reverb starts silent and is heard only after SetReverbLevel raises the slot's gain.
        efx_.slotf(slot_, AL_EFFECTSLOT_GAIN, 0.0f);
        hasEfx_ = al_.alGetError() == AL_NO_ERROR;
      }
    }
  }

  // The order matters: a buffer cannot be deleted while a source uses it, AL objects need the live
  // context, and the context must be released and destroyed before its device is closed.
  ~OpenAlBackend() override {
    for (auto& v : voices_) {
      al_.alSourceStop(v.source);
      al_.alSourcei(v.source, AL_BUFFER, 0);
      al_.alDeleteSources(1, &v.source);
    }
    for (auto& [id, buffer] : buffers_) al_.alDeleteBuffers(1, &buffer);
    if (hasEfx_) {
      efx_.deleteFilters(1, &filter_);
      efx_.deleteEffects(1, &effect_);
      efx_.deleteSlots(1, &slot_);
    }
    al_.alcMakeContextCurrent(nullptr);
    al_.alcDestroyContext(context_);
    al_.alcCloseDevice(device_);
  }

  // Creates up to `count` AL sources; the device may offer fewer.
  void CreateVoices(int count) {
    al_.alGetError();
    for (int i = 0; i < count; ++i) {
      ALuint s = 0;
      al_.alGenSources(1, &s);
      // The first refusal ends the loop and the sources made so far are kept; VoiceCount then
      // reports the smaller number.
      if (al_.alGetError() != AL_NO_ERROR) break;
      al_.alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
      al_.alSourcef(s, AL_ROLLOFF_FACTOR, 0.0f);
      // The default maximum of 1 would cut a gain of 2 down to 1; with this limit 2 passes and 10
      // becomes 8.
      al_.alSourcef(s, AL_MAX_GAIN, 8.0f);  // one-shot volume scales may exceed 1
      // A last send of -1 differs from any send of 0 or more, so the first Apply sets up the
      // reverb send even when it is 0.
      voices_.push_back({s, -1.0f});
    }
  }

  std::string Name() const override { return "OpenAL Soft (" + deviceName_ + ")"; }
  bool Simulated() const override { return false; }
  bool HasEfx() const override { return hasEfx_; }
  int VoiceCount() const override { return static_cast<int>(voices_.size()); }

  void Start(int v, const AudioClip& clip, double offset, const VoiceParams& p) override {
    ALuint src = voices_[static_cast<size_t>(v)].source;
    // AL rejects a buffer change on a playing or paused source, so the source is stopped first.
    al_.alSourceStop(src);
    ALuint buffer = BufferFor(clip);
    al_.alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer));
    // With no buffer the source never starts and IsPlaying stays false, so the next Advance
    // releases the voice.
    if (!buffer) return;
    Apply(v, p);
    // An offset set on a stopped source takes effect at the next play, hence before alSourcePlay.
    if (offset > 0) al_.alSourcef(src, AL_SEC_OFFSET, static_cast<float>(offset));
    al_.alSourcePlay(src);
  }
  void Pause(int v) override { al_.alSourcePause(voices_[static_cast<size_t>(v)].source); }
  void Resume(int v) override {
    ALuint src = voices_[static_cast<size_t>(v)].source;
    // Playing a source that is not paused would start it again from the beginning.
    if (State(src) == AL_PAUSED) al_.alSourcePlay(src);
  }
  void Stop(int v) override {
    ALuint src = voices_[static_cast<size_t>(v)].source;
    al_.alSourceStop(src);
    // Detaching the buffer lets ReleaseClip delete it later.
    al_.alSourcei(src, AL_BUFFER, 0);
  }
  // A paused source counts as not playing, which is why Advance tests its own paused flag as well.
  bool IsPlaying(int v) override { return State(voices_[static_cast<size_t>(v)].source) == AL_PLAYING; }
  double Offset(int v) override {
    float sec = 0;
    al_.alGetSourcef(voices_[static_cast<size_t>(v)].source, AL_SEC_OFFSET, &sec);
    return sec;
  }
  void Seek(int v, double seconds) override {
    al_.alSourcef(voices_[static_cast<size_t>(v)].source, AL_SEC_OFFSET, static_cast<float>(std::max(0.0, seconds)));
  }
  void Apply(int v, const VoiceParams& p) override {
    auto& voice = voices_[static_cast<size_t>(v)];
    ALuint src = voice.source;
    al_.alSourcef(src, AL_GAIN, std::max(0.0f, p.gain));
    // AL pitch must be positive; a pitch of 0 holds the voice nearly still.
    al_.alSourcef(src, AL_PITCH, std::max(1e-3f, std::fabs(p.pitch)));
    al_.alSourcei(src, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    al_.alSource3f(src, AL_POSITION, p.position.x, p.position.y, p.position.z);
    if (hasRadius_) al_.alSourcef(src, AL_SOURCE_RADIUS, std::max(0.0f, p.radius));
    // One filter object serves all voices, because AL copies its settings when it is attached to a
    // source; changing the filter alone would not reach them. The cached value is the unclamped
    // one: a send of 1.1 is applied as 1.0, and a second 1.1 is skipped.
    if (hasEfx_ && voice.lastSend != p.reverbSend) {
      voice.lastSend = p.reverbSend;
      efx_.filterf(filter_, AL_LOWPASS_GAIN, std::clamp(p.reverbSend, 0.0f, 1.0f));
      efx_.filterf(filter_, AL_LOWPASS_GAINHF, 1.0f);
      al_.alSource3i(src, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot_), 0, static_cast<ALint>(filter_));
    }
  }
  void SetReverbLevel(float level) override {
    if (hasEfx_) efx_.slotf(slot_, AL_EFFECTSLOT_GAIN, std::clamp(level, 0.0f, 1.0f));
  }
  void ReleaseClip(uint64_t clipId) override {
    // A clip that was never started here has no buffer, so an unknown id is ignored.
    auto it = buffers_.find(clipId);
    if (it == buffers_.end()) return;
    al_.alDeleteBuffers(1, &it->second);
    buffers_.erase(it);
  }

 private:
  struct Voice {
    ALuint source;
    float lastSend;
  };

  ALint State(ALuint src) const {
    // Preset so that a failed query reads as stopped.
    ALint state = AL_STOPPED;
    al_.alGetSourcei(src, AL_SOURCE_STATE, &state);
    return state;
  }

  // Uploads a clip's samples on first use and returns the same buffer for later starts. Returns 0
  // on failure and caches nothing, so the next start of that clip tries again.
  ALuint BufferFor(const AudioClip& clip) {
    if (auto it = buffers_.find(clip.Id()); it != buffers_.end()) return it->second;
    al_.alGetError();
    ALuint buffer = 0;
    al_.alGenBuffers(1, &buffer);
    if (al_.alGetError() != AL_NO_ERROR) {
      log::Error("Audio: the device refused a buffer for clip \"{}\"", clip.Name());
      return 0;
    }
    // Samples are 16-bit, and any channel count other than 2 is sent as mono. The size is in
    // bytes: 1000 samples make 2000.
    ALenum format = clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    al_.alBufferData(buffer, format, clip.Data().data(), static_cast<ALsizei>(clip.Data().size() * sizeof(int16_t)),
                 clip.Frequency());
    if (al_.alGetError() != AL_NO_ERROR) {
      log::Error("Audio: the device refused the samples of clip \"{}\"", clip.Name());
      // The buffer was created but holds nothing usable, and it is not in the cache for the
      // destructor to find.
      al_.alDeleteBuffers(1, &buffer);
      return 0;
    }
    buffers_[clip.Id()] = buffer;
    return buffer;
  }

  // Held by value, because the library object in MakeOpenAlBackend is a local that ends with that
  // call.
  OpenAlLibrary al_;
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
// The parameters must match ALSA's error handler type, variadic tail included.
void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// Without a sound card, ALSA and OpenAL Soft each print their own lines on stderr while the
// device is looked for; the one line a user needs is the engine's ("Audio: no output device,
// sound is simulated."). An ALSOFT_LOGLEVEL the user set (to debug OpenAL) is kept.
// ALSA is looked up like OpenAL, not linked: OpenAL Soft opens the same library for its ALSA
// output, so the handler set here is the one its messages meet. Without ALSA there is nothing to
// quieten.
void QuietenAudioLibraryLogging() {
  ::setenv("ALSOFT_LOGLEVEL", "0", /*overwrite=*/0);
  if (void* alsa = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {  // kept open, as OpenAL keeps it
    if (auto setHandler = reinterpret_cast<decltype(&snd_lib_error_set_handler)>(
            ::dlsym(alsa, "snd_lib_error_set_handler")))
      setHandler(IgnoreAlsaMessage);
  }
}
}  // namespace

// Opens the default device and builds the backend, or returns null with the reason in why. Until
// the backend is constructed, each failing step closes what was opened before it.
std::unique_ptr<Backend> MakeOpenAlBackend(int voices, std::string& why) {
  const std::optional<OpenAlLibrary> library = OpenAlLibrary::Load(why);
  if (!library) return nullptr;
  const OpenAlLibrary& al = *library;
  // Must come before the device is opened, since the messages are printed during that search.
  QuietenAudioLibraryLogging();
  ALCdevice* device = al.alcOpenDevice(nullptr);
  if (!device) {
    // Install compares this exact text to avoid logging a warning for a machine that simply has no
    // device, so both places must change together.
    why = "no output device";
    return nullptr;
  }
  // The specifier may be null, which a std::string cannot be built from.
  std::string name = al.alcGetString(device, ALC_DEVICE_SPECIFIER) ? al.alcGetString(device, ALC_DEVICE_SPECIFIER) : "";
  // OpenAL Soft's own null output mixes into nothing: treat it as no device.
  if (name == "No Output") {
    al.alcCloseDevice(device);
    why = "no output device";
    return nullptr;
  }
  bool efx = al.alcIsExtensionPresent(device, "ALC_EXT_EFX") == ALC_TRUE;
  // Pairs of attribute and value, ended by 0. One auxiliary send per source is enough, as Apply
  // uses only send 0.
  ALCint attrs[] = {ALC_MAX_AUXILIARY_SENDS, 1, 0};
  ALCcontext* context = al.alcCreateContext(device, efx ? attrs : nullptr);
  if (!context || al.alcMakeContextCurrent(context) != ALC_TRUE) {
    if (context) al.alcDestroyContext(context);
    al.alcCloseDevice(device);
    why = "the output device refused a context";
    return nullptr;
  }
  // From here the backend owns context and device, so the failure below needs no explicit cleanup:
  // returning destroys it, and its destructor closes both.
  auto backend = std::make_unique<OpenAlBackend>(al, device, context, name, efx);
  backend->CreateVoices(voices);
  if (backend->VoiceCount() == 0) {
    why = "the output device offers no sources";
    return nullptr;
  }
  return backend;
}

}  // namespace engine::audio::detail
