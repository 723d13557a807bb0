// The game playing itself from a fresh data folder, through the pointer path alone.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/cli/run_game.h"
#include "tests/support/test_folder.h"

using namespace cli_test;

namespace {

// Log, analytics and save are three separate traces of one win, and all of them must agree.
TEST(Autoplay, WinsTheFirstLevelAndReportsIt) {
  auto dir = testing_support::FreshTestFolder("beltrunner-autoplay");
  auto run = RunBeltrunner("--headless --autoplay --levels 1" + DataArgs(dir));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Logged("Flow: level 1 loaded (entry 1, ")) << run.output;
  EXPECT_TRUE(run.Logged("Flow: state playing")) << run.output;
  EXPECT_TRUE(run.Logged("Flow: state won; level 1 won (result 1 of 1)")) << run.output;
  EXPECT_TRUE(run.Logged("Played 1 levels: 1 won, 0 failed.")) << run.output;
  EXPECT_EQ(ReadAll(dir / "analytics.jsonl"),
            "{\"event\":\"level_started\",\"level\":1}\n{\"event\":\"level_completed\",\"level\":1}\n");
  auto save = SaveDumpBody(dir);
  EXPECT_NE(save.find("Vorn.Game.GamesWon\tint\t1\n"), std::string::npos) << save;
  // Winning level 1 moves the player on before the save is written, so the highest level is
  // already 2.
  EXPECT_NE(save.find("Vorn.Level.HighestLevelNumber\tint\t2\n"), std::string::npos) << save;
}

TEST(Autoplay, WinsTheFiveAuthoredLevelsAtTheFirstTry) {
  auto dir = testing_support::FreshTestFolder("beltrunner-autoplay-five");
  auto run = RunBeltrunner("--headless --autoplay --levels 5" + DataArgs(dir));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Level number and result number stay equal only while no level is replayed. One failure would
  // shift the results against the levels and break the match.
  for (int level = 1; level <= 5; ++level)
    EXPECT_TRUE(run.Logged("Flow: state won; level " + std::to_string(level) + " won (result " + std::to_string(level) +
                           " of 5)"))
        << level << run.output;
  EXPECT_TRUE(run.Logged("Played 5 levels: 5 won, 0 failed.")) << run.output;
  // Five wins from (entry 1, level 1): entries 2, 3, 4, 5, then back to entry 1 as level 6.
  auto save = SaveDumpBody(dir);
  EXPECT_NE(save.find("Vorn.Game.GamesWon\tint\t5\n"), std::string::npos) << save;
  EXPECT_NE(save.find("Vorn.Game.GamesFailed\tint\t0\n"), std::string::npos) << save;
  EXPECT_NE(save.find("Vorn.Level.CurrentLevelNumber\tint\t1\n"), std::string::npos) << save;
  EXPECT_NE(save.find("Vorn.Level.HighestLevelNumber\tint\t6\n"), std::string::npos) << save;
}

// The replay gets neither --autoplay nor --levels, so what it does has to come from the recording.
// The separate folders a and b let both runs start without a save.
TEST(Autoplay, RecordedAutoplayReplaysToTheSameAnalyticsAndSave) {
  auto dir = testing_support::FreshTestFolder("beltrunner-autoplay-replay");
  auto rec = dir / "level.rec";
  auto recorded = RunBeltrunner("--headless --autoplay --levels 1 --record " + Quote(rec.string()) + DataArgs(dir / "a"));
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
  auto replayed = RunBeltrunner("--replay " + Quote(rec.string()) + DataArgs(dir / "b"));
  ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
  EXPECT_TRUE(replayed.Logged("Flow: state won; level 1 won")) << replayed.output;
  const auto analytics = ReadAll(dir / "a" / "analytics.jsonl");
  // Without this check, two runs that wrote no analytics at all would pass as equal.
  EXPECT_FALSE(analytics.empty());
  EXPECT_EQ(analytics, ReadAll(dir / "b" / "analytics.jsonl"));
  // The dumps are compared as text, so a difference in any printed key, type or value shows up.
  EXPECT_EQ(SaveDumpBody(dir / "a"), SaveDumpBody(dir / "b"));
}

TEST(Autoplay, HeadlessRunsAFramePerFixedStep) {
  auto dir = testing_support::FreshTestFolder("beltrunner-autoplay-frames");
  auto run = RunBeltrunner("--headless --autoplay --frames 50" + DataArgs(dir));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // 50 frames make 1.00 s, so a frame of this run advances the game by 0.02 s.
  EXPECT_TRUE(run.Logged("Ran 50 frames, 1.00 s of game time.")) << run.output;
}

// Exit code 2 means the options themselves were refused. The recording x need not exist, because a
// replay that can't read its file ends with 1 instead.
TEST(Autoplay, OptionsItCannotBeCombinedWith) {
  EXPECT_EQ(RunBeltrunner("--autoplay --replay x").exitCode, 2);
  EXPECT_EQ(RunBeltrunner("--autoplay --storm 5").exitCode, 2);
}

}  // namespace
