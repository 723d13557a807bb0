// Audio sources, listeners and mixer groups authored in content files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_content_types.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer_group.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/content/content_database.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "tests/engine/audio/audio_test_util.h"

using namespace engine;

namespace {

// Writes a small content folder with a sound, two mixer groups and a prefab, loads it, and follows
// the authored values from JSON to the instantiated components and then to the gain of the playing
// voice. The simulated backend is installed before the prefab is instantiated, because the source
// starts playing during instantiation.
TEST(AudioContent, AuthoredSourceListenerAndGroups) {
  Application app;
  // Must come before Load, which meets the type names AudioMixerGroup, AudioSource and
  // AudioListener in the files below.
  RegisterAudioContentTypes();
  audio::Install(app, true);
  audio_test::TempContent content("authored");
  ASSERT_TRUE(audio_test::WriteSineFile(content.Path("sounds/tone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0,
                                        22050, 1));
  content.Write("build.json", R"({"scenes": []})");
  content.Write("audio/Master.asset", R"({"type": "AudioMixerGroup", "volume": 0.5})");
  content.Write("audio/Sfx.asset", R"({"type": "AudioMixerGroup", "volume": 0.4, "parent": "audio/Master.asset"})");
  // The source sits on the root and the listener on a child with no offset, so the two are at the
  // same place. With spatialBlend 1 the distance is then 0, where the custom curve gives gain 1.
  content.Write("prefabs/Speaker.prefab", R"({
    "name": "Speaker",
    "components": [ { "type": "AudioSource", "clip": "sounds/tone.wav", "outputAudioMixerGroup": "audio/Sfx.asset",
      "volume": 0.75, "pitch": 1.5, "priority": 64, "stereoPan": -0.5, "spatialBlend": 1, "reverbZoneMix": 0.3,
      "dopplerLevel": 2, "spread": 90, "minDistance": 2, "maxDistance": 40, "rolloffMode": "Custom",
      "customRolloffCurve": { "keys": [ { "distance": 0, "gain": 1 }, { "distance": 1, "gain": 0.5 } ] },
      "loop": true, "mute": false, "playOnAwake": true } ],
    "children": [ { "name": "Ears", "components": [ { "type": "AudioListener" } ] } ]
  })");
  LogCapture log;
  ASSERT_TRUE(ContentDatabase::Load(content.Dir())) << ::testing::PrintToString(log.Entries().size());

  SceneObject* copy = ContentDatabase::Main().Instantiate("prefabs/Speaker.prefab");
  ASSERT_NE(copy, nullptr);
  auto* src = copy->GetComponent<AudioSource>();
  ASSERT_NE(src, nullptr);
  ASSERT_NE(src->Clip(), nullptr);
  EXPECT_EQ(src->Clip()->ContentPath(), "sounds/tone.wav");
  EXPECT_EQ(src->Clip(), AudioClip::Load("sounds/tone.wav"));  // the same cached clip
  EXPECT_FLOAT_EQ(src->Volume(), 0.75f);
  EXPECT_FLOAT_EQ(src->Pitch(), 1.5f);
  EXPECT_EQ(src->Priority(), 64);
  EXPECT_FLOAT_EQ(src->StereoPan(), -0.5f);
  EXPECT_FLOAT_EQ(src->SpatialBlend(), 1.0f);
  EXPECT_FLOAT_EQ(src->ReverbZoneMix(), 0.3f);
  EXPECT_FLOAT_EQ(src->DopplerLevel(), 2.0f);
  EXPECT_FLOAT_EQ(src->Spread(), 90.0f);
  EXPECT_FLOAT_EQ(src->MinDistance(), 2.0f);
  EXPECT_FLOAT_EQ(src->MaxDistance(), 40.0f);
  EXPECT_EQ(src->RolloffMode(), AudioRolloffMode::Custom);
  // Curve distances are fractions of maxDistance: 20 / 40 = 0.5, halfway between the keys (0, 1)
  // and (1, 0.5), which gives 0.75.
  EXPECT_NEAR(src->RolloffGain(20.0f), 0.75f, 1e-6);
  EXPECT_TRUE(src->Loop());
  ASSERT_NE(src->OutputAudioMixerGroup(), nullptr);
  EXPECT_EQ(src->OutputAudioMixerGroup()->GroupName(), "Sfx");
  // The group's own 0.4 times its parent's 0.5, so this also shows that the parent path was
  // resolved.
  EXPECT_FLOAT_EQ(src->OutputAudioMixerGroup()->EffectiveVolume(), 0.2f);
  // Start on activation: the copy plays as soon as it exists, heard by its own listener.
  EXPECT_TRUE(src->IsPlaying());
  EXPECT_EQ(AudioListener::Current(), copy->transform().Find("Ears")->gameObject().GetComponent<AudioListener>());
  app.RunFrames(1);
  ASSERT_EQ(audio::Voices().size(), 1u);
  // Source volume times effective group volume, 0.75 * 0.2 = 0.15. Rolloff adds no factor here
  // because the listener is at distance 0.
  EXPECT_NEAR(audio::Voices()[0].gain, 0.75f * 0.2f, 1e-5);
  audio::Shutdown();
}

// Nothing is instantiated and no audio backend is installed: the bad fields have to be found by
// validation alone.
TEST(AudioContent, BrokenAudioFieldsAreContentErrors) {
  RegisterAudioContentTypes();
  audio_test::TempContent content("broken");
  content.Write("build.json", R"({"scenes": []})");
  content.Write("sounds/noise.ogg", "this is not an ogg file");
  content.Write("prefabs/Bad.prefab", R"({
    "name": "Bad",
    "components": [ { "type": "AudioSource", "clip": "sounds/missing.wav", "rolloffMode": "Sideways" } ],
    "children": [ { "name": "Noise", "components": [ { "type": "AudioSource", "clip": "sounds/noise.ogg" } ] } ]
  })");
  // The result is left unchecked since this content is broken on purpose; the errors are gathered
  // from Validate below.
  ContentDatabase::Load(content.Dir());
  std::vector<std::string> messages;
  for (auto& e : ContentDatabase::Main().Validate()) messages.push_back(e.ToString());
  auto has = [&](const std::string& fragment) {
    for (auto& m : messages)
      if (m.find(fragment) != std::string::npos) return true;
    return false;
  };
  // One error each for the missing clip, the unknown rolloff mode and the unreadable ogg. The
  // first two share a component, so one bad field must not hide the next, and the exact count also
  // catches duplicates.
  EXPECT_EQ(messages.size(), 3u) << ::testing::PrintToString(messages);
  EXPECT_TRUE(has("Bad \u203A AudioSource.clip: missing file \"sounds/missing.wav\"")) << ::testing::PrintToString(messages);
  EXPECT_TRUE(has("AudioSource.rolloffMode")) << ::testing::PrintToString(messages);
  // The object path includes the parent, Bad/Noise, so an error in a nested child can be located.
  EXPECT_TRUE(has("Bad/Noise \u203A AudioSource.clip: cannot load audio clip \"sounds/noise.ogg\": not a readable"))
      << ::testing::PrintToString(messages);
}


