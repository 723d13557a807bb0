// The save file and its backup across real runs of the game, in both save forms.
#include <gtest/gtest.h>

#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/serialize/value.h"
#include "game/flow/flow_content_types.h"
#include "run_game.h"
#include "tests/support/test_folder.h"

using namespace cli_test;

namespace {

// The name goes into the content the game runs with, and the format is what the test itself uses
// to read and write the file. The two must mean the same form, or ReadSave would parse the game's
// file in the wrong one. The name also ends the test's name, so it has to stay alphanumeric.
struct Form {
  std::string name;  // as authored in AppSettings
  engine::SerializeFormat format;
};

class SaveEndToEnd : public ::testing::TestWithParam<Form> {
 protected:
  // The data path is set here but nothing is saved under it, so the first run in a test starts
  // without a save.
  void SetUp() override {
    // The saved state history names state classes; reading it back needs those names.
    vorn::RegisterFlowContentTypes();
    root_ = testing_support::NewTempFolder("beltrunner-e2e");
    content_ = ContentWithSaveFormat(root_, GetParam().name);
    data_ = root_ / "data";
  }
  void TearDown() override { fs::remove_all(root_); }

  // Returns a value, so it can't use ASSERT. A file that doesn't parse is recorded as a failure
  // and yields an empty dictionary, which lets the caller's remaining checks run.
  engine::ValueDict ReadSave(const std::string& bytes) {
    auto result = engine::Serializer::Read(std::string_view(bytes), GetParam().format);
    EXPECT_TRUE(result.dict.has_value()) << result.error;
    return result.dict.value_or(engine::ValueDict{});
  }
  // Replaces the file alone. The backup keeps the earlier values until the next run saves, so the
  // two differ in between.
  void WriteSave(const engine::ValueDict& dict) {
    auto bytes = engine::Serializer::Write(dict, GetParam().format);
    WriteAll(data_ / "Save.dat", std::string(bytes.begin(), bytes.end()));
  }

  fs::path root_, content_, data_;
};

const std::vector<std::string> kKeysOfExistingServices = {
    "Vorn.Game.GamesStarted", "Vorn.Game.GamesWon",           "Vorn.Game.GamesFailed",
    "Vorn.Game.IsNewUser",    "Vorn.Game.History",            "Vorn.Level.CurrentLevelNumber",
    "Vorn.Level.HighestLevelNumber"};

TEST_P(SaveEndToEnd, FirstRunWritesFileAndBackupWithEveryKey) {
  auto run = RunGame(data_, content_);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Logged("First run...")) << run.output;
  EXPECT_TRUE(run.Logged("Current state: GameInitialState")) << run.output;
  EXPECT_TRUE(run.Logged("Saving data to local...")) << run.output;

  ASSERT_TRUE(fs::exists(data_ / "Save.dat"));
  std::string file = ReadAll(data_ / "Save.dat");
  auto backup = BackupBytes(data_);
  ASSERT_TRUE(backup.has_value());
  EXPECT_EQ(*backup, file) << "the backup holds exactly the bytes of the file";

  // Presence is checked separately from the values: a key must be written even while its service
  // still holds its starting value.
  auto dict = ReadSave(file);
  for (const auto& key : kKeysOfExistingServices) EXPECT_TRUE(dict.count(key)) << key;
  EXPECT_EQ(dict["Vorn.Game.GamesWon"].As<int32_t>(), 0);
  EXPECT_EQ(dict["Vorn.Game.IsNewUser"].As<bool>(), true);
  EXPECT_EQ(dict["Vorn.Level.CurrentLevelNumber"].As<int32_t>(), 1);
  auto history = dict["Vorn.Game.History"].As<engine::TypeStack>();
  ASSERT_EQ(history.Count(), 1u);
  // The run starts in the main menu, then the first level loads and the game waits in the ready state.
  EXPECT_EQ(history.Peek().Name(), "Vorn.Flow.GameReadyState");
}

