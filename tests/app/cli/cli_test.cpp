// The command line as a user meets it.
#include <gtest/gtest.h>

#include "run_game.h"
#include "tests/support/test_folder.h"

using namespace cli_test;

// The two figures tie a headless frame to a fixed 1/60 s of game time: 600 / 60 = 10.00 s, however
// fast the machine runs them.
TEST(Cli, HeadlessRunOfTenSecondsExitsCleanly) {
  auto dir = testing_support::NewTempFolder("beltrunner-cli");
  auto run = RunBeltrunner("--headless --frames 600 --data-dir " + Quote(dir.string()));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Logged("Ran 600 frames, 10.00 s of game time.")) << run.output;
  // The checks above are EXPECTs, which carry on after a failure, so the folder is removed either
  // way.
  fs::remove_all(dir);
}

TEST(Cli, UnknownOptionExitsTwoNamingIt) {
  auto run = RunBeltrunner("--headless --no-such-thing");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.Logged("--no-such-thing")) << run.output;
  // The output holds stdout and stderr together, so one newline in all means that neither a usage
  // text nor a log line came with the message.
  EXPECT_EQ(run.CountOf("\n"), 1) << "one line: " << run.output;
}

TEST(Cli, VersionAndHelp) {
  EXPECT_EQ(RunBeltrunner("--version").exitCode, 0);
  auto help = RunBeltrunner("--help");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : {"--headless", "--frames", "--data-dir", "--seed", "--log-level", "--content",
                             "--check-content", "--screenshot", "--dump-save"})
    EXPECT_TRUE(help.Logged(option)) << option;
  // The placeholders say what a value is, as the README's options table does.
  for (const char* shown : {"--frames N", "--data-dir DIR", "--screenshot FILE", "--log-level L"})
    EXPECT_TRUE(help.Logged(shown)) << shown << "\n" << help.output;
}

TEST(Cli, CheckContentPassesOnTheProjectAndFailsOnABrokenCopy) {
  auto good = RunBeltrunner("--check-content --content " + Quote(std::string(BELTRUNNER_SOURCE_DIR) + "/content"));
  EXPECT_EQ(good.exitCode, 0) << good.output;

  auto root = testing_support::NewTempFolder("beltrunner-broken");
  // The damage is done to a copy, so the source tree stays as it is for the other tests.
  fs::copy(fs::path(BELTRUNNER_SOURCE_DIR) / "content", root / "content", fs::copy_options::recursive);
  // A wrong field type and a reference to a missing asset.
  auto settings = root / "content" / "settings" / "AppSettings.asset";
  // This replaces the whole settings file. The 7.5 is the wrong value: the check must name the
  // field qualityLevel as well as the file.
  WriteAll(settings, R"({"type": "AppSettings", "qualityLevel": 7.5, "saveFormat": "JSON"})");
  auto levels = root / "content" / "levels" / "AllLevels.asset";
  auto text = ReadAll(levels);
  // The 7 is the length of "levels/", so the first reference, say "levels/A.asset", becomes
  // "levels/missing/A.asset". If the list held no such path, find would give npos and replace
  // would throw, ending the test.
  text.replace(text.find("levels/"), 7, "levels/missing/");
  WriteAll(levels, text);
  auto bad = RunBeltrunner("--check-content --content " + Quote((root / "content").string()));
  EXPECT_EQ(bad.exitCode, 1) << bad.output;
  // Both damaged files must be reported by one run, so the check may not stop at its first
  // finding.
  EXPECT_TRUE(bad.Logged("content/settings/AppSettings.asset")) << bad.output;
  EXPECT_TRUE(bad.Logged("qualityLevel")) << bad.output;
  EXPECT_TRUE(bad.Logged("content/levels/AllLevels.asset")) << bad.output;
  // The game refuses to start on broken content, with the reason, instead of crashing.
  auto start = RunBeltrunner("--headless --frames 1 --data-dir " + Quote((root / "data").string()) + " --content " +
                   Quote((root / "content").string()));
  // Broken content gives status 1, while a command line that cannot be read gives 2.
  EXPECT_EQ(start.exitCode, 1);
  EXPECT_TRUE(start.Logged("not starting")) << start.output;
  fs::remove_all(root);
}