// Positional sounds are heard from the main camera: the game scene's camera tagged "MAINCamera"
// carries the one listener, so 3D sources are not heard from the world origin.
TEST(AudioContent, GameSceneMainCameraCarriesTheListener) {
  // Reads the scene from the source tree as plain JSON, without loading it into the engine.
  std::ifstream in(std::filesystem::path(BELTRUNNER_SOURCE_DIR) / "content/scenes/Game.scene");
  ASSERT_TRUE(in.good());
  const nlohmann::json scene = nlohmann::json::parse(in);
  int listeners = 0;
  bool onMainCamera = false;
  // A std::function rather than auto, because the lambda calls itself to walk the children.
  std::function<void(const nlohmann::json&)> visit = [&](const nlohmann::json& obj) {
    // Components, tag and children are all optional keys; the defaults let objects without them
    // pass through the walk.
    for (const auto& c : obj.value("components", nlohmann::json::array()))
      if (c.value("type", "") == "AudioListener") {
        ++listeners;
        // Stays true once a match is found, whatever listeners come later; together with the count
        // of 1 below, it means the only listener is the one on the main camera.
        onMainCamera = onMainCamera || obj.value("tag", "") == "MAINCamera";
      }
    for (const auto& child : obj.value("children", nlohmann::json::array())) visit(child);
  };
  for (const auto& obj : scene.at("objects")) visit(obj);
  EXPECT_TRUE(onMainCamera);
  EXPECT_EQ(listeners, 1);
}

}  // namespace
