// Music and sound services: lookups, the play/pause/unpause rules, the toggles and their events,
// sound components and their sources, heard through the simulated audio output.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "game/audio/music_system.h"
#include "game/audio/sound_component.h"
#include "game/audio/sound_system.h"
#include "game/audio/startup_music_player.h"
#include "game/framework/events/event_manager.h"
#include "game/framework/events/events.h"
#include "tests/support/service_test.h"

namespace {

using vorn::EventManager;
using vorn::Music;
using vorn::MusicSystem;
using vorn::MusicType;
using vorn::Sound;
using vorn::SoundComponent;
using vorn::SoundSystem;
using vorn::SoundType;
using vorn::Vorn;

// Builds a mono clip of constant level at 22050 samples a second: 2 seconds make 44100 samples,
// half a second 11025. The length matters to tests that wait for a clip to run out.
std::shared_ptr<engine::AudioClip> Clip(const std::string& name, double seconds = 2.0) {
  return engine::AudioClip::FromSamples(name, std::vector<int16_t>(static_cast<size_t>(22050 * seconds), 1000), 1, 22050);
}

std::shared_ptr<Music> MakeMusic(const std::string& name, MusicType type, double seconds = 2.0) {
  auto m = std::make_shared<Music>();
  m->name = name;
  m->type = type;
  m->clip = Clip(name, seconds);
  m->volume = 0.5f;
  return m;
}

std::shared_ptr<Sound> MakeSound(const std::string& name, SoundType type, float volume = 0.75f) {
  auto s = std::make_shared<Sound>();
  s->name = name;
  s->type = type;
  // Half a second is short enough for a test to wait until the sound has ended.
  s->clip = Clip(name, 0.5);
  s->volume = volume;
  return s;
}

// The voices playing a clip now.
std::vector<engine::audio::VoiceInfo> VoicesOf(const engine::AudioClip* clip) {
  // The result is a snapshot. Voices are matched by the clip's address and not its name, and the
  // list must be fetched again after time has passed or another sound was played.
  std::vector<engine::audio::VoiceInfo> out;
  for (const auto& v : engine::audio::Voices())
    if (v.clip == clip) out.push_back(v);
  return out;
}

class AudioTest : public testing_support::ServiceTest {
 protected:
  // The menu music (type None, used by the toggle) and a second piece of type Music1.
  MusicSystem* PlaceMusic() {
    menu = MakeMusic("Menu", MusicType::None);
    // Two pieces share this type, so a lookup by type has to choose between them, and the order of
    // the list decides for this one.
    action = MakeMusic("Action", MusicType::Music1);
    other = MakeMusic("Other", MusicType::Music1);
    // Keeps the system from being enabled until its list is set, at the end of the function.
    engine::ActivationBatch batch;
    auto& music = engine::SceneObject::Create("MusicSystem")->AddComponent<MusicSystem>();
    music.SetMusicList({menu, action, other});
    return &music;
  }
  SoundSystem* PlaceSounds(std::vector<std::shared_ptr<Sound>> list) {
    engine::ActivationBatch batch;
    auto& sound = engine::SceneObject::Create("SoundSystem")->AddComponent<SoundSystem>();
    sound.SetUiSounds(std::move(list));
    return &sound;
  }

  std::shared_ptr<Music> menu, action, other;
};

struct LookupCase {
  const char* label;
  std::string name;
  MusicType type;
  const char* expected;  // name of the music found, or "" for none
  friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.label; }
};

class MusicLookupTest : public AudioTest, public ::testing::WithParamInterface<LookupCase> {};