TEST_P(SaveEndToEnd, LaterRunsLoadFromTheFile) {
  ASSERT_EQ(RunGame(data_, content_).exitCode, 0);
  auto dict = ReadSave(ReadAll(data_ / "Save.dat"));
  // 5, 3 and 8 all differ from what a fresh run stores, and the backup still holds those fresh
  // values. A run that ignored the file or took the backup would fail the checks below.
  dict["Vorn.Game.GamesWon"] = engine::Value(int32_t{5});
  dict["Vorn.Level.CurrentLevelNumber"] = engine::Value(int32_t{3});
  dict["Vorn.Level.HighestLevelNumber"] = engine::Value(int32_t{8});
  // No service reads this key. It has to pass through load and save untouched.
  dict["Unclaimed.Key"] = engine::Value(std::string("kept"));
  WriteSave(dict);

  auto run = RunGame(data_, content_);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Logged("Loading from local...")) << run.output;
  EXPECT_FALSE(run.Logged("First run...")) << run.output;
  auto after = ReadSave(ReadAll(data_ / "Save.dat"));
  EXPECT_EQ(after["Vorn.Game.GamesWon"].As<int32_t>(), 5) << "loaded into the service and saved back";
  EXPECT_EQ(after["Vorn.Level.CurrentLevelNumber"].As<int32_t>(), 3);
  EXPECT_EQ(after["Vorn.Level.HighestLevelNumber"].As<int32_t>(), 8);
  EXPECT_EQ(after["Unclaimed.Key"].As<std::string>(), "kept");
}

TEST_P(SaveEndToEnd, MissingOrBrokenFileFallsBackToTheBackup) {
  ASSERT_EQ(RunGame(data_, content_).exitCode, 0);
  auto dict = ReadSave(ReadAll(data_ / "Save.dat"));
  dict["Vorn.Game.GamesWon"] = engine::Value(int32_t{4});
  WriteSave(dict);
  ASSERT_EQ(RunGame(data_, content_).exitCode, 0);  // loads 4 and writes it to file and backup
  // Taken after the second run, when file and backup both hold 4. The truncated case cuts this
  // copy in half.
  const std::string good = ReadAll(data_ / "Save.dat");

  // An empty expectedLine means that no particular line is required, as for the deleted file,
  // where there is nothing to parse.
  struct Damage {
    std::string what;
    std::function<void()> apply;
    std::string expectedLine;
  };
  // The lambdas hold references to the locals and the fixture, so they may run only inside this
  // test. The garbage string needs its explicit length of 12. An empty dictionary parses without
  // error, yet it too has to lead to the backup.
  const std::vector<Damage> damages = {
      {"deleted", [&] { fs::remove(data_ / "Save.dat"); }, ""},
      {"truncated", [&] { WriteAll(data_ / "Save.dat", good.substr(0, good.size() / 2)); }, "Reading error: "},
      {"garbage", [&] { WriteAll(data_ / "Save.dat", std::string("\x01\xff garbage \x7f", 12)); }, "Reading error: "},
      {"empty dictionary", [&] { WriteSave({}); }, "Loading from local..."},
  };
  // The run in each pass writes a whole file again, so the next damage doesn't build on the
  // previous one.
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.what);
    damage.apply();
    auto run = RunGame(data_, content_);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    if (!damage.expectedLine.empty()) {
      EXPECT_TRUE(run.Logged(damage.expectedLine)) << run.output;
    }
    EXPECT_TRUE(run.Logged("Reading save data from Keyshelf...")) << run.output;
    EXPECT_FALSE(run.Logged("First run...")) << run.output;
    auto restored = ReadSave(ReadAll(data_ / "Save.dat"));
    EXPECT_EQ(restored["Vorn.Game.GamesWon"].As<int32_t>(), 4) << "values came back from the backup";
  }
}

