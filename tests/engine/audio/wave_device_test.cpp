// Plays through a real OpenAL Soft device: its wave-file writer stands in for a sound card, so the
// test hears what a player would. Each test opens the device once; real time has to pass for the
// writer to mix, so each plays well under a second.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/app/application.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene_object.h"
#include "tests/engine/audio/audio_test_util.h"
#include "tests/support/test_folder.h"

using namespace engine;

namespace {

struct Recording {
  double leftRms = 0, rightRms = 0, peak = 0;
  sf_count_t frames = 0;
};

// OpenAL Soft reads its configuration when the first device of the process opens: every test of
// a process uses the same configuration, so the same folder, removed when the process ends.
const std::filesystem::path& WaveFolder() {
  static const testing_support::TempFolder folder("beltrunner_wave");
  return folder.Dir();
}

class WaveDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    wav_ = WaveFolder() / "out.wav";
    auto conf = WaveFolder() / "alsoft.conf";
    std::ofstream(conf) << "[general]\nchannels = stereo\n[wave]\nfile = " << wav_.string() << "\n";
    // Read by OpenAL Soft when the first device opens; nothing before this touches OpenAL.
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.string().c_str(), 1);
    audio::Install(app_, /*headless=*/false);
    ASSERT_FALSE(audio::IsSimulated()) << "the wave-file device did not open";
    ASSERT_NE(audio::BackendName().find("OpenAL Soft"), std::string::npos) << audio::BackendName();
  }

  AudioSource& Source() {
    auto& src = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
    src.SetPlayOnAwake(false);
    src.SetClip(audio_test::Sine(1.0, 22050, 1));
    return src;
  }

  // Runs frames for `seconds` of wall time, then closes the device and reads what it wrote.
  Recording PlayFor(double seconds, const std::function<void()>& beforeClose = {}) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      app_.RunFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (beforeClose) beforeClose();
    audio::Shutdown();
    Recording r;
    SF_INFO info{};
    SNDFILE* f = sf_open(wav_.string().c_str(), SFM_READ, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    if (!f) return r;
    EXPECT_EQ(info.channels, 2);
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    r.frames = sf_readf_float(f, samples.data(), info.frames);
    sf_close(f);
    for (sf_count_t i = 0; i < r.frames && info.channels == 2; ++i) {
      float l = samples[static_cast<size_t>(2 * i)], rr = samples[static_cast<size_t>(2 * i + 1)];
      r.leftRms += l * l;
      r.rightRms += rr * rr;
      r.peak = std::max<double>(r.peak, std::max(std::fabs(l), std::fabs(rr)));
    }
    if (r.frames > 0) {
      r.leftRms = std::sqrt(r.leftRms / static_cast<double>(r.frames));
      r.rightRms = std::sqrt(r.rightRms / static_cast<double>(r.frames));
    }
    return r;
  }

  audio_test::TempContent content_{"wave"};
  std::filesystem::path wav_;
  Application app_;
};

TEST_F(WaveDevice, PlayedClipReachesTheOutput) {
  auto& src = Source();
  EXPECT_TRUE(audio::HasEfx());
  src.Play();
  EXPECT_TRUE(src.IsPlaying());
  Recording r = PlayFor(0.35, [&] {
    // The device's own clock moved the voice along the 1 s clip.
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_GT(src.Time(), 0.15);
    EXPECT_LT(src.Time(), 0.9);
  });
  ASSERT_GT(r.frames, 2000) << "the device wrote almost nothing";
  EXPECT_GT(r.peak, 0.1);  // a 0.5 sine, panned to the centre
  EXPECT_GT(r.leftRms, 0.02);
  EXPECT_GT(r.rightRms, 0.02);
}

TEST_F(WaveDevice, MutedSourceStaysSilent) {
  auto& src = Source();
  src.SetMute(true);
  src.Play();
  Recording r = PlayFor(0.3);
  ASSERT_GT(r.frames, 2000);
  EXPECT_LT(r.peak, 1e-3);
}

TEST_F(WaveDevice, StereoPanLeansToOneSide) {
  auto& src = Source();
  src.SetStereoPan(-1.0f);
  src.Play();
  Recording r = PlayFor(0.3);
  ASSERT_GT(r.frames, 2000);
  EXPECT_GT(r.leftRms, 0.02);
  EXPECT_GT(r.leftRms, 2.0 * r.rightRms) << "left " << r.leftRms << " right " << r.rightRms;
}

}  // namespace
