#include "game/audio/startup_music_player.h"

#include "game/audio/music_system.h"
#include "game/framework/services/vorn.h"

namespace vorn {

void StartupMusicPlayer::OnStart() {
  if (auto* music = Vorn::GetSystem<MusicSystem>()) music->Play(musicName, musicType);
}

void StartupMusicPlayer::OnTick() {
  if (!Vorn::IsRegistered<MusicSystem>()) return;
  auto* music = Vorn::GetSystem<MusicSystem>();
  auto* source = music ? music->AudioSource() : nullptr;
  if (!source || !music->IsMusicEnabled() || source->IsPlaying() || source->IsPaused()) return;
  const IMusicData* data = music->GetMusicData(musicName, musicType);
  // Only a piece that has already started and run out: a music never started stays off.
  if (data && data->Loop() && source->Clip() == data->Clip()) music->Play(musicName, musicType);
}

}  // namespace vorn