// A name that is not blank decides alone: "Other" is found although the type asked for is None,
// and an unknown name finds nothing even though its type has music. Only an empty or blank name
// falls back to the first entry of the type.
TEST_P(MusicLookupTest, ByNameWhateverTheTypeElseFirstOfType) {
  auto* music = PlaceMusic();
  const auto& c = GetParam();
  auto* found = music->GetMusicData(c.name, c.type);
  // A missing result is turned into an empty string, so that one comparison covers both outcomes.
  EXPECT_EQ(found ? found->Name() : std::string(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, MusicLookupTest,
                         ::testing::Values(LookupCase{"NameWinsOverType", "Other", MusicType::None, "Other"},
                                           LookupCase{"EmptyNameFirstOfType", "", MusicType::Music1, "Action"},
                                           LookupCase{"BlankNameIsNoName", "  ", MusicType::None, "Menu"},
                                           LookupCase{"UnknownName", "Nope", MusicType::Music1, ""},
                                           LookupCase{"NameIsCaseSensitive", "menu", MusicType::None, ""}),
                         [](const auto& info) { return std::string(info.param.label); });

// Playing the clip that is already running leaves its position alone, but playing it while paused
// starts it over. The position tells the cases apart: it would stay near 0.5 s after a resume and
// is under 0.05 s after a new start.
TEST_F(AudioTest, PlayStartsOnceAndPausedMusicStartsAgainFromTheBeginning) {
  auto* music = PlaceMusic();
  music->Play("", MusicType::Music1);
  auto* source = music->AudioSource();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->Clip(), action->clip);
  EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
  RunSeconds(0.5);
  const double playedFor = source->Time();
  EXPECT_GT(playedFor, 0.3);
  // The type passed here belongs to the menu music, but the name takes precedence, so the request
  // is for the clip already playing.
  music->Play("Action", MusicType::None);  // the same clip playing: not restarted
  EXPECT_NEAR(source->Time(), playedFor, 1e-6);

  music->Pause();
  EXPECT_TRUE(source->IsPaused());
  music->Play("Action", MusicType::None);  // paused: a start, not a resume
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_LT(source->Time(), 0.05);
}

// Each toggle returns the new state and announces it once, hence the sequence false, true.
TEST_F(AudioTest, ToggleOffPausesAndOnResumesTheMenuMusicWhereItWas) {
  auto* music = PlaceMusic();
  std::vector<bool> announced;
  auto h = EventManager::RegisterHandler<vorn::MusicStatusChangedEvent>(
      [&](const vorn::MusicStatusChangedEvent& e) { announced.push_back(e.MusicStatus()); });
  music->Play("", MusicType::None);
  RunSeconds(0.5);
  auto* source = music->AudioSource();
  EXPECT_FALSE(music->ChangeMusicStatus());
  EXPECT_TRUE(source->IsPaused());
  const double pausedAt = source->Time();
  // Half a second passes while paused. The position must not move in that time, nor return to 0 on
  // resuming.
  RunSeconds(0.5);
  EXPECT_TRUE(music->ChangeMusicStatus());
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_NEAR(source->Time(), pausedAt, 0.02) << "resumed, not restarted";
  // A single voice shows that the paused one was continued and not joined by a second.
  ASSERT_EQ(VoicesOf(menu->clip.get()).size(), 1u);
  EXPECT_TRUE(VoicesOf(menu->clip.get())[0].playing);
  EXPECT_EQ(announced, (std::vector<bool>{false, true}));
  // The handler writes to a local vector, so it must be gone before the test returns.
  EventManager::UnregisterHandler(h);
}

// Switching music on resumes the source only if it holds the clip of the first entry of type None.
// Here it holds Action, started by name, so two toggles leave it paused.
TEST_F(AudioTest, ToggleOnResumesOnlyTheFirstMusicOfTypeNone) {
  auto* music = PlaceMusic();
  music->Play("Action", MusicType::None);
  music->ChangeMusicStatus();
  music->ChangeMusicStatus();
  EXPECT_TRUE(music->AudioSource()->IsPaused()) << "the source holds Action, not the type-None music";
}

// A request made while music is off is dropped and not remembered: switching on later finds
// nothing to resume, and no voice for the menu clip ever appears.
TEST_F(AudioTest, WithMusicOffPlayDoesNothingAndSwitchingOnDoesNotStartIt) {
  auto* music = PlaceMusic();
  music->ChangeMusicStatus();
  music->Play("", MusicType::None);
  EXPECT_FALSE(music->AudioSource()->IsPlaying());
  music->ChangeMusicStatus();
  EXPECT_FALSE(music->AudioSource()->IsPlaying());
  EXPECT_TRUE(VoicesOf(menu->clip.get()).empty());
}

TEST_F(AudioTest, TogglesAreSavedUnderTheirKeys) {
  auto* music = PlaceMusic();
  auto* sound = PlaceSounds({});
  music->ChangeMusicStatus();
  sound->ChangeSoundStatus();
  music->Save();
  sound->Save();
  auto* save = Vorn::GetSystem<vorn::SaveSystem>();
  // The default given is true, so a false can only come from a stored value. The keys are part of
  // the saved data; changing one would lose the player's choice.
  EXPECT_FALSE(save->Get<bool>("Vorn.Music.IsMusicEnabled", true));
  EXPECT_FALSE(save->Get<bool>("Vorn.Sound.IsSoundEnabled", true));
}

TEST_F(AudioTest, StaticSourcesSurviveSceneUnloadsAndAMissingMainCamera) {
  ASSERT_EQ(engine::Camera::Main(), nullptr);
  auto* level = engine::SceneManager::CreateScene("Level");
  // Made active before the music system is placed, so that objects created from here on belong to
  // the scene that is unloaded below.
  engine::SceneManager::SetActiveScene(level);
  auto* music = PlaceMusic();
  // Turns false if the object is destroyed, so the test can ask about the source after the unload
  // without touching a dangling pointer.
  engine::Ref<engine::AudioSource> source(music->AudioSource());
  ASSERT_TRUE(source);
  EXPECT_EQ(source->gameObject().Name(), "Music_AudioSource");
  music->Play("", MusicType::None);
  ASSERT_TRUE(engine::SceneManager::UnloadSceneNow(level->Handle()));
  app.RunFrame();
  ASSERT_TRUE(source) << "the music source went with the scene";
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioTest, InterfaceSoundsPlayOnceAtTheirVolumeOnlyWhenSoundIsOn) {
  auto click = MakeSound("Click", SoundType::ButtonClick, 0.4f);
  auto* sound = PlaceSounds({click});
  std::vector<bool> announced;
  auto h = EventManager::RegisterHandler<vorn::SoundStatusChangedEvent>(
      [&](const vorn::SoundStatusChangedEvent& e) { announced.push_back(e.SoundStatus()); });

  // With no sound and no name given, the type picks the sound from the system's list.
  sound->PlayUI(nullptr, "", SoundType::ButtonClick);
  auto voices = VoicesOf(click->clip.get());
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_TRUE(voices[0].oneShot);
  // Outlasts the half-second clip, so that the voice list is empty again and a later empty result
  // means nothing new was started.
  RunSeconds(1.0);

  sound->ChangeSoundStatus();
  // The sound is given directly this time, so the switched-off state is the only thing that can
  // keep it silent.
  sound->PlayUI(click.get(), "", SoundType::None);
  sound->PlayUI(nullptr, "Missing", SoundType::None);
  EXPECT_TRUE(VoicesOf(click->clip.get()).empty());
  sound->ChangeSoundStatus();
  EXPECT_EQ(announced, (std::vector<bool>{false, true}));
  EventManager::UnregisterHandler(h);
}

struct NoSoundsCase {
  const char* label;
  bool emptyList;
  friend void PrintTo(const NoSoundsCase& c, std::ostream* os) { *os << c.label; }
};

class SoundComponentWithoutSoundsTest : public AudioTest, public ::testing::WithParamInterface<NoSoundsCase> {};

// A list never set and a list set to empty are treated alike. The component removes itself during
// activation and leaves no audio source behind, so the reference to it is dead afterwards and the
// test asks the object instead.
TEST_P(SoundComponentWithoutSoundsTest, LogsAndRemovesItself) {
  auto* object = engine::SceneObject::Create("Crate");
  // Inactive while it is being set up, because the component checks its sounds as soon as the
  // object becomes active.
  object->SetActive(false);
  auto& component = object->AddComponent<SoundComponent>();
  if (GetParam().emptyList) component.SetSounds({});
  object->SetActive(true);
  EXPECT_EQ(CountLog("Crate does not have sound, destroying component..."), 1);
  EXPECT_EQ(object->GetComponent<SoundComponent>(), nullptr);
  EXPECT_EQ(object->GetComponent<engine::AudioSource>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Table, SoundComponentWithoutSoundsTest,
                         ::testing::Values(NoSoundsCase{"NoneAuthored", false}, NoSoundsCase{"EmptyList", true}),
                         [](const auto& info) { return std::string(info.param.label); });

class SoundComponentTest : public AudioTest {
 protected:
  // Theft comes first in the list and so becomes the source's own clip. The two sounds differ in
  // type, clip and volume, so a test can tell which one was picked. The data may be null where the
  // source's settings do not matter.
  SoundComponent* PlaceRunner(std::shared_ptr<vorn::AudioableData> data) {
    theft = MakeSound("Theft", SoundType::None, 0.3f);
    fall = MakeSound("Fall", SoundType::ButtonClick, 0.6f);
    auto* object = engine::SceneObject::Create("Runner");
    object->SetActive(false);
    auto& component = object->AddComponent<SoundComponent>();
    component.SetSounds({theft, fall});
    component.SetAudioableData(std::move(data));
    object->SetActive(true);
    return &component;
  }
  std::shared_ptr<Sound> theft, fall;
};

TEST_F(SoundComponentTest, SourceTakesTheFirstClipAndTheAuthoredSettings) {
  auto data = std::make_shared<vorn::AudioableData>();
  data->priority = 40;
  data->volume = 0.9f;
  data->spatialBlend = 0.25f;
  data->threeDSoundSettings.distanceMax = 60;
  // Giving a curve is what puts the source into custom rolloff; the test sets no mode itself. All
  // three keys must arrive.
  data->threeDSoundSettings.distanceCurve = engine::AudioRolloffCurve{{{0, 1}, {0.5f, 0.2f}, {1, 0}}};
  auto* component = PlaceRunner(data);
  auto* source = component->AudioSource();
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(source->Clip(), theft->clip);
  EXPECT_FALSE(source->PlayOnAwake());
  EXPECT_EQ(source->Priority(), 40);
  EXPECT_FLOAT_EQ(source->Volume(), 0.9f);
  EXPECT_FLOAT_EQ(source->SpatialBlend(), 0.25f);
  EXPECT_FLOAT_EQ(source->MaxDistance(), 60.0f);
  EXPECT_EQ(source->RolloffMode(), engine::AudioRolloffMode::Custom);
  EXPECT_EQ(source->CustomRolloffCurve().keys.size(), 3u);
}

// The first play uses the source itself, and the second, with the source busy, adds a layer on
// top: two voices of Theft. Fall is not the source's clip and goes out as a one-shot, making
// three. No time passes in between, so no voice ends, and a type without a sound leaves the total
// at three.
TEST_F(SoundComponentTest, OwnIdleClipStartsTheSourceOtherwiseOneShotAtTheSoundsVolume) {
  auto* component = PlaceRunner(nullptr);
  component->Play(SoundType::None);  // Theft: the source's own clip, idle
  auto theftVoices = VoicesOf(theft->clip.get());
  ASSERT_EQ(theftVoices.size(), 1u);
  EXPECT_FALSE(theftVoices[0].oneShot);

  component->Play(SoundType::None);  // playing now: layered once
  EXPECT_EQ(VoicesOf(theft->clip.get()).size(), 2u);
  component->Play(SoundType::ButtonClick);  // Fall: another clip
  auto fallVoices = VoicesOf(fall->clip.get());
  ASSERT_EQ(fallVoices.size(), 1u);
  EXPECT_TRUE(fallVoices[0].oneShot);

  component->Play(SoundType::CurrencyUpdate);  // none of that type
  EXPECT_EQ(engine::audio::Voices().size(), 3u);
}

// The helper accepts any component. An unknown name, or an object that has an audio source but no
// sound component, plays nothing, so the single voice of Fall remains the total.
TEST_F(SoundComponentTest, GameplayPicksSoundsByNameAndObjectsWithoutSoundsStayQuiet) {
  auto* component = PlaceRunner(nullptr);
  vorn::PlayObjectSound(*component, "Fall");
  ASSERT_EQ(VoicesOf(fall->clip.get()).size(), 1u);
  vorn::PlayObjectSound(*component, "Nothing");
  auto& quiet = engine::SceneObject::Create("Saw")->AddComponent<engine::AudioSource>();
  vorn::PlayObjectSound(quiet, "Fall");
  EXPECT_EQ(engine::audio::Voices().size(), 1u);
}

// Covers three separate refusals: no target, no sound, and sound switched off. The first two are
// made while sound is still on, so the switch cannot hide them.
TEST_F(SoundComponentTest, PlayWithoutSoundOrSourceOrWithSoundOffDoesNothing) {
  auto* component = PlaceRunner(nullptr);
  auto* sound = Vorn::GetSystem<SoundSystem>();
  sound->Play(nullptr, theft.get());
  sound->Play(component, nullptr);
  sound->ChangeSoundStatus();
  component->Play(SoundType::None);
  EXPECT_TRUE(engine::audio::Voices().empty());
}

// The warning carries the object's name so that the button can be found. The system's list is
// empty throughout: the click plays the sound assigned to the component and needs no entry there.
TEST_F(AudioTest, UiSoundWithoutSoundWarnsAndPlaysNothing) {
  PlaceSounds({});
  auto& ui = engine::SceneObject::Create("PlayButton")->AddComponent<vorn::UiSoundComponent>();
  ui.OnPointerClick({});
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "Sound has not been assigned to the PlayButton"));
  auto click = MakeSound("Click", SoundType::ButtonClick);
  ui.SetSound(click);
  ui.OnPointerClick({});
  EXPECT_EQ(VoicesOf(click->clip.get()).size(), 1u);
}

