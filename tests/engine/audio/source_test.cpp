// Audio sources on the simulated backend: playing state and timing, one-shots, voice stealing,
// mixer groups, rolloff and the listener.
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "tests/engine/audio/audio_test_util.h"

using namespace engine;

namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override { audio::Install(app, /*headless=*/true, voices); }
  void TearDown() override { audio::Shutdown(); }

  AudioSource* MakeSource(const std::string& name, std::shared_ptr<AudioClip> clip = nullptr) {
    auto* obj = SceneObject::Create(name);
    auto* src = &obj->AddComponent<AudioSource>();
    src->SetPlayOnAwake(false);
    src->SetClip(std::move(clip));
    return src;
  }
  static std::vector<audio::VoiceInfo> VoicesOf(const AudioSource* src) {
    std::vector<audio::VoiceInfo> out;
    for (auto& v : audio::Voices())
      if (v.source == src) out.push_back(v);
    return out;
  }

  int voices = audio::kDefaultMaxVoices;
  Application app;  // 1/60 s frames
};

TEST_F(AudioSourceTest, PlayPauseResumeStopStates) {
  auto* src = MakeSource("Music", audio_test::Sine(1.0));
  EXPECT_FALSE(src->IsPlaying());
  src->Play();
  EXPECT_TRUE(src->IsPlaying());
  app.RunFrames(15);
  EXPECT_NEAR(src->Time(), 0.25, 1e-6);

  src->Pause();
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_TRUE(src->IsPaused());
  app.RunFrames(120);  // a paused source holds its place
  EXPECT_NEAR(src->Time(), 0.25, 1e-6);

  src->UnPause();
  EXPECT_TRUE(src->IsPlaying());
  app.RunFrames(44);
  EXPECT_TRUE(src->IsPlaying());
  app.RunFrames(1);  // 0.25 + 0.75 s played
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_EQ(src->VoiceCount(), 0);

  src->Play();
  src->Stop();
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_FALSE(src->IsPaused());
  src->UnPause();  // nothing to resume after a stop
  EXPECT_FALSE(src->IsPlaying());
}

// A non-looping source ends when its clip's length has played at its pitch, in real (unscaled) time.
TEST_F(AudioSourceTest, ClipEndsAfterItsLengthOverPitch) {
  struct Case {
    float pitch;
    float timeScale;
    int framesToEnd;  // 1/60 s frames
  } cases[] = {{1.0f, 1.0f, 60}, {2.0f, 1.0f, 30}, {0.5f, 1.0f, 120}, {2.0f, 0.0f, 30}, {1.0f, 3.0f, 60}};
  auto clip = audio_test::Sine(1.0);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " time scale " << c.timeScale);
    Time::SetTimeScale(c.timeScale);
    auto* src = MakeSource("Sfx", clip);
    src->SetPitch(c.pitch);
    src->Play();
    app.RunFrames(c.framesToEnd - 1);
    EXPECT_TRUE(src->IsPlaying());
    app.RunFrames(1);
    EXPECT_FALSE(src->IsPlaying());
    DestroyImmediate(&src->gameObject());
  }
  Time::SetTimeScale(1.0f);
}

TEST_F(AudioSourceTest, LoopingSourceWrapsAndKeepsPlaying) {
  auto* src = MakeSource("Loop", audio_test::Sine(0.5));
  src->SetLoop(true);
  src->Play();
  app.RunFrames(45);  // 0.75 s
  EXPECT_TRUE(src->IsPlaying());
  EXPECT_NEAR(src->Time(), 0.25, 1e-4);
  src->SetLoop(false);  // takes effect while playing: ends at the clip's end
  app.RunFrames(14);
  EXPECT_TRUE(src->IsPlaying());
  app.RunFrames(1);
  EXPECT_FALSE(src->IsPlaying());
}

