#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/audio_clip.h"
#include "engine/content/content_database.h"
#include "engine/content/file_stamp.h"
#include "engine/log/log.h"
#include "tests/engine/audio/audio_test_util.h"

using engine::AudioClip;
using engine::ContentDatabase;
using engine::LogCapture;
using engine::LogType;

namespace {

struct FileCase {
  const char* path;
  int format;
  int rate;
  int channels;
  double seconds;
};

// Every container and sample format the game ships decodes to 16-bit mono or stereo with the
// file's length and rate.
TEST(AudioClip, DecodesWavAndOggFiles) {
  audio_test::TempContent content("decode");
  const FileCase cases[] = {
      {"sounds/mono16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 0.5},
      {"sounds/stereo16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 0.25},
      {"sounds/float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, 0.1},
      {"sounds/music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, 1.0},
  };
  ContentDatabase::Load(content.Dir());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    ASSERT_TRUE(audio_test::WriteSineFile(content.Path(c.path), c.format, c.seconds, c.rate, c.channels));
    auto clip = AudioClip::Load(c.path);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), c.channels);
    EXPECT_EQ(clip->Frequency(), c.rate);
    EXPECT_NEAR(clip->Length(), c.seconds, 0.002);
    EXPECT_EQ(clip->ContentPath(), c.path);
    EXPECT_EQ(static_cast<int64_t>(clip->Data().size()), clip->Frames() * c.channels);
    // Decoded on first use, the samples are those of decoding the file at once.
    std::string error;
    auto eager = AudioClip::DecodeFile(content.Path(c.path), error);
    ASSERT_NE(eager, nullptr) << error;
    EXPECT_EQ(eager->Frames(), clip->Frames());
    EXPECT_EQ(eager->Data(), clip->Data());
    // The sine survives decoding: its peak is near the written amplitude (0.5 of full scale).
    int peak = 0;
    for (int16_t s : clip->Data()) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_NEAR(peak / 32767.0, 0.5, 0.05);
  }
}

TEST(AudioClip, LoadsAreCachedWhileTheClipIsHeld) {
  audio_test::TempContent content("cache");
  ContentDatabase::Load(content.Dir());
  ASSERT_TRUE(audio_test::WriteSineFile(content.Path("a.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.1, 8000, 1));
  auto first = AudioClip::Load("a.wav");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(AudioClip::Load("a.wav"), first);
  uint64_t id = first->Id();
  first.reset();
  auto again = AudioClip::Load("a.wav");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->Id(), id);  // decoded afresh once nobody held it
}

// A clip let go and loaded again (as a level's sounds are after the last level's unload) is the
// file as it stands then: made from the header read before only while nothing changed the file.
struct ClipFileChange {
  const char* name;
  // Rewrites a.wav (written as 0.25 s of 8000 Hz mono) inside `dir`; nullptr leaves it alone.
  void (*change)(const std::filesystem::path& dir);
  int frequency;  // of the clip loaded after the change; 0: none loads
  // Set up before the first load: a second name for a.wav, beside the content folder.
  bool secondName = false;
};

void PrintTo(const ClipFileChange& change, std::ostream* os) { *os << change.name; }

// Rewritten in place when the file is there: a second name of it sees the new bytes.
void WriteTone(const std::filesystem::path& file, int rate) {
  ASSERT_TRUE(audio_test::WriteSineFile(file, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.25, rate, 1));
}

const ClipFileChange kClipFileChanges[] = {
    {"Unchanged", nullptr, 8000},
    {"WrittenAgainAtAnotherRate", [](const std::filesystem::path& dir) { WriteTone(dir / "a.wav", 16000); }, 16000},
    {"RenamedOver",
     [](const std::filesystem::path& dir) {
       WriteTone(dir / "a.new", 12000);
       std::filesystem::rename(dir / "a.new", dir / "a.wav");
     },
     12000},
    {"Removed", [](const std::filesystem::path& dir) { std::filesystem::remove(dir / "a.wav"); }, 0},
    {"WrittenThroughItsSecondName",
     [](const std::filesystem::path& dir) { WriteTone(dir.parent_path() / "a-second.wav", 24000); }, 24000, true},
};

class ClipLoadedAgain : public ::testing::TestWithParam<ClipFileChange> {};

// Until the clock is into a second after the files were written: the first load's stamp is
// trusted, so the second load is made from the header while the stamp holds (see FileStamp).
void WaitForTheNextSecond() {
  const int64_t now = engine::FileClockNow();
  const int64_t kSecond = 1'000'000'000;
  std::this_thread::sleep_for(std::chrono::nanoseconds(kSecond - now % kSecond) + std::chrono::milliseconds(20));
}

TEST_P(ClipLoadedAgain, IsTheFileAsItNowStands) {
  const ClipFileChange& change = GetParam();
  audio_test::TempContent content("again");
  WriteTone(content.Path("a.wav"), 8000);
  if (change.secondName)
    std::filesystem::create_hard_link(content.Dir() / "a.wav", content.Dir().parent_path() / "a-second.wav");
  WaitForTheNextSecond();
  ContentDatabase::Load(content.Dir());
  auto first = AudioClip::Load("a.wav");
  ASSERT_NE(first, nullptr);
  const std::vector<int16_t> firstSamples = first->Data();
  const uint64_t firstId = first->Id();
  first.reset();
  if (change.change) change.change(content.Dir());
  LogCapture log;
  auto again = AudioClip::Load("a.wav");
  if (change.frequency == 0) {
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(log.Count("Audio: cannot load clip \"a.wav\": file not found"), 1);
    return;
  }
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->Id(), firstId);
  EXPECT_EQ(again->Frequency(), change.frequency);
  EXPECT_EQ(again->Frames(), change.frequency / 4);
  EXPECT_EQ(again->ContentPath(), "a.wav");
  std::string error;
  auto decoded = AudioClip::DecodeFile(content.Path("a.wav"), error);
  ASSERT_NE(decoded, nullptr) << error;
  EXPECT_EQ(again->Data(), decoded->Data());
  if (!change.change) {
    EXPECT_EQ(again->Data(), firstSamples);
  }
  EXPECT_EQ(log.CountOfType(LogType::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, ClipLoadedAgain, ::testing::ValuesIn(kClipFileChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// Broken sounds give a logged error naming the path and the reason, and no clip.
TEST(AudioClip, BadFilesAreLoggedAndGiveNoClip) {
  audio_test::TempContent content("bad");
  ContentDatabase::Load(content.Dir());
  content.Write("sounds/garbage.wav", "RIFF....WAVEnot really a wave file at all");
  content.Write("sounds/empty.ogg", "");
  ASSERT_TRUE(audio_test::WriteSineFile(content.Path("sounds/surround.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.1,
                                        8000, 3));
  struct Case {
    const char* path;
    const char* reason;
  } cases[] = {
      {"sounds/missing.wav", "file not found"},
      {"sounds/garbage.wav", "not a readable WAV or OGG file"},
      {"sounds/empty.ogg", "not a readable WAV or OGG file"},
      {"sounds/surround.wav", "3 channels; only mono and stereo"},
      {"../outside.wav", "not a path inside the content folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    LogCapture log;
    EXPECT_EQ(AudioClip::Load(c.path), nullptr);
    ASSERT_EQ(log.CountOfType(LogType::Error), 1);
    EXPECT_EQ(log.Count(std::string("Audio: cannot load clip \"") + c.path + "\": " + c.reason), 1)
        << log.Entries().back().message;
  }
}

// A loaded clip reads only the file's header; the samples come from the file on first use. A file
// gone by then is one logged error and a silent clip of the header's length.
TEST(AudioClip, SamplesAreDecodedOnFirstUse) {
  audio_test::TempContent content("lazy");
  ContentDatabase::Load(content.Dir());
  ASSERT_TRUE(audio_test::WriteSineFile(content.Path("sounds/gone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.25,
                                        8000, 2));
  auto clip = AudioClip::Load("sounds/gone.wav");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Frames(), 2000);
  EXPECT_EQ(clip->Channels(), 2);
  std::filesystem::remove(content.Path("sounds/gone.wav"));
  LogCapture log;
  EXPECT_EQ(clip->Data(), std::vector<int16_t>(4000, 0));
  EXPECT_EQ(clip->Data().size(), 4000u);
  EXPECT_EQ(log.CountOfType(LogType::Error), 1);
  EXPECT_EQ(log.Count("Audio: cannot decode clip \"sounds/gone.wav\": file not found"), 1);
}

TEST(AudioClip, FromSamplesChecksTheShape) {
  LogCapture log;
  EXPECT_EQ(AudioClip::FromSamples("odd", std::vector<int16_t>(5), 2, 8000), nullptr);
  EXPECT_EQ(AudioClip::FromSamples("quad", std::vector<int16_t>(8), 4, 8000), nullptr);
  EXPECT_EQ(AudioClip::FromSamples("norate", std::vector<int16_t>(8), 1, 0), nullptr);
  EXPECT_EQ(log.Count("Audio: cannot make clip"), 3);
  auto ok = AudioClip::FromSamples("ok", std::vector<int16_t>(16000), 2, 8000);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok->Frames(), 8000);
  EXPECT_FLOAT_EQ(ok->Length(), 1.0f);
}

// The demo clips in the content folder stay decodable.
TEST(AudioClip, ShippedDemoClipsDecode) {
  for (const char* path : {"sounds/click.wav", "sounds/loop.ogg"}) {
    SCOPED_TRACE(path);
    std::string error;
    auto clip = AudioClip::DecodeFile(std::filesystem::path(BELTRUNNER_SOURCE_DIR) / "content" / path, error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_GT(clip->Length(), 0.05f);
  }
}

}  // namespace