TEST_F(AudioTest, StartupPlayerStartsTheMusicWhenMusicIsOnAndLoopsAMusicMarkedLoop) {
  auto* music = PlaceMusic();
  // The list shares this object with the test, so setting the mark after the system was placed
  // still takes effect.
  menu->loop = true;
  engine::SceneObject::Create("StartupMusicPlayer")->AddComponent<vorn::StartupMusicPlayer>();
  app.RunFrame();
  auto* source = music->AudioSource();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->Clip(), menu->clip);
  // After 2.5 s a looped 2 s clip stands at about 0.5 s, so a position under 1.0 s shows that it
  // wrapped round.
  RunSeconds(2.5);  // the 2 s clip ran out and started again
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_LT(source->Time(), 1.0);

  music->ChangeMusicStatus();
  // Longer than the clip, so that anything restarting the music at its end would show up here.
  RunSeconds(3.0);
  EXPECT_TRUE(source->IsPaused()) << "switched off stays off";
}

// The source exists even when nothing was started, so it can be asked directly. The half second
// gives the player time to start the music if it ignored the setting.
TEST_F(AudioTest, StartupPlayerPlaysNothingWhenMusicIsOff) {
  auto* music = PlaceMusic();
  music->SetIsMusicEnabled(false);
  engine::SceneObject::Create("StartupMusicPlayer")->AddComponent<vorn::StartupMusicPlayer>();
  RunSeconds(0.5);
  EXPECT_FALSE(music->AudioSource()->IsPlaying());
}

}  // namespace
