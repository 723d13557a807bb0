/*
 * Plays music through one static audio source, choosing the piece by name or type from the
 * authored list. Play and UnPause both require the music to be found and enabled, while Pause and
 * Stop need only a source.
 */
#include "game/audio/music_system.h"

#include "game/framework/events/event_manager.h"
#include "game/framework/events/events.h"
#include "game/audio/audio_lookup.h"

namespace vorn {

// musicMixerGroup must be set by now, as the source is built from it.
void MusicSystem::Initialize() { staticAudioSource.emplace(musicMixerGroup); }

IMusicData* MusicSystem::GetMusicData(const std::string& name, MusicType musicType) const {
  return FindListenable(musicList, name, musicType);
}

void MusicSystem::Play(const std::string& name, MusicType musicType) {
  IMusicData* music = GetMusicData(name, musicType);
  if (!music || !isMusicEnabled) return;
  auto* source = AudioSource();
  if (!source) return;
  // Asking for the clip already playing leaves it running instead of restarting it.
  if (source->IsPlaying() && source->Clip() == music->Clip()) return;
  staticAudioSource->Play(*music, false);
}

void MusicSystem::Pause() {
  if (auto* source = AudioSource(); source && source->IsPlaying()) source->Pause();
}

void MusicSystem::UnPause(const std::string& name, MusicType musicType) {
  auto* source = AudioSource();
  if (!source || source->IsPlaying()) return;
  IMusicData* music = GetMusicData(name, musicType);
  // A source holding another clip stays paused, since UnPause would resume that clip instead.
  if (music && isMusicEnabled && music->Clip() == source->Clip()) source->UnPause();
}

void MusicSystem::Stop() {
  if (auto* source = AudioSource()) source->Stop();
}

bool MusicSystem::ChangeMusicStatus() {
  isMusicEnabled = !isMusicEnabled;
  // Copied before the event goes out, so the event, the branch and the return value agree even if
  // a listener toggles again.
  const bool enabled = isMusicEnabled;
  EventManager::Send(MusicStatusChangedEvent::Create(enabled));
  if (enabled)
    UnPause("", MusicType::None);
  else
    Pause();
  return enabled;
}

}  // namespace vorn
