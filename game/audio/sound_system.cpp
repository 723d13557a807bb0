/*
 * Interface sounds play on one source made here, and scene objects' sounds on the source each
 * object supplies; both stop at the saved toggle. The mixer group must be set before Initialize,
 * which hands it to the new source, and until then PlayUI does nothing.
 */
#include "game/audio/sound_system.h"

#include "game/audio/audio_lookup.h"
#include "game/framework/events/event_manager.h"
#include "game/framework/events/events.h"

namespace vorn {

void SoundSystem::Initialize() { uiStaticAudioSource.emplace(soundMixerGroup); }

ISoundData* SoundSystem::GetSoundData(const std::string& name, SoundType type) const {
  return FindListenable(uiSounds, name, type);
}

void SoundSystem::PlayUI(const ISoundData* soundData, const std::string& name, SoundType type) {
  if (!soundData) soundData = GetSoundData(name, type);
  if (!soundData || !isSoundEnabled || !uiStaticAudioSource) return;
  uiStaticAudioSource->Play(*soundData, true);
}

void SoundSystem::Play(ISoundable* soundable, const Sound* sound) {
  if (!soundable || !sound || !isSoundEnabled) return;
  auto* source = soundable->AudioSource();
  if (!source) return;
  // Started this way, the clip plays at the source's volume, not the sound's. A repeat while it
  // plays is layered, so nothing is cut off.
  if (!source->IsPlaying() && source->Clip() == sound->Clip())
    source->Play();
  else
    source->PlayOneShot(sound->Clip(), sound->Volume());
}

bool SoundSystem::ChangeSoundStatus() {
  isSoundEnabled = !isSoundEnabled;
  const bool enabled = isSoundEnabled;
  EventManager::Send(SoundStatusChangedEvent::Create(enabled));
  return enabled;
}

}  // namespace vorn
