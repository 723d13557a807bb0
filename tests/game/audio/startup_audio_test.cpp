// The project's own audio content in the start-up scene: the services come up, the music (a
// minute or more) starts when music is on, and the settings toggle switched off and on resumes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/content/content_database.h"
#include "engine/engine.h"
#include "engine/core/scene_manager.h"
#include "game/audio/music_system.h"
#include "game/audio/sound_system.h"
#include "game/economy/currency_system.h"
#include "game/framework/extensions/transform_data.h"
#include "game/gameplay/player/base_player_controller.h"
#include "game/gameplay/victims/base_victim_controller.h"
#include "game/ui/popups/settings_pop_up.h"
#include "tests/support/game_content_types.h"
#include "tests/support/service_test.h"

namespace {

using vorn::Vorn;

const std::filesystem::path kContent = std::filesystem::path(BELTRUNNER_SOURCE_DIR) / "content";

// Each test gets its own application, audio and data folder, so nothing a previous test saved or
// left playing can reach it. The content itself is loaded by the tests, because one of them only
// validates it.
class StartupAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::FreshTestFolder("beltrunner_startup_audio");
    // Redirected before any content loads: the tests expect the music to be on at the start, so
    // settings saved elsewhere must not be read.
    engine::DataFolder::SetOverride(dir_);
    engine::EngineLog::SetStderrEnabled(false);
    engine::audio::Install(app, true);
    testing_support::RegisterGameContentTypes();
  }
  void TearDown() override {
    // The application goes while the audio is still installed, and the folder is removed last,
    // once neither has a use for it.
    app.Shutdown();
    engine::audio::Shutdown();
    std::filesystem::remove_all(dir_);
  }
  // The music voice of the music source (not a one-shot), if any.
  static std::optional<engine::audio::VoiceInfo> MusicVoice(const engine::AudioSource* source) {
    // The result is a copy taken at this moment, so the tests ask again after running frames
    // instead of keeping an old one. One-shots are skipped because they can share the source with
    // the music.
    for (const auto& v : engine::audio::Voices())
      if (v.source == source && !v.oneShot) return v;
    return std::nullopt;
  }
  std::filesystem::path dir_;
  engine::Application app;
  // Being a member, it listens from before SetUp, so the counts in the toggle test also cover
  // everything logged while the scene starts.
  engine::LogCapture log;
};

TEST_F(StartupAudioTest, ProjectContentIsValidWithTheAudioEconomyAndPublishingClasses) {
  engine::ContentDatabase db(kContent);
  std::vector<std::string> messages;
  // Gathered as text and compared with an empty list, so a failure prints every message and not
  // just how many there were.
  for (const auto& e : db.Validate()) messages.push_back(e.ToString());
  EXPECT_EQ(messages, std::vector<std::string>{});
}

TEST_F(StartupAudioTest, MusicOfAMinuteOrMoreStartsAndTheToggleResumesIt) {
  ASSERT_TRUE(engine::ContentDatabase::Load(kContent));
  ASSERT_NE(engine::SceneManager::LoadScene(0), nullptr);
  ASSERT_TRUE(Vorn::IsRegistered<vorn::MusicSystem>());
  ASSERT_TRUE(Vorn::IsRegistered<vorn::SoundSystem>());
  ASSERT_TRUE(Vorn::IsRegistered<vorn::CurrencySystem>());
  auto* music = Vorn::GetSystem<vorn::MusicSystem>();
  ASSERT_EQ(music->gameObject().Name(), "MusicSystem") << "placed in the start-up scene";
  app.RunFrames(30);
  auto* source = music->AudioSource();
  ASSERT_NE(source, nullptr);
  ASSERT_NE(source->Clip(), nullptr);
  EXPECT_GE(source->Clip()->LengthSeconds(), 60.0);
  const auto voice = MusicVoice(source);
  ASSERT_TRUE(voice.has_value());
  EXPECT_TRUE(voice->playing);
  EXPECT_GT(voice->gain, 0.0f);

  // The call returns the new state: false here because the music was on, true at the second call.
  EXPECT_FALSE(music->ChangeMusicStatus());
  app.RunFrame();
  // The voice must still be listed while paused. Had it been dropped, there would be no position
  // to resume from.
  ASSERT_TRUE(MusicVoice(source).has_value());
  EXPECT_TRUE(MusicVoice(source)->paused);
  const double pausedAt = MusicVoice(source)->time;
  // These frames separate a true pause from a muted voice whose clock runs on: at sixty frames a
  // second they would add half a second, well over the 0.1 allowed below. That allowance covers
  // the frame run after resuming.
  app.RunFrames(30);
  EXPECT_TRUE(music->ChangeMusicStatus());
  app.RunFrame();
  ASSERT_TRUE(MusicVoice(source).has_value());
  EXPECT_TRUE(MusicVoice(source)->playing);
  EXPECT_NEAR(MusicVoice(source)->time, pausedAt, 0.1) << "resumed where it was paused";
}

TEST_F(StartupAudioTest, InterfaceSoundsOfEveryKindAreAuthored) {
  ASSERT_TRUE(engine::ContentDatabase::Load(kContent));
  ASSERT_NE(engine::SceneManager::LoadScene(0), nullptr);
  auto* sound = Vorn::GetSystem<vorn::SoundSystem>();
  for (auto type : {vorn::SoundType::ButtonClick, vorn::SoundType::ToggleButtonEnabled,
                    vorn::SoundType::ToggleButtonDisabled, vorn::SoundType::CurrencyUpdate}) {
    auto* data = sound->GetSoundData("", type);
    // A missing entry ends the test, since the next line reads through the pointer. A missing clip
    // is only recorded, and the loop goes on to the other kinds.
    ASSERT_NE(data, nullptr) << static_cast<int>(type);
    EXPECT_NE(data->Clip(), nullptr);
  }
}

}  // namespace

