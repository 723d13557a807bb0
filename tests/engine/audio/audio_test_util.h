#pragma once
// Helpers for the audio tests: generated clips and sound files.
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "tests/support/test_folder.h"

namespace audio_test {

inline std::vector<int16_t> SineSamples(double seconds, int rate, int channels, double hz = 440.0,
                                        double amplitude = 0.5) {
  auto frames = static_cast<size_t>(std::llround(seconds * rate));
  std::vector<int16_t> out(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    double s = amplitude * std::sin(2.0 * 3.14159265358979 * hz * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c) out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
        static_cast<int16_t>(std::lround(s * 32767.0));
  }
  return out;
}

inline std::shared_ptr<engine::AudioClip> Sine(double seconds, int rate = 8000, int channels = 1,
                                               std::string name = "sine") {
  return engine::AudioClip::FromSamples(std::move(name), SineSamples(seconds, rate, channels), channels, rate);
}

// Writes a sine file with libsndfile; format e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16. Returns success.
inline bool WriteSineFile(const std::filesystem::path& path, int format, double seconds, int rate, int channels) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
  if (!f) return false;
  auto samples = SineSamples(seconds, rate, channels);
  sf_count_t frames = static_cast<sf_count_t>(samples.size() / static_cast<size_t>(channels));
  bool ok = sf_writef_short(f, samples.data(), frames) == frames;
  sf_close(f);
  return ok;
}

// A content folder of its own, removed at the end of the test.
// A content folder ("…/content") for one test, removed at scope end.
class TempContent : public ::testing_support::TempFolder {
 public:
  explicit TempContent(const std::string& name) : TempFolder("beltrunner_audio_" + name, "content") {}
};

}  // namespace audio_test
