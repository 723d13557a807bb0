// The executable's analytics, coin grant and music as a player's machine would see them.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/cli/run_game.h"
#include "tests/support/test_folder.h"

using namespace cli_test;

namespace {

// The whole file is compared, so an extra, missing or swapped event fails the test. That works
// only because the folder starts out fresh.
TEST(EconomyRun, ThreeAutoplayedLevelsAppendTheirAnalyticsInOrder) {
  auto dir = testing_support::FreshTestFolder("beltrunner-analytics");
  auto run = RunBeltrunner("--headless --autoplay --levels 3" + DataArgs(dir), "", 120);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadAll(dir / "analytics.jsonl"),
            "{\"event\":\"level_started\",\"level\":1}\n{\"event\":\"level_completed\",\"level\":1}\n"
            "{\"event\":\"level_started\",\"level\":2}\n{\"event\":\"level_completed\",\"level\":2}\n"
            "{\"event\":\"level_started\",\"level\":3}\n{\"event\":\"level_completed\",\"level\":3}\n");
  // A second run appends; nothing earlier is lost.
  ASSERT_EQ(RunBeltrunner("--headless --autoplay --levels 1" + DataArgs(dir), "", 120).exitCode, 0);
  // The searched text spans the seam between the runs: the last line of the first must be followed
  // directly by the first line of the second. Level 4 comes next because three wins from level 1
  // were saved.
  EXPECT_NE(ReadAll(dir / "analytics.jsonl").find("{\"event\":\"level_completed\",\"level\":3}\n"
                                                  "{\"event\":\"level_started\",\"level\":4}\n"
                                                  "{\"event\":\"level_completed\",\"level\":4}\n"),
            std::string::npos);
}

TEST(EconomyRun, GrantedCoinsAreSavedUnderTheCurrencyKey) {
  auto dir = testing_support::FreshTestFolder("beltrunner-grant");
  auto run = RunBeltrunner("--headless --frames 300 --grant-coins 1234" + DataArgs(dir));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Logged("Granted 1234 Coin: 1234 now.")) << run.output;
  // The dump is a separate process, so the amount it prints has been through the save file.
  auto dump = RunBeltrunner("--dump-save --data-dir " + Quote(dir.string()));
  // The closing newline ends the value, so 12340 or 1234.5 would not match.
  EXPECT_TRUE(dump.Logged("Vorn.Currency.Coin\tdouble\t1234\n")) << dump.output;
  EXPECT_TRUE(dump.Logged("Vorn.Music.IsMusicEnabled\tbool\ttrue\n")) << dump.output;
}

TEST(EconomyRun, GrantOptionTakesOnlyAWholeNumber) {
  // A sign, an exponent, letters and a fraction are each refused with exit code 2, and the message
  // has to name the option.
  for (const char* bad : {"-5", "1e3", "abc", "12.5"}) {
    auto run = RunBeltrunner(std::string("--headless --frames 1 --grant-coins ") + bad);
    EXPECT_EQ(run.exitCode, 2) << bad << run.output;
    EXPECT_TRUE(run.Logged("--grant-coins")) << run.output;
  }
}

}  // namespace
