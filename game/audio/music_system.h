#pragma once
// MusicSystem: background music, one piece at a time, on a source of its own. The on/off toggle is
// saved; switching it off pauses the music and switching it on resumes the piece the source holds
// when that piece is the first music of type None in the list.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/audio/audio_data.h"
#include "game/audio/static_audio_source.h"
#include "game/framework/services/base_system.h"

namespace vorn {

class MusicSystem final : public BaseSystem<MusicSystem>, public IAudioSystem {
 public:
  void Initialize() override;

  // By name when one is given (the type is then ignored), else the first music of the type.
  IMusicData* GetMusicData(const std::string& name, MusicType musicType) const;
  // Starts the music from the beginning unless it is missing, music is off, or that clip plays now.
  void Play(const std::string& name, MusicType musicType);
  void Pause();
  // Resumes the source when it holds the looked-up music's clip and music is on.
  void UnPause(const std::string& name, MusicType musicType);
  void Stop();
  // Flips the toggle, announces it, then resumes or pauses. Returns the new state.
  bool ChangeMusicStatus();

  engine::AudioSource* AudioSource() const { return staticAudioSource ? staticAudioSource->AudioSource() : nullptr; }
  engine::AudioMixerGroup* AudioMixerGroup() const override { return musicMixerGroup.get(); }
  bool IsMusicEnabled() const { return isMusicEnabled; }
  void SetIsMusicEnabled(bool value) { isMusicEnabled = value; }

  const std::vector<std::shared_ptr<Music>>& MusicList() const { return musicList; }
  void SetMusicList(std::vector<std::shared_ptr<Music>> list) { musicList = std::move(list); }
  void SetMusicMixerGroup(std::shared_ptr<engine::AudioMixerGroup> group) { musicMixerGroup = std::move(group); }

 private:
  friend void RegisterAudioContentTypes();

  std::shared_ptr<engine::AudioMixerGroup> musicMixerGroup;
  std::vector<std::shared_ptr<Music>> musicList;
  std::optional<StaticAudioSource<Music>> staticAudioSource;
  SavedAs<bool> isMusicEnabled{this, "Vorn.Music.IsMusicEnabled", true};
};

}  // namespace vorn