namespace {

// The sound clip playing on an object's own source, by the clip's file name.
bool Hears(const engine::SceneObject& object, const std::string& clipName) {
  const auto* source = object.GetComponent<engine::AudioSource>();
  // Any matching voice will do, so an earlier sound still running on the same source does not hide
  // a later one. A paused voice does not count.
  for (const auto& v : engine::audio::Voices())
    if (v.source == source && v.clip && v.clip->Name() == clipName && v.playing) return true;
  return false;
}

TEST_F(StartupAudioTest, TheRunnerSoundsItsTheftAndFallAndAVictimItsTrap) {
  ASSERT_TRUE(engine::ContentDatabase::Load(kContent));
  ASSERT_NE(engine::SceneManager::LoadScene(0), nullptr);
  app.RunFrame();
  auto* runner = engine::ContentDatabase::Main().Instantiate("prefabs/Runner.prefab");
  auto* victim = engine::ContentDatabase::Main().Instantiate("prefabs/Victim.prefab");
  ASSERT_NE(runner, nullptr);
  ASSERT_NE(victim, nullptr);
  auto* player = runner->GetComponent<vorn::BasePlayerController>();
  auto* chaser = victim->GetComponent<vorn::BaseVictimController>();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(chaser, nullptr);

  // The handlers are called directly, so no collision has to be staged. No frame runs between a
  // call and its check: the voice must be listed by the time the handler returns.
  player->OnBeltStealing(vorn::VictimInfo(vorn::TransformData(victim->transform().Position(), victim->transform().Rotation(), engine::Vec3(1.0f))));
  EXPECT_TRUE(Hears(*runner, "theft"));
  player->OnObstacle();
  EXPECT_TRUE(Hears(*runner, "fall"));
  chaser->OnBeltTrap();
  // Looked for on the victim, not the runner: each character sounds from its own source.
  EXPECT_TRUE(Hears(*victim, "trap"));
}

}  // namespace

namespace {

TEST_F(StartupAudioTest, TheSettingsMusicToggleOffAndOnResumesTheMusicWithItsSounds) {
  ASSERT_TRUE(engine::ContentDatabase::Load(kContent));
  ASSERT_NE(engine::SceneManager::LoadScene(0), nullptr);
  auto* panel = engine::FindObjectOfType<vorn::SettingsPanel>();
  // The panel may appear some frames after the scene has loaded, so the search is repeated for up
  // to 600 frames, and the pointer keeps the last result.
  ASSERT_TRUE(app.RunUntil([&] { return (panel = engine::FindObjectOfType<vorn::SettingsPanel>()) != nullptr; }, 600));
  app.RunFrames(30);
  auto* music = Vorn::GetSystem<vorn::MusicSystem>();
  auto* source = music->AudioSource();
  ASSERT_TRUE(MusicVoice(source).has_value());
  // Checked before the pop-up opens, so a later failure points at the toggle and not at music that
  // never started.
  ASSERT_TRUE(MusicVoice(source)->playing);

  panel->_OpenSettingsPopUp();
  vorn::SettingsPopUp* popUp = nullptr;
  ASSERT_TRUE(app.RunUntil([&] { return (popUp = engine::FindObjectOfType<vorn::SettingsPopUp>()) != nullptr; }, 60));
  app.RunFrames(30);
  auto* toggle = popUp->MusicToggle();
  ASSERT_NE(toggle, nullptr);
  // The toggle must start on: the first click below is expected to pause and the second to resume,
  // and from off the two would change places.
  ASSERT_TRUE(toggle->IsOn());
  auto* sounds = Vorn::GetSystem<vorn::SoundSystem>();
  const auto* toggleOff = sounds->GetSoundData("", vorn::SoundType::ToggleButtonDisabled);
  const auto* toggleOn = sounds->GetSoundData("", vorn::SoundType::ToggleButtonEnabled);
  // Compares the clip by address and accepts a voice in any state, unlike Hears, which goes by
  // name and wants it playing. The source is the sound system's own, so the music voice cannot
  // match.
  auto heardOnInterface = [&](const vorn::ISoundData* sound) {
    for (const auto& v : engine::audio::Voices())
      if (v.source == sounds->AudioSource() && v.clip == sound->Clip().get()) return true;
    return false;
  };

  // The click goes to the toggle itself and not to the music system, so the test also covers the
  // link from the widget to the music and to its click sounds.
  toggle->OnPointerClick({});
  app.RunFrame();
  EXPECT_FALSE(music->IsMusicEnabled());
  ASSERT_TRUE(MusicVoice(source).has_value());
  EXPECT_TRUE(MusicVoice(source)->paused);
  EXPECT_TRUE(heardOnInterface(toggleOff));
  const double pausedAt = MusicVoice(source)->time;
  app.RunFrames(60);
  toggle->OnPointerClick({});
  app.RunFrame();
  EXPECT_TRUE(music->IsMusicEnabled());
  ASSERT_TRUE(MusicVoice(source).has_value());
  EXPECT_TRUE(MusicVoice(source)->playing);
  EXPECT_NEAR(MusicVoice(source)->time, pausedAt, 0.1) << "resumed where it was paused";
  EXPECT_TRUE(heardOnInterface(toggleOn));
  // Exactly one line for each click: a handler connected twice would log twice, and a change made
  // during start-up would be counted too.
  EXPECT_EQ(log.Count("Music sound status changed to: False"), 1);
  EXPECT_EQ(log.Count("Music sound status changed to: True"), 1);
}

}  // namespace