TEST_F(AudioSourceTest, TimeSetWhileStoppedIsWherePlayStarts) {
  auto* src = MakeSource("Seek", audio_test::Sine(1.0));
  src->SetTime(0.75);
  EXPECT_DOUBLE_EQ(src->Time(), 0.75);
  src->Play();
  EXPECT_NEAR(src->Time(), 0.75, 1e-6);
  app.RunFrames(15);
  EXPECT_FALSE(src->IsPlaying());
  src->Play();  // the next play starts from the beginning again
  EXPECT_NEAR(src->Time(), 0.0, 1e-6);
  src->SetTime(5.0);  // clamped to the clip
  app.RunFrames(1);
  EXPECT_FALSE(src->IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapOnTheirOwnVoices) {
  auto music = audio_test::Sine(1.0, 8000, 1, "music");
  auto click = audio_test::Sine(0.1, 8000, 1, "click");
  auto* src = MakeSource("Ui", music);
  src->SetVolume(0.8f);
  src->Play();
  src->PlayOneShot(click, 0.5f);
  app.RunFrames(3);
  src->PlayOneShot(click, 1.0f);
  auto v = VoicesOf(src);
  ASSERT_EQ(v.size(), 3u);
  EXPECT_FALSE(v[0].oneShot);
  EXPECT_FLOAT_EQ(v[0].gain, 0.8f);
  EXPECT_TRUE(v[1].oneShot);
  EXPECT_FLOAT_EQ(v[1].gain, 0.4f);
  EXPECT_FLOAT_EQ(v[2].gain, 0.8f);

  app.RunFrames(3);  // the first click (0.1 s = 6 frames) has ended, the second has not
  EXPECT_EQ(src->VoiceCount(), 2);
  app.RunFrames(3);
  EXPECT_EQ(src->VoiceCount(), 1);
  EXPECT_TRUE(src->IsPlaying());

  // A one-shot alone keeps the source playing, and Pause/Stop reach it too.
  src->Stop();
  src->PlayOneShot(click);
  EXPECT_TRUE(src->IsPlaying());
  src->Pause();
  EXPECT_FALSE(src->IsPlaying());
  src->UnPause();
  EXPECT_TRUE(src->IsPlaying());
  src->Stop();
  EXPECT_EQ(src->VoiceCount(), 0);
  src->PlayOneShot(nullptr);
  EXPECT_EQ(src->VoiceCount(), 0);
}

class AudioVoiceStealing : public AudioSourceTest {
 protected:
  AudioVoiceStealing() { voices = 2; }
};

TEST_F(AudioVoiceStealing, LeastImportantVoiceIsStolen) {
  auto clip = audio_test::Sine(2.0);
  auto* important = MakeSource("Important", clip);
  important->SetPriority(10);
  auto* unimportant = MakeSource("Unimportant", clip);
  unimportant->SetPriority(200);
  auto* middle = MakeSource("Middle", clip);
  middle->SetPriority(100);

  important->Play();
  unimportant->Play();
  middle->Play();  // pool full: takes the 200's voice
  EXPECT_TRUE(important->IsPlaying());
  EXPECT_FALSE(unimportant->IsPlaying());
  EXPECT_TRUE(middle->IsPlaying());

  LogCapture log;
  unimportant->Play();  // less important than everything playing: not played
  unimportant->PlayOneShot(clip);
  EXPECT_FALSE(unimportant->IsPlaying());
  EXPECT_EQ(log.Count("voices play more important sounds"), 1);  // reported once

  // Equal priority: the oldest of the least important voices goes.
  auto* rival = MakeSource("Rival", clip);
  rival->SetPriority(10);
  important->PlayOneShot(clip);  // priority 10 too: steals the 100
  EXPECT_FALSE(middle->IsPlaying());
  EXPECT_EQ(important->VoiceCount(), 2);
  rival->Play();  // both voices are 10: the main voice of "Important" is the older
  EXPECT_TRUE(rival->IsPlaying());
  EXPECT_EQ(important->VoiceCount(), 1);
  ASSERT_EQ(VoicesOf(important).size(), 1u);
  EXPECT_TRUE(VoicesOf(important)[0].oneShot);  // the newer one-shot still plays
  EXPECT_EQ(audio::Voices().size(), 2u);
}

TEST_F(AudioSourceTest, MixerGroupGainMultipliesThroughParents) {
  AudioMixerGroup master("Master", 0.5f);
  AudioMixerGroup music("Music", 0.5f, &master);
  AudioMixerGroup quiet("Quiet", 0.2f, &music);
  EXPECT_FLOAT_EQ(master.EffectiveVolume(), 0.5f);
  EXPECT_FLOAT_EQ(music.EffectiveVolume(), 0.25f);
  EXPECT_FLOAT_EQ(quiet.EffectiveVolume(), 0.05f);

  auto* src = MakeSource("Music", audio_test::Sine(1.0));
  src->SetVolume(0.8f);
  src->SetOutputAudioMixerGroup(&music);
  src->Play();
  ASSERT_EQ(VoicesOf(src).size(), 1u);
  EXPECT_FLOAT_EQ(VoicesOf(src)[0].gain, 0.2f);

  master.SetVolume(1.0f);  // reaches playing voices at the next frame
  app.RunFrames(1);
  EXPECT_FLOAT_EQ(VoicesOf(src)[0].gain, 0.4f);
  AudioListener::SetVolume(0.5f);
  src->SetMute(true);
  app.RunFrames(1);
  EXPECT_FLOAT_EQ(VoicesOf(src)[0].gain, 0.0f);
  EXPECT_TRUE(src->IsPlaying());  // muted, not stopped
  src->SetMute(false);
  app.RunFrames(1);
  EXPECT_FLOAT_EQ(VoicesOf(src)[0].gain, 0.2f);
  AudioListener::SetVolume(1.0f);
}

TEST(AudioMixerGroup, VolumeInDecibelsAndLoopRefusal) {
  AudioMixerGroup g("G");
  g.SetVolumeDb(-6.0206f);
  EXPECT_NEAR(g.Volume(), 0.5f, 1e-4);
  EXPECT_NEAR(g.VolumeDb(), -6.0206f, 1e-3);
  g.SetVolumeDb(-100.0f);
  EXPECT_EQ(g.Volume(), 0.0f);
  g.SetVolume(3.0f);
  EXPECT_EQ(g.Volume(), 1.0f);

  AudioMixerGroup a("A");
  AudioMixerGroup b("B", 1.0f, &a);
  LogCapture log;
  EXPECT_FALSE(a.SetParent(&b));
  EXPECT_FALSE(a.SetParent(&a));
  EXPECT_EQ(a.Parent(), nullptr);
  EXPECT_EQ(log.Count("the groups would form a loop"), 2);
}

TEST(AudioRolloff, CustomCurveIsPiecewiseLinearWithHeldEnds) {
  AudioRolloffCurve curve{{{0.5f, 0.2f}, {0.0f, 1.0f}, {1.0f, 0.0f}}};  // keys out of order
  struct Case {
    float x, gain;
  } cases[] = {{-1.0f, 1.0f}, {0.0f, 1.0f}, {0.25f, 0.6f}, {0.5f, 0.2f}, {0.75f, 0.1f}, {1.0f, 0.0f}, {2.0f, 0.0f}};
  for (auto c : cases) EXPECT_NEAR(curve.Evaluate(c.x), c.gain, 1e-6) << "at " << c.x;
  EXPECT_NEAR(AudioRolloffCurve{}.Evaluate(0.25f), 0.75f, 1e-6);  // empty: the default 1 -> 0
  AudioRolloffCurve single{{{0.3f, 0.4f}}};
  EXPECT_FLOAT_EQ(single.Evaluate(0.0f), 0.4f);
  EXPECT_FLOAT_EQ(single.Evaluate(0.9f), 0.4f);
}

TEST_F(AudioSourceTest, RolloffModesOverDistance) {
  auto* src = MakeSource("Rolloff");
  src->SetMinDistance(2.0f);
  src->SetMaxDistance(10.0f);
  struct Case {
    AudioRolloffMode mode;
    float distance, gain;
  } cases[] = {
      {AudioRolloffMode::Logarithmic, 1.0f, 1.0f}, {AudioRolloffMode::Logarithmic, 4.0f, 0.5f},
      {AudioRolloffMode::Logarithmic, 8.0f, 0.25f}, {AudioRolloffMode::Logarithmic, 40.0f, 0.2f},
      {AudioRolloffMode::Linear, 2.0f, 1.0f},       {AudioRolloffMode::Linear, 6.0f, 0.5f},
      {AudioRolloffMode::Linear, 12.0f, 0.0f},      {AudioRolloffMode::Custom, 0.0f, 1.0f},
      {AudioRolloffMode::Custom, 5.0f, 0.5f},       {AudioRolloffMode::Custom, 20.0f, 0.0f},
  };
  for (auto c : cases) {
    src->SetRolloffMode(c.mode);
    EXPECT_NEAR(src->RolloffGain(c.distance), c.gain, 1e-6)
        << "mode " << static_cast<int>(c.mode) << " at " << c.distance;
  }
  // The custom curve's distance is a fraction of the max distance.
  src->SetRolloffMode(AudioRolloffMode::Custom);
  src->SetCustomRolloffCurve({{{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 0.5f}}});
  EXPECT_NEAR(src->RolloffGain(4.0f), 1.0f, 1e-6);
  EXPECT_NEAR(src->RolloffGain(7.5f), 0.75f, 1e-6);
}

TEST_F(AudioSourceTest, SpatialBlendZeroIgnoresDistance) {
  auto* src = MakeSource("Blend", audio_test::Sine(5.0));
  src->SetRolloffMode(AudioRolloffMode::Linear);
  src->SetMinDistance(0.0f);
  src->SetMaxDistance(10.0f);
  src->transform().SetPosition(Vec3(0, 0, 5));  // halfway out: linear rolloff gives 0.5
  struct Case {
    float blend, gain;
  } cases[] = {{0.0f, 1.0f}, {0.5f, 0.75f}, {1.0f, 0.5f}};
  for (auto c : cases) {
    src->SetSpatialBlend(c.blend);
    EXPECT_NEAR(src->GainAt(Vec3(0.0f)), c.gain, 1e-6) << "blend " << c.blend;
  }
  src->SetSpatialBlend(0.0f);
  EXPECT_NEAR(src->GainAt(Vec3(0, 0, 500)), 1.0f, 1e-6);

  // Playing: the voice follows the listener on the camera.
  auto* cam = SceneObject::Create("Main Camera");
  cam->AddComponent<AudioListener>();
  src->SetSpatialBlend(1.0f);
  src->Play();
  app.RunFrames(1);
  EXPECT_NEAR(VoicesOf(src)[0].gain, 0.5f, 1e-5);
  cam->transform().SetPosition(Vec3(0, 0, 3));  // 2 m from the source: 0.8
  app.RunFrames(1);
  EXPECT_NEAR(VoicesOf(src)[0].gain, 0.8f, 1e-5);
  src->SetSpatialBlend(0.0f);
  cam->transform().SetPosition(Vec3(0, 0, -50));
  app.RunFrames(1);
  EXPECT_NEAR(VoicesOf(src)[0].gain, 1.0f, 1e-5);
  // Without a listener the ears are back at the origin.
  src->SetSpatialBlend(1.0f);
  DestroyImmediate(cam);
  app.RunFrames(1);
  EXPECT_EQ(AudioListener::Current(), nullptr);
  EXPECT_NEAR(VoicesOf(src)[0].gain, 0.5f, 1e-5);
}

TEST_F(AudioSourceTest, DopplerRaisesPitchOfAnApproachingSource) {
  auto* src = MakeSource("Car", audio_test::Sine(5.0));
  src->SetSpatialBlend(1.0f);
  src->transform().SetPosition(Vec3(0, 0, 100));
  src->Play();
  app.RunFrames(1);
  for (int i = 0; i < 3; ++i) {  // 30 m/s towards the listener at the origin
    src->transform().SetPosition(src->transform().Position() - Vec3(0, 0, 0.5f));
    app.RunFrames(1);
  }
  float expected = 343.3f / (343.3f - 30.0f);
  EXPECT_NEAR(VoicesOf(src)[0].pitch, expected, 1e-3);
  src->SetDopplerLevel(0.0f);
  src->transform().SetPosition(src->transform().Position() - Vec3(0, 0, 0.5f));
  app.RunFrames(1);
  EXPECT_FLOAT_EQ(VoicesOf(src)[0].pitch, 1.0f);
}

TEST_F(AudioSourceTest, PlayOnAwakeAndDisabling) {
  auto clip = audio_test::Sine(1.0);
  auto* obj = SceneObject::Create("Ambience");
  obj->SetActive(false);
  auto* src = &obj->AddComponent<AudioSource>();
  src->SetClip(clip);
  EXPECT_TRUE(src->PlayOnAwake());  // the platform default
  EXPECT_FALSE(src->IsPlaying());
  obj->SetActive(true);
  EXPECT_TRUE(src->IsPlaying());
  obj->SetActive(false);  // deactivation stops every voice
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_EQ(audio::Voices().size(), 0u);
  src->SetPlayOnAwake(false);
  obj->SetActive(true);
  EXPECT_FALSE(src->IsPlaying());

  src->SetEnabled(false);
  LogCapture log;
  src->Play();
  src->PlayOneShot(clip);
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_EQ(log.Count("Audio: cannot play"), 2);
}

TEST_F(AudioSourceTest, DestroyingAPlayingSourceFreesItsVoices) {
  auto clip = audio_test::Sine(1.0);
  auto* src = MakeSource("Doomed", clip);
  src->Play();
  src->PlayOneShot(clip);
  EXPECT_EQ(audio::Voices().size(), 2u);
  Destroy(&src->gameObject());
  app.RunFrames(1);
  EXPECT_EQ(audio::Voices().size(), 0u);
  // A clip held only by the voice dies with it; the backend drops its copy without a fault.
  auto* other = MakeSource("Other", audio_test::Sine(0.2));
  other->Play();
  other->SetClip(nullptr);
  app.RunFrames(20);
  EXPECT_FALSE(other->IsPlaying());
}

// Once per application: installing again does not repeat it; a new application says it again.
TEST(AudioBackend, SimulationIsAnnouncedOncePerApplication) {
  LogCapture log;
  {
    Application app;
    audio::Install(app, true);
    EXPECT_TRUE(audio::IsSimulated());
    EXPECT_EQ(audio::BackendName(), "simulated");
    audio::Install(app, true);
    app.RunFrames(2);
    audio::Shutdown();
    EXPECT_EQ(log.Count("Audio: no output device, sound is simulated."), 1);
  }
  // Used without Install: the simulated backend comes by itself, hooked to the current application.
  Application app2;
  auto* src = &SceneObject::Create("S")->AddComponent<AudioSource>();
  src->SetClip(audio_test::Sine(0.5));
  src->Play();
  EXPECT_TRUE(audio::IsInstalled());
  app2.RunFrames(30);
  EXPECT_FALSE(src->IsPlaying());
  EXPECT_EQ(log.Count("Audio: no output device, sound is simulated."), 2);
  audio::Shutdown();
}

}  // namespace