// Sounds and pictures are checked in the folder given, whatever folder the check is run from: one
// with a valid content/ of its own (the project) must not hide a broken copy, and one without
// must not fail a valid copy.
TEST(Cli, CheckContentReadsSoundsAndPicturesOfTheFolderGiven) {
  auto root = testing_support::NewTempFolder("beltrunner-check-folder");
  fs::copy(fs::path(BELTRUNNER_SOURCE_DIR) / "content", root / "good", fs::copy_options::recursive);
  fs::copy(fs::path(BELTRUNNER_SOURCE_DIR) / "content", root / "broken", fs::copy_options::recursive);
  // The file opens with the RIFF and WAVE marks but has no sound after them, so it has to be
  // opened as audio to be found bad; that it exists is not enough.
  WriteAll(root / "broken" / "sounds" / "theft.wav", "RIFF0000WAVEnot a sound at all");
  fs::create_directories(root / "elsewhere");
  const struct {
    const char* name;
    fs::path from;
  } places[] = {{"the project folder", BELTRUNNER_SOURCE_DIR}, {"a folder without content", root / "elsewhere"}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    // The prefix goes before the exec in the same shell, so the game inherits the folder. With &&
    // a failed cd stops the run. A relative path in BELTRUNNER_TEST_EXECUTABLE would be looked up
    // from the new folder.
    const std::string cd = "cd " + Quote(place.from.string()) + " &&";
    auto good = RunBeltrunner("--check-content --content " + Quote((root / "good").string()), cd);
    EXPECT_EQ(good.exitCode, 0) << good.output;
    auto bad = RunBeltrunner("--check-content --content " + Quote((root / "broken").string()), cd);
    EXPECT_EQ(bad.exitCode, 1) << bad.output;
    EXPECT_TRUE(bad.Logged("cannot load audio clip \"sounds/theft.wav\"")) << bad.output;
    // The one broken clip must give exactly one report, not one for each place that uses it.
    EXPECT_EQ(bad.CountOf("cannot load audio clip"), 1) << bad.output;
  }
  fs::remove_all(root);
}

// Takes the template reference out of one level and expects the report to name the list that
// reaches the level, with its index there.
TEST(Cli, CheckContentReportsAReachableLevelWithoutATemplate) {
  auto root = testing_support::NewTempFolder("beltrunner-untemplated");
  fs::copy(fs::path(BELTRUNNER_SOURCE_DIR) / "content", root / "content", fs::copy_options::recursive);
  auto level = root / "content" / "levels" / "Level2.asset";
  auto text = ReadAll(level);
  const auto at = text.find("\"prefabs/");
  // An ASSERT, because the replacement below cannot work without a position; the text is printed
  // to show what the level holds now.
  ASSERT_NE(at, std::string::npos) << text;
  // The count takes in both quotes, so the string turns into a JSON null and the file still
  // parses. With the opening quote of "prefabs/A.prefab" at 10, the closing one is at 27, and 27 -
  // 10 + 1 = 18 characters are replaced.
  text.replace(at, text.find('"', at + 1) - at + 1, "null");
  WriteAll(level, text);
  auto check = RunBeltrunner("--check-content --content " + Quote((root / "content").string()));
  EXPECT_EQ(check.exitCode, 1) << check.output;
  EXPECT_TRUE(check.Logged("content/levels/AllLevels.asset: AllLevels.Levels[2]: level \"Level2\" has no template"))
      << check.output;
  fs::remove_all(root);
}

// Numbers are plain decimal digits and names are not empty; anything else is one short line
// naming the option, and exit status 2.
struct BadCommandLine {
  const char* name;
  const char* args;
  const char* option;
};

// GoogleTest finds this by its name and argument types and prints the case by name in its
// messages, not as raw bytes.
void PrintTo(const BadCommandLine& c, std::ostream* os) { *os << c.name; }

class CommandLineRefused : public ::testing::TestWithParam<BadCommandLine> {};

TEST_P(CommandLineRefused, WithOneShortLineNamingTheOption) {
  // The arguments pass through sh, which strips the single quotes: '' arrives as an empty argument
  // and ' 5' as one argument with a leading space.
  auto run = RunBeltrunner(std::string("--headless ") + GetParam().args);
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_EQ(run.CountOf("\n"), 1) << "one line: " << run.output;
  EXPECT_TRUE(run.Logged(GetParam().option)) << run.output;
  // The limit counts the newline too, so at most 119 bytes pass.
  EXPECT_LT(run.output.size(), 120u) << run.output;
}

// The values are ones a lenient number parser might let through: hexadecimal, an exponent, a
// leading space, a sign. 4294967296 is 2^32, one more than 32 unsigned bits hold. The case names
// become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineRefused,
    ::testing::Values(BadCommandLine{"FramesWord", "--frames abc", "--frames"},
                      BadCommandLine{"FramesHex", "--frames 0x10", "--frames"},
                      BadCommandLine{"FramesNegative", "--frames -1", "--frames"},
                      BadCommandLine{"FramesExponent", "--frames 1e3", "--frames"},
                      BadCommandLine{"FramesSpace", "--frames ' 5'", "--frames"},
                      BadCommandLine{"FramesTooLarge", "--frames 99999999999", "--frames"},
                      BadCommandLine{"SeedHex", "--seed 0x1F", "--seed"},
                      BadCommandLine{"SeedTooLarge", "--seed 4294967296", "--seed"},
                      BadCommandLine{"DataDirEmpty", "--data-dir ''", "--data-dir"},
                      BadCommandLine{"ContentEmpty", "--content ''", "--content"}),
    [](const auto& info) { return std::string(info.param.name); });

// The accepted side of the table above: a leading zero does not change the base, and 4294967295,
// which is 2^32 - 1, is still a valid seed.
TEST(Cli, PlainNumbersAreTakenAsWritten) {
  auto dir = testing_support::NewTempFolder("beltrunner-cli-numbers");
  auto run = RunBeltrunner("--headless --frames 010 --seed 4294967295 --data-dir " + Quote(dir.string()));
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Logged("Ran 10 frames")) << "010 is ten, not octal eight: " << run.output;
  fs::remove_all(dir);
}
