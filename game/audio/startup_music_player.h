#pragma once
// StartupMusicPlayer: starts the game's music when the start-up scene starts (the music service
// plays nothing while music is switched off), and plays a music marked `loop` again when it has
// run to its end, since the music service plays a piece once.
#include <string>

#include "engine/core/component.h"
#include "game/audio/audio_data.h"

namespace vorn {

class StartupMusicPlayer final : public engine::Component {
 public:
  void SetMusic(std::string name, MusicType type) {
    musicName = std::move(name);
    musicType = type;
  }

 protected:
  void OnStart() override;
  void OnTick() override;

 private:
  friend void RegisterAudioContentTypes();
  std::string musicName;
  MusicType musicType = MusicType::None;
};

}  // namespace vorn
