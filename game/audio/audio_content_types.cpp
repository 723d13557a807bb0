/*
 * Tells the content system how authored names map to the audio types and their members. Enums are
 * registered first, then the data assets and the settings struct, and last the components that
 * refer to them. Each field is a pointer to member, so content writes straight into the public
 * fields that the rest of the audio code reads.
 */
#include "game/audio/audio_content_types.h"

#include "engine/audio/audio_source.h"
#include "engine/content/content_types.h"
#include "game/audio/audio_data.h"
#include "game/audio/music_system.h"
#include "game/audio/sound_component.h"
#include "game/audio/sound_system.h"
#include "game/audio/startup_music_player.h"

namespace vorn {

// The quoted names are what content files spell. Renaming a C++ member leaves existing content
// valid, while changing a string here breaks files that use it.
void RegisterAudioContentTypes() {
  using engine::ContentTypes;
  ContentTypes::Enum<MusicType>("MusicType", {{"None", MusicType::None}, {"Music1", MusicType::Music1}});
  // An enumerator needs an entry here before content can name it, so a new SoundType has to be
  // added in both places.
  ContentTypes::Enum<SoundType>("SoundType", {{"None", SoundType::None},
                                              {"ButtonClick", SoundType::ButtonClick},
                                              {"ToggleButtonEnabled", SoundType::ToggleButtonEnabled},
                                              {"ToggleButtonDisabled", SoundType::ToggleButtonDisabled},
                                              {"CurrencyUpdate", SoundType::CurrencyUpdate}});
  // The content name need not match the member: "musicType" fills Music::type.
  ContentTypes::Asset<Music>("Music")
      .Field("musicType", &Music::type)
      .Field("name", &Music::name)
      .Field("clip", &Music::clip)
      .Field("volume", &Music::volume)
      .Field("pitch", &Music::pitch)
      .Field("loop", &Music::loop);
  // Has no "loop" field, unlike Music, because Sound has no such member.
  ContentTypes::Asset<Sound>("Sound")
      .Field("soundType", &Sound::type)
      .Field("name", &Sound::name)
      .Field("clip", &Sound::clip)
      .Field("volume", &Sound::volume)
      .Field("pitch", &Sound::pitch);
  // A plain value without an identity of its own; AudioableData embeds it below as a nested field.
  ContentTypes::Struct<ThreeDSoundSettings>("ThreeDSoundSettings")
      .Field("dopplerLevel", &ThreeDSoundSettings::dopplerLevel)
      .Field("spread", &ThreeDSoundSettings::spread)
      .Field("volumeRolloff", &ThreeDSoundSettings::volumeRolloff)
      .Field("distanceMin", &ThreeDSoundSettings::distanceMin)
      .Field("distanceMax", &ThreeDSoundSettings::distanceMax)
      .Field("distanceCurve", &ThreeDSoundSettings::distanceCurve);
  ContentTypes::Asset<AudioableData>("AudioableData")
      .Field("priority", &AudioableData::priority)
      .Field("volume", &AudioableData::volume)
      .Field("pitch", &AudioableData::pitch)
      .Field("stereoPan", &AudioableData::stereoPan)
      .Field("spatialBlend", &AudioableData::spatialBlend)
      .Field("reverbZoneMix", &AudioableData::reverbZoneMix)
      .Field("threeDSoundSettings", &AudioableData::threeDSoundSettings);
  // The order of musicList matters: FindListenable returns the first match, so of two Music1
  // entries a lookup by type finds only the earlier one.
  ContentTypes::Component<MusicSystem>("MusicSystem")
      .Field("musicMixerGroup", &MusicSystem::musicMixerGroup)
      .Field("musicList", &MusicSystem::musicList);
  ContentTypes::Component<SoundSystem>("SoundSystem")
      .Field("soundMixerGroup", &SoundSystem::soundMixerGroup)
      .Field("uiSounds", &SoundSystem::uiSounds);
  ContentTypes::Component<SoundComponent>("SoundComponent")
      .Field("audioableData", &SoundComponent::audioableData)
      .Field("sounds", &SoundComponent::sounds);
  ContentTypes::Component<UiSoundComponent>("UiSoundComponent").Field("sound", &UiSoundComponent::sound);
  // Registered by name only, with no fields listed here.
  ContentTypes::Component<UiToggleSoundComponent>("UiToggleSoundComponent");
  ContentTypes::Component<StartupMusicPlayer>("StartupMusicPlayer")
      .Field("musicName", &StartupMusicPlayer::musicName)
      .Field("musicType", &StartupMusicPlayer::musicType);
}

}  // namespace vorn