TEST_P(SaveEndToEnd, WithFileAndBackupGoneItIsAFirstRunAgain) {
  ASSERT_EQ(RunGame(data_, content_).exitCode, 0);
  fs::remove(data_ / "Save.dat");
  // The backup lives in this file. With only Save.dat removed, the values would come back as in
  // the test above.
  fs::remove(data_ / "prefs.json");
  auto run = RunGame(data_, content_);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Logged("First run...")) << run.output;
  EXPECT_TRUE(fs::exists(data_ / "Save.dat"));
}

TEST_P(SaveEndToEnd, DumpSavePrintsTheDictionaryOrTheReason) {
  // Must come before the first run: with nothing saved yet, the dump has to print a reason and
  // exit with 1.
  auto none = RunBeltrunner("--dump-save --data-dir " + Quote(data_.string()));
  EXPECT_EQ(none.exitCode, 1);
  EXPECT_TRUE(none.Logged("no save data can be read")) << none.output;
  ASSERT_EQ(RunGame(data_, content_).exitCode, 0);
  auto dump = RunBeltrunner("--dump-save --data-dir " + Quote(data_.string()));
  EXPECT_EQ(dump.exitCode, 0) << dump.output;
  // A dump line is key, type and value, separated by tabs.
  EXPECT_TRUE(dump.Logged("Vorn.Game.GamesWon\tint\t0")) << dump.output;
  EXPECT_TRUE(dump.Logged("Vorn.Game.History\ttype stack\t[Vorn.Flow.GameReadyState]")) << dump.output;
}

INSTANTIATE_TEST_SUITE_P(Forms, SaveEndToEnd,
                         ::testing::Values(Form{"JSON", engine::SerializeFormat::JSON},
                                           Form{"Binary", engine::SerializeFormat::Binary}),
                         [](const auto& info) { return info.param.name; });

}  // namespace

namespace {

// An interrupted run saves like a closed one: SIGINT and SIGTERM background the game before it quits.
class InterruptedRun : public ::testing::TestWithParam<int> {};

TEST_P(InterruptedRun, WritesTheSaveBeforeExiting) {
  vorn::RegisterFlowContentTypes();
  auto data = testing_support::NewTempFolder("beltrunner-signal");
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // These strings are locals of the child, so the pointers passed to execl stay valid until the
    // new program replaces it.
    std::string binary = Executable();
    std::string dataArg = data.string();
    std::string content = std::string(BELTRUNNER_SOURCE_DIR) + "/content";
    // The frame count is far too high to reach, so the run ends through the signal and not by
    // itself.
    execl(binary.c_str(), binary.c_str(), "--headless", "--frames", "100000000", "--data-dir", dataArg.c_str(),
          "--content", content.c_str(), "--log-level", "Exception", static_cast<char*>(nullptr));
    // Reached only when execl fails. _exit leaves without running the test program's own exit
    // handlers, and 127 then fails the exit code check in the parent.
    _exit(127);
  }
  // Wait until the game is running (its preferences exist only after the save system wrote them,
  // so look for the data folder, which the boot creates), then interrupt it.
  for (int i = 0; i < 200 && !fs::exists(data); ++i) usleep(10000);
  // The wait above lasts at most 200 times 10 ms, 2 s. This adds a fixed 200 ms for the boot to go
  // on before the signal.
  usleep(200000);
  kill(child, GetParam());
  int status = 0;
  // Blocks until the child has ended, so the files are checked after its last write.
  waitpid(child, &status, 0);
  // A signal left to its default action would end the process without an exit status. A true
  // result here means the game quit by itself.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal instead of quitting";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(fs::exists(data / "Save.dat"));
  EXPECT_TRUE(BackupBytes(data).has_value());
  fs::remove_all(data);
}

// SIGHUP is the terminal closing under the game.
INSTANTIATE_TEST_SUITE_P(Signals, InterruptedRun, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
