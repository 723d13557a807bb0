/*
 * Maps audio sources onto a fixed pool of voices whose indices are shared with the output backend:
 * voices[v] here and voice v there are the same sound. StartVoice takes an index from Allocate,
 * fills the slot and starts the backend; Release undoes all of it, including the index the source
 * holds. Once hooked into an application, Advance runs at the start of a frame to retire finished
 * voices, and Update runs at render time to recompute parameters and push them out. Advance,
 * Update and Pause use the backend without checking it, so it has to exist before they run.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>

#include "engine/app/application.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system_impl.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/core/engine_state.h"

namespace engine::audio {
namespace detail {

AudioSystemImpl& AudioSystemImpl::Get() {
  return EngineState::Current().Get<AudioSystemImpl>();
}

void AudioSystemImpl::Announce(bool simulated) {
  if (simulated) {
    // Only the simulated line is limited to once; a real device is logged at each install.
    if (announced_) return;
    announced_ = true;
    log::Info("Audio: no output device, sound is simulated.");
  } else {
    log::Info("Audio: playing through {}.", backend->Name());
  }
}

void AudioSystemImpl::Install(Application& app, bool headless, int voiceCount) {
  // The old backend goes first, so sources lose their voice indices before the pool is rebuilt.
  Shutdown();
  maxVoices = std::clamp(voiceCount, 1, 256);
  if (!headless) {
    std::string why;
    backend = MakeOpenAlBackend(maxVoices, why);
    if (!backend && why != "no output device") log::Warning("Audio: {}.", why);
  }
  if (!backend) backend = MakeSimulatedBackend(maxVoices);
  // Sized by what the backend really offers, not by what was asked: a device asked for 32 voices
  // that grants 16 gives a pool of 16, so no index here lacks a partner there.
  voices.assign(static_cast<size_t>(backend->VoiceCount()), Voice{});
  backend->SetReverbLevel(reverbLevel);
  Announce(backend->Simulated());
  HookInto(app);
}

void AudioSystemImpl::Shutdown() {
  // Release needs the backend to stop the voice and the slot to find its owner, so it runs before
  // either is cleared.
  for (int v = 0; v < static_cast<int>(voices.size()); ++v)
    if (voices[static_cast<size_t>(v)].inUse) Release(v);
  voices.clear();
  backend.reset();
  UnhookFrame();
}

Backend& AudioSystemImpl::EnsureBackend() {
  if (!backend) {
    backend = MakeSimulatedBackend(maxVoices);
    voices.assign(static_cast<size_t>(backend->VoiceCount()), Voice{});
    Announce(true);
  }
  // Also true when the hooked application has dropped its hooks, in which case the work moves to
  // the current application. With no application at all, voices move only when AdvanceVoices and
  // UpdateVoices are called.
  if (hooksAlive_.expired()) {
    if (Application* app = Application::Current()) HookInto(*app);
  }
  return *backend;
}

void AudioSystemImpl::HookInto(Application& app) {
  UnhookFrame();
  // The two hooks hold the only lasting references to this token. When the application drops them,
  // hooksAlive_ expires, which shows that hookedApp_ must no longer be dereferenced.
  auto alive = std::make_shared<int>(0);
  hooksAlive_ = alive;
  hookedApp_ = &app;
  // Voices advance at the start of a frame by the time that passed since the last one, so a
  // sound started during frame N has played one frame delta when frame N+1 begins.
  hookIds_[0] = app.AddPhaseHook(FramePhase::BeginFrame, [alive] {
    if (Get().backend) Get().Advance(engine::Time::UnscaledDeltaTime());
  });
  // After late ticks, so the listener follows a camera that moved this frame.
  hookIds_[1] = app.AddPhaseHook(FramePhase::Render, [alive] {
    if (Get().backend) Get().Update();
  });
}

void AudioSystemImpl::UnhookFrame() {
  // The hooks are alive only while the application that holds them is.
  if (!hooksAlive_.expired() && hookedApp_) {
    hookedApp_->RemovePhaseHook(hookIds_[0]);
    hookedApp_->RemovePhaseHook(hookIds_[1]);
  }
  hooksAlive_.reset();
  hookedApp_ = nullptr;
}

// Returns the first free index. Otherwise it picks the highest priority number, then the lowest
// seq. With voices (128, seq 5), (200, seq 7), (200, seq 3) and a new sound at 128, the third is
// released and its index reused; a new sound at 201 gets -1, because 200 is more important. Equal
// priority steals.
int AudioSystemImpl::Allocate(int priority) {
  int victim = -1;
  for (int v = 0; v < static_cast<int>(voices.size()); ++v) {
    const Voice& voice = voices[static_cast<size_t>(v)];
    if (!voice.inUse) return v;
    if (victim < 0) {
      victim = v;
      continue;
    }
    const Voice& worst = voices[static_cast<size_t>(victim)];
    if (voice.priority > worst.priority || (voice.priority == worst.priority && voice.seq < worst.seq)) victim = v;
  }
  if (victim < 0 || voices[static_cast<size_t>(victim)].priority < priority) return -1;
  Release(victim);
  return victim;
}

// The clip must not be null. The warning reads it before it is moved into the slot; after that
// only voice.clip is valid.
int AudioSystemImpl::StartVoice(AudioSource& src, std::shared_ptr<AudioClip> clip, bool oneShot, float scale,
                                double offset) {
  Backend& b = EnsureBackend();
  int v = Allocate(src.Priority());
  if (v < 0) {
    if (!warnedBusy_) {
      warnedBusy_ = true;
      log::Warning("Audio: all {} voices play more important sounds; \"{}\" on {} was not played (reported once)",
                   voices.size(), clip->Name(), src.gameObject().Path());
    }
    return -1;
  }
  Voice& voice = voices[static_cast<size_t>(v)];
  voice.inUse = true;
  voice.owner = &src;
  voice.oneShot = oneShot;
  voice.clip = std::move(clip);
  voice.scale = scale;
  voice.priority = src.Priority();
  voice.seq = nextSeq_++;
  voice.paused = false;
  // The pose is taken afresh, so a sound started between updates is placed by where the listener
  // is now.
  voice.last = src.ComputeParams(ComputePose(), scale);
  // ComputeParams is not told that the voice is a one-shot, so looping is cleared here, and again
  // in Update; a looping one-shot would never finish and never be retired.
  if (oneShot) voice.last.loop = false;
  b.Start(v, *voice.clip, offset, voice.last);
  if (oneShot)
    src.oneShotVoices_.push_back(v);
  else
    src.mainVoice_ = v;
  return v;
}

void AudioSystemImpl::Release(int v) {
  Voice& voice = voices[static_cast<size_t>(v)];
  if (!voice.inUse) return;
  // The backend lets go of the clip before the slot is reset below, since the slot may hold the
  // last reference to it.
  if (backend) backend->Stop(v);
  if (AudioSource* owner = voice.owner) {
    // Compared first, so releasing a one-shot leaves the main voice's index alone.
    if (owner->mainVoice_ == v) owner->mainVoice_ = -1;
    auto& shots = owner->oneShotVoices_;
    shots.erase(std::remove(shots.begin(), shots.end(), v), shots.end());
  }
  voice = Voice{};
}

void AudioSystemImpl::Pause(int v) {
  Voice& voice = voices[static_cast<size_t>(v)];
  // A voice that has already finished must not be marked paused: Advance skips paused voices, so
  // its slot would stay taken until something else released it.
  if (!voice.inUse || voice.paused || !backend->IsPlaying(v)) return;
  backend->Pause(v);
  voice.paused = true;
}

void AudioSystemImpl::Resume(int v) {
  Voice& voice = voices[static_cast<size_t>(v)];
  if (!voice.inUse || !voice.paused) return;
  backend->Resume(v);
  voice.paused = false;
}

bool AudioSystemImpl::IsPlaying(int v) const {
  if (v < 0 || v >= static_cast<int>(voices.size()) || !backend) return false;
  const Voice& voice = voices[static_cast<size_t>(v)];
  return voice.inUse && !voice.paused && backend->IsPlaying(v);
}

void AudioSystemImpl::Advance(double seconds) {
  // Time moves before the check, so a sound that ends within this step is retired in the same
  // call. Release resets the slot without resizing the pool, which keeps the loop valid.
  backend->Advance(seconds);
  for (int v = 0; v < static_cast<int>(voices.size()); ++v) {
    const Voice& voice = voices[static_cast<size_t>(v)];
    if (voice.inUse && !voice.paused && !backend->IsPlaying(v)) Release(v);
  }
}

void AudioSystemImpl::AddListener(AudioListener* l) {
  // Removing first prevents duplicates and moves a listener added again to the back, where
  // CurrentListener looks.
  RemoveListener(l);
  listeners.push_back(l);
}

void AudioSystemImpl::RemoveListener(AudioListener* l) {
  listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
}

AudioListener* AudioSystemImpl::CurrentListener() const { return listeners.empty() ? nullptr : listeners.back(); }

ListenerPose AudioSystemImpl::ComputePose() {
  ListenerPose pose;
  pose.volume = masterVolume;
  // Without a listener the pose stays at the origin with default axes.
  if (AudioListener* l = CurrentListener()) {
    Transform& t = l->transform();
    pose.position = t.Position();
    pose.right = t.Right();
    pose.up = t.Up();
    pose.forward = t.Forward();
  }
  // Velocity needs two positions and a time step, so between updates the last measured one is
  // reused.
  pose.velocity = pose_.velocity;
  return pose;
}

void AudioSystemImpl::Update() {
  // Listener velocity from its movement since the last update, for doppler.
  ListenerPose pose = ComputePose();
  float dt = engine::Time::UnscaledDeltaTime();
  // Zero on the first update or when no time has passed. Moving 0.5 units in 0.25 s gives 2 units
  // per second.
  pose.velocity = hasLastListener_ && dt > 0 ? (pose.position - lastListenerPosition_) / dt : Vec3(0.0f);
  lastListenerPosition_ = pose.position;
  hasLastListener_ = true;
  pose_ = pose;

  uint64_t frame = engine::Time::FrameCount();
  for (int v = 0; v < static_cast<int>(voices.size()); ++v) {
    Voice& voice = voices[static_cast<size_t>(v)];
    if (!voice.inUse || !voice.owner) continue;
    AudioSource& src = *voice.owner;
    // Measured once per frame for each source. With a main voice and a one-shot, a second pass
    // would compare the position with itself and lose the velocity.
    if (src.velocityFrame_ != frame) {
      Vec3 p = src.transform().Position();
      src.velocity_ = src.hasLastPosition_ && dt > 0 ? (p - src.lastPosition_) / dt : Vec3(0.0f);
      src.lastPosition_ = p;
      src.hasLastPosition_ = true;
      src.velocityFrame_ = frame;
    }
    voice.last = src.ComputeParams(pose, voice.scale);
    if (voice.oneShot) voice.last.loop = false;
    backend->Apply(v, voice.last);
  }
}

void OnClipDestroyed(unsigned long long clipId) {
  auto& impl = AudioSystemImpl::Get();
  // Without a backend there is nothing to free, as the device copies went with it.
  if (impl.backend) impl.backend->ReleaseClip(clipId);
}

}  // namespace detail

void Install(Application& app, bool headless, int maxVoices) {
  detail::AudioSystemImpl::Get().Install(app, headless, maxVoices);
}
void Shutdown() { detail::AudioSystemImpl::Get().Shutdown(); }
bool IsInstalled() { return detail::AudioSystemImpl::Get().backend != nullptr; }
bool IsSimulated() {
  auto& impl = detail::AudioSystemImpl::Get();
  return !impl.backend || impl.backend->Simulated();
}
std::string BackendName() {
  auto& impl = detail::AudioSystemImpl::Get();
  return impl.backend ? impl.backend->Name() : "none";
}
int MaxVoices() {
  auto& impl = detail::AudioSystemImpl::Get();
  // The real pool size once a backend exists, otherwise the size that will be requested.
  return impl.backend ? static_cast<int>(impl.voices.size()) : impl.maxVoices;
}
bool HasEfx() {
  auto& impl = detail::AudioSystemImpl::Get();
  return impl.backend && impl.backend->HasEfx();
}
void SetReverbLevel(float level) {
  auto& impl = detail::AudioSystemImpl::Get();
  // Kept even without a backend, because Install passes the stored level to the one it creates.
  impl.reverbLevel = std::clamp(level, 0.0f, 1.0f);
  if (impl.backend) impl.backend->SetReverbLevel(impl.reverbLevel);
}
float ReverbLevel() { return detail::AudioSystemImpl::Get().reverbLevel; }

void AdvanceVoices(double seconds) {
  // Advance dereferences the backend, so one must exist first.
  detail::AudioSystemImpl::Get().EnsureBackend();
  detail::AudioSystemImpl::Get().Advance(seconds);
}
void UpdateVoices() {
  detail::AudioSystemImpl::Get().EnsureBackend();
  detail::AudioSystemImpl::Get().Update();
}

std::vector<VoiceInfo> Voices() {
  auto& impl = detail::AudioSystemImpl::Get();
  std::vector<VoiceInfo> out;
  if (!impl.backend) return out;
  for (int v = 0; v < static_cast<int>(impl.voices.size()); ++v) {
    const auto& voice = impl.voices[static_cast<size_t>(v)];
    if (!voice.inUse) continue;
    VoiceInfo info;
    // Source and clip are plain pointers that keep nothing alive, so use the snapshot before
    // either can be destroyed.
    info.source = voice.owner;
    info.clip = voice.clip.get();
    info.oneShot = voice.oneShot;
    info.paused = voice.paused;
    info.playing = impl.IsPlaying(v);
    info.priority = voice.priority;
    info.gain = voice.last.gain;
    info.pitch = voice.last.pitch;
    info.time = impl.backend->Offset(v);
    out.push_back(info);
  }
  return out;
}

}  // namespace engine::audio
