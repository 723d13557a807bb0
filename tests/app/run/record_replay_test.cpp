// Runs that drive themselves: recorded and replayed pointer input, refused recordings, stalls.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "tests/app/cli/run_game.h"
#include "tests/support/test_folder.h"

using namespace cli_test;

namespace {

TEST(RecordReplay, ReplayOfARecordedRunLeavesTheSameSaveAndAnalytics) {
  auto dir = testing_support::FreshTestFolder("beltrunner-replay");
  auto recording = dir / "run.rec";
  auto recorded = RunBeltrunner("--storm 4000 --seed 11 --record " + Quote(recording.string()) + DataArgs(dir / "a"));
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
  auto replayed = RunBeltrunner("--replay " + Quote(recording.string()) + DataArgs(dir / "b"));
  ASSERT_EQ(replayed.exitCode, 0) << replayed.output;

  // The same frames ran, and they left the same data behind.
  auto ran = [](const RunResult& r) { return r.output.substr(r.output.rfind("Ran ")); };
  EXPECT_EQ(ran(recorded), ran(replayed));
  EXPECT_EQ(SaveDumpBody(dir / "a"), SaveDumpBody(dir / "b"));
  EXPECT_EQ(ReadAll(dir / "a" / "analytics.jsonl"), ReadAll(dir / "b" / "analytics.jsonl"));
  EXPECT_EQ(ReadAll(dir / "a" / "prefs.json"), ReadAll(dir / "b" / "prefs.json"));
  // The recording holds the storm's events (4000 event lines between the two header lines and the end).
  RunResult file;
  file.output = ReadAll(recording);
  EXPECT_EQ(file.CountOf("\n"), 4000 + 3);
}

struct Refusal {
  const char* name;
  // Makes a recording unfit (the folder holds a good "run.rec" and a copy of the content) and
  // returns the extra arguments of the replay.
  std::function<std::string(const fs::path& dir)> spoil;
  const char* says;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class RefusedRecording : public testing::TestWithParam<Refusal> {};

TEST_P(RefusedRecording, ExitsOneWithTheReasonAndRunsNothing) {
  auto dir = testing_support::FreshTestFolder("beltrunner-refused");
  fs::copy(fs::path(BELTRUNNER_SOURCE_DIR) / "content", dir / "content", fs::copy_options::recursive);
  auto rec = dir / "run.rec";
  auto made = RunBeltrunner("--storm 300 --record " + Quote(rec.string()) + " --data-dir " +
                            Quote((dir / "a").string()) + " --content " + Quote((dir / "content").string()));
  ASSERT_EQ(made.exitCode, 0) << made.output;
  std::string extra = GetParam().spoil(dir);
  auto run = RunBeltrunner("--replay " + Quote(rec.string()) + " --data-dir " + Quote((dir / "b").string()) +
                           " --content " + Quote((dir / "content").string()) + extra);
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_TRUE(run.Logged("not replaying")) << run.output;
  EXPECT_TRUE(run.Logged(GetParam().says)) << run.output;
  EXPECT_FALSE(run.Logged("Ran ")) << run.output;
  EXPECT_FALSE(fs::exists(dir / "b" / "Save.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRecording,
    testing::Values(
        Refusal{"DamagedByte",
                [](const fs::path& d) {
                  auto text = ReadAll(d / "run.rec");
                  text[text.size() / 2] = text[text.size() / 2] == '7' ? '8' : '7';
                  WriteAll(d / "run.rec", text);
                  return std::string();
                },
                "is damaged"},
        Refusal{"CutOff",
                [](const fs::path& d) {
                  auto text = ReadAll(d / "run.rec");
                  WriteAll(d / "run.rec", text.substr(0, text.size() / 2));
                  return std::string();
                },
                "incomplete"},
        Refusal{"OtherContentVersion",
                [](const fs::path& d) {
                  auto settings = d / "content" / "settings" / "AppSettings.asset";
                  WriteAll(settings, ReadAll(settings) + "\n");
                  return std::string();
                },
                "was made with other content"},
        Refusal{"OtherSeed", [](const fs::path&) { return std::string(" --seed 1"); }, "--seed 5489"},
        Refusal{"Missing",
                [](const fs::path& d) {
                  fs::remove(d / "run.rec");
                  return std::string();
                },
                "cannot read the recording"}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST(LevelRun, HelpNamesTheRunOptions) {
  auto help = RunBeltrunner("--help");
  for (const char* option : {"--levels", "--record", "--replay", "--storm"}) EXPECT_TRUE(help.Logged(option)) << option;
  // A replay is its own source of input: recording it or storming over it makes no sense.
  EXPECT_EQ(RunBeltrunner("--replay a --record b").exitCode, 2);
  EXPECT_EQ(RunBeltrunner("--replay a --storm 5").exitCode, 2);
}

TEST(LevelRun, RunWithoutResultsStallsAfterFiveMinutesOfGameTime) {
  auto dir = testing_support::FreshTestFolder("beltrunner-stall");
  // Nobody touches the screen: no level ever ends.
  auto run = RunBeltrunner("--headless --levels 1" + DataArgs(dir));
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_TRUE(run.Logged("Stalled: no level result for 300 s of game time; at frame 18000, state ")) << run.output;
  EXPECT_TRUE(run.Logged("0 results")) << run.output;
  EXPECT_TRUE(run.Logged("Ran 18000 frames")) << run.output;
  // It saved on the way out.
  EXPECT_TRUE(fs::exists(dir / "Save.dat"));
}

}  // namespace
