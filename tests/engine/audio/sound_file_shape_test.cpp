// Sound headers are read without libsndfile where the file is plain, and must say exactly what
// libsndfile says: a clip's length decides when a sound ends, headless as on a device.
#include "engine/audio/sound_file_shape.h"

#include <sndfile.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sndfile_library.h"
#include "tests/engine/audio/audio_test_util.h"

namespace engine::audio::detail {
namespace {

namespace fs = std::filesystem;

// libsndfile's own reading of a file's header; nullopt when it does not open it.
std::optional<SoundFileShape> SndfileShape(const fs::path& file) {
  SF_INFO info{};
  SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
  if (!f) return std::nullopt;
  sf_close(f);
  return SoundFileShape{info.channels, info.samplerate, info.frames};
}

void Append(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::app) << bytes;
}

struct ShapeCase {
  const char* name;
  int format;
  int rate, channels;
  double seconds;
  bool readWithoutSndfile;
  std::function<void(const fs::path&)> alter;  // done to the written file, if anything
};

class SoundFileShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(SoundFileShapes, AsLibsndfileReadsThem) {
  const ShapeCase& c = GetParam();
  testing_support::TempFolder dir("beltrunner_sound_shape");
  const fs::path file = dir.Path() / "sound";
  ASSERT_TRUE(audio_test::WriteSineFile(file, c.format, c.seconds, c.rate, c.channels));
  if (c.alter) c.alter(file);
  const std::optional<SoundFileShape> expected = SndfileShape(file);
  ASSERT_TRUE(expected) << "libsndfile reads every file of the table";
  const std::optional<SoundFileShape> shape = ReadSoundFileShape(file);
  EXPECT_EQ(shape.has_value(), c.readWithoutSndfile);
  if (shape) {
    EXPECT_EQ(shape->channels, expected->channels);
    EXPECT_EQ(shape->frequency, expected->frequency);
    EXPECT_EQ(shape->frames, expected->frames);
  }
  // Either way a clip opened from the file has libsndfile's shape, or is refused as libsndfile's
  // reading makes it (a stream whose end it cannot find has no end).
  std::string error;
  std::shared_ptr<AudioClip> clip = AudioClip::OpenFile(file, error);
  if (static_cast<uint64_t>(expected->frames) * static_cast<uint64_t>(expected->channels) > AudioClip::kMaxSamples) {
    EXPECT_EQ(clip, nullptr);
    EXPECT_EQ(error.rfind("too long", 0), 0u) << error;
    return;
  }
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_EQ(clip->Channels(), expected->channels);
  EXPECT_EQ(clip->Frequency(), expected->frequency);
  EXPECT_EQ(clip->Frames(), expected->frames);
}

constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
constexpr int kVorbis = SF_FORMAT_OGG | SF_FORMAT_VORBIS;

INSTANTIATE_TEST_SUITE_P(
    Files, SoundFileShapes,
    ::testing::Values(
        ShapeCase{"Wav16Mono", kWav16, 22050, 1, 0.5, true, {}},
        ShapeCase{"Wav16Stereo", kWav16, 44100, 2, 0.25, true, {}},
        ShapeCase{"Wav8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 8000, 1, 0.3, true, {}},
        ShapeCase{"Wav24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 2, 0.2, true, {}},
        ShapeCase{"Wav32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 32000, 1, 0.2, true, {}},
        ShapeCase{"WavFloat", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, 0.1, true, {}},
        ShapeCase{"WavDouble", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 44100, 2, 0.1, true, {}},
        // Chunks after the data (libsndfile writes none by itself).
        ShapeCase{"WavChunkAfterTheData", kWav16, 44100, 1, 0.1, true,
                  [](const fs::path& f) { Append(f, std::string("LIST\x04\x00\x00\x00INFO", 12)); }},
        ShapeCase{"VorbisShortMono", kVorbis, 22050, 1, 0.01, true, {}},
        ShapeCase{"VorbisMono", kVorbis, 44100, 1, 0.3, true, {}},
        ShapeCase{"VorbisStereo", kVorbis, 48000, 2, 2.5, true, {}},
        ShapeCase{"VorbisStereoLow", kVorbis, 11025, 2, 1.0, true, {}},
        ShapeCase{"VorbisOfManyPages", kVorbis, 22050, 2, 20.0, true, {}},
        // Left to libsndfile: other layouts, other codecs, files it mends its own way.
        ShapeCase{"WavExtensible", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 44100, 2, 0.1, false, {}},
        ShapeCase{"WavDataCutShort", kWav16, 44100, 1, 0.2, false,
                  [](const fs::path& f) { fs::resize_file(f, fs::file_size(f) - 101); }},
        ShapeCase{"Flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 1, 0.2, false, {}},
        ShapeCase{"OggOpus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 1, 0.2, false, {}},
        ShapeCase{"VorbisWithJunkAtTheEnd", kVorbis, 44100, 1, 0.2, false,
                  [](const fs::path& f) { Append(f, "not a page"); }},
        ShapeCase{"AiffNotWav", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 44100, 1, 0.1, false, {}}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

// The sounds the game ships are all read without libsndfile, as it reads them.
TEST(SoundFileShapes, ShippedSoundsAreReadWithoutLibsndfile) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(BELTRUNNER_SOURCE_DIR) / "content" / "sounds")) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".wav" && ext != ".ogg") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++files;
    const std::optional<SoundFileShape> expected = SndfileShape(entry.path());
    ASSERT_TRUE(expected);
    EXPECT_EQ(ReadSoundFileShape(entry.path()), expected);
  }
  EXPECT_GT(files, 0);
}

TEST(SoundFileShapes, NoFileOrNoSoundIsNotRead) {
  testing_support::TempFolder dir("beltrunner_sound_shape");
  EXPECT_FALSE(ReadSoundFileShape(dir.Path() / "missing.wav"));
  for (const std::string& bytes : {std::string(), std::string("RIFF"), std::string("OggS"),
                                   std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16), std::string(100, 'x')}) {
    const fs::path file = dir.Path() / "broken";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(ReadSoundFileShape(file)) << bytes.size() << " bytes";
  }
}

TEST(SndfileLibrary, AMissingLibraryGivesTheReason) {
  std::string why;
  EXPECT_FALSE(SndfileLibrary::Load(why, "libsndfile-none.so.1").has_value());
  EXPECT_EQ(why.rfind("cannot load libsndfile: libsndfile-none.so.1", 0), 0u) << why;
  ASSERT_TRUE(SndfileLibrary::Load(why).has_value()) << why;
}

}  // namespace
}  // namespace engine::audio::detail
