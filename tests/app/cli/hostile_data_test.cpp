// The real executable on data folders as players' machines really hold them: odd values, files
// of a later version or of the other form, huge, special and damaged files, leftovers of killed
// runs, a full disk, two games at once. For each: the exit status, the message, and that the
// progress saved before (GamesWon 4242, HighestLevelNumber 7) is still there on the next run.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/io/base64.h"
#include "run_game.h"
#include "tests/support/test_folder.h"

using namespace cli_test;

namespace {

// The progress a player had before: what every case must keep.
const std::string kProgress =
    R"({"Vorn.Game.GamesWon": {"int": 4242}, "Vorn.Level.HighestLevelNumber": {"int": 7},)"
    R"( "Vorn.Level.CurrentLevelNumber": {"int": 7}, "Vorn.Game.IsNewUser": {"bool": false}})";

// kProgress with one more entry.
std::string ProgressWith(const std::string& entry) { return kProgress.substr(0, kProgress.size() - 1) + ", " + entry + "}"; }

// Makes the text of a prefs.json that holds the save bytes as a Base64 backup. The extra entry is
// raw JSON put in before the closing brace, so {"BeltRunner_BACKUP":"..."} with "Vorn.Odd": true
// ends in , "Vorn.Odd": true}.
std::string BackupPrefs(const std::string& saveBytes, const std::string& extraEntry = "") {
  nlohmann::json prefs = {{"BeltRunner_BACKUP", engine::Base64Encode(saveBytes)}};
  std::string text = prefs.dump();
  if (!extraEntry.empty()) text = text.substr(0, text.size() - 1) + ", " + extraEntry + "}";
  return text;
}

// The same data in the binary save form. The string is built from a pair of iterators because CBOR
// bytes may include zeros, which would cut a C string short.
std::string Cbor(const std::string& jsonText) {
  auto bytes = nlohmann::json::to_cbor(nlohmann::json::parse(jsonText));
  return std::string(bytes.begin(), bytes.end());
}

// One row of the table: how to spoil the folder, how to run the game on it, and what must be seen
// afterwards. HostileDataFolder reads the fields in that order.
struct FolderCase {
  const char* name;
  std::function<void(const fs::path& data)> prepare;
  std::string args;    // after --data-dir; a game run when it holds no --dump-save
  std::string prefix;  // shell commands before the executable (limits)
  // Status of the run on the spoiled folder; the plain run that follows must always give 0.
  int exitCode;
  // Looked for as a substring of stdout and stderr together, so part of a line is enough.
  std::string message;
  bool progressKept;   // the next plain run still has GamesWon 4242 and HighestLevelNumber 7
  // May be left empty ({}), in which case the test skips it.
  std::function<void(const fs::path& data)> check;  // what else must hold afterwards
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

const char* kGame = "--headless --frames 30";

// The small builders below return functions that run long after this one has returned, so they
// capture their values by copy; a reference would dangle.
std::vector<FolderCase> Cases() {
  auto save = [](const std::string& bytes) {
    return [bytes](const fs::path& d) { WriteAll(d / "Save.dat", bytes); };
  };
  // Writes the backup first and no Save.dat, then lets the damage put something unusable in its
  // place. The progress is then in prefs.json alone, so a case that keeps it proves the fallback.
  auto saveAndBackup = [](const std::string& bytes, std::function<void(const fs::path&)> damage) {
    return [bytes, damage](const fs::path& d) {
      WriteAll(d / "prefs.json", BackupPrefs(bytes));
      damage(d);
    };
  };
  // Opening a FIFO to read waits for a writer, and here there is none: a game that simply opened
  // it would hang until the timeout and show status 124. The ASSERT leaves only this lambda, not
  // the test.
  auto fifoAt = [](const char* name) { return [name](const fs::path& d) { ASSERT_EQ(0, ::mkfifo((d / name).c_str(), 0644)); }; };
  return {
      {"WrongTypedValue", save(ProgressWith(R"("Vorn.Game.GamesStarted": {"bool": true})")), kGame, "", 0,
       "saved field \"Vorn.Game.GamesStarted\": expected int, found bool; the field keeps its default", true, {}},
      {"StateClassOfALaterVersion", save(ProgressWith(R"("Vorn.Game.History": {"types": ["Vorn.Flow.GameRenamedState"]})")),
       kGame, "", 0, "the value of \"Vorn.Game.History\" cannot be restored and is skipped", true, {}},
      {"RecordOfALaterVersion",
       save(ProgressWith(R"("Vorn.Score.Scores": {"record": {"type": "Vorn.Score.SavedScoresV2", "fields": {}}})")),
       kGame, "", 0, "the value of \"Vorn.Score.Scores\" cannot be restored and is skipped", true, {}},
      {"BinarySaveWithJsonSettings", save(Cbor(kProgress)), kGame, "", 0,
       "Save data is in the binary form; read it so, and it is written in the JSON form from now on", true,
       [](const fs::path& d) { EXPECT_EQ(ReadAll(d / "Save.dat").substr(0, 1), "{") << "rewritten as JSON"; }},
      {"HugeSaveDumpedUnderAMemoryLimit",
       saveAndBackup(kProgress,
                     [](const fs::path& d) {
                       WriteAll(d / "Save.dat", "{");
                       // 4 << 30 is 4294967296 bytes, which overflows an int, hence uintmax_t. The
                       // file starts with "{" and reads as zeros after that, taking almost no disk
                       // space. The case's ulimit -v counts KiB, so 2097152 is 2 GiB: reading the
                       // whole file into memory could not succeed, and the size has to be looked
                       // at first.
                       fs::resize_file(d / "Save.dat", std::uintmax_t{4} << 30);  // sparse
                     }),
       "--dump-save", "ulimit -v 2097152;", 0, "its 4294967296 bytes exceed the limit of 67108864 bytes", true, {}},
      {"HugeSavePlayed",
       saveAndBackup(kProgress,
                     [](const fs::path& d) {
                       WriteAll(d / "Save.dat", "{");
                       // The same file in a played run without the memory limit; here the expected
                       // message is the turn to the backup.
                       fs::resize_file(d / "Save.dat", std::uintmax_t{4} << 30);
                     }),
       kGame, "", 0, "Reading save data from Keyshelf...", true, {}},
      {"OddValueInPrefs",
       [](const fs::path& d) { WriteAll(d / "prefs.json", BackupPrefs(kProgress, R"("Vorn.Odd": true)")); }, kGame, "", 0,
       "dropped key \"Vorn.Odd\"", true, {}},
      {"CorruptSaveWithoutBackup", save("\x01\xff not a save"), kGame, "", 0, "Kept the unreadable save file as ", false,
       [](const fs::path& d) { EXPECT_EQ(ReadAll(d / "Save.dat.corrupt"), "\x01\xff not a save"); }},
      {"FifoAsSaveDumped", saveAndBackup(kProgress, fifoAt("Save.dat")), "--dump-save", "", 0,
       "it is a FIFO, not a regular file", true, {}},
      {"FifoAsSavePlayed", saveAndBackup(kProgress, fifoAt("Save.dat")), kGame, "", 0,
       "is a FIFO, not a regular file", true, [](const fs::path& d) { EXPECT_TRUE(fs::is_fifo(d / "Save.dat")); }},
      {"FifoAsPrefs",
       [fifoAt](const fs::path& d) {
         // The save itself is good in this case and the next: unusable preferences must not stop
         // the game from loading it.
         WriteAll(d / "Save.dat", kProgress);
         fifoAt("prefs.json")(d);
       },
       kGame, "", 0, "is a FIFO, not a regular file; starting with empty preferences", true, {}},
      {"DeviceAsPrefs",
       [](const fs::path& d) {
         WriteAll(d / "Save.dat", kProgress);
         // /dev/zero never reaches an end, so reading it whole would not finish. As it is reached
         // through a link, the file type has to be that of the link's target.
         fs::create_symlink("/dev/zero", d / "prefs.json");
       },
       kGame, "", 0, "is a device, not a regular file", true, {}},
      {"FolderAsSave", saveAndBackup(kProgress, [](const fs::path& d) { fs::create_directory(d / "Save.dat"); }), kGame,
       "", 0, "is a folder, not a regular file", true, {}},
      {"DumpOfAMissingFolder", [](const fs::path& d) { fs::remove_all(d); }, "--dump-save", "", 1,
       "no save data can be read", false, [](const fs::path& d) { EXPECT_FALSE(fs::exists(d)) << "not created"; }},
      {"DumpWithUnreadablePrefs", [](const fs::path& d) { WriteAll(d / "prefs.json", "{broken"); }, "--dump-save", "",
       1, "no save data can be read", false,
       [](const fs::path& d) {
         // A dump only looks: the broken file keeps its name and bytes, whereas a played run moves
         // an unreadable save to Save.dat.corrupt.
         EXPECT_EQ(ReadAll(d / "prefs.json"), "{broken") << "left where it was";
         EXPECT_FALSE(fs::exists(d / "prefs.json.corrupt"));
       }},
      {"TemporariesOfAKilledSave",
       [](const fs::path& d) {
         WriteAll(d / "Save.dat", kProgress);
         // A temporary's name is a dot, the target's name, ".tmp-" and six characters. One is cut
         // off in the middle of its JSON and one is empty; the message must count both, and
         // neither may be taken for the save.
         WriteAll(d / ".Save.dat.tmp-Ab12Cd", "{\"Vorn.Game.GamesW");
         WriteAll(d / ".prefs.json.tmp-Xy34Zw", "");
       },
       kGame, "", 0, "Removed 2 temporary file(s) left in", true,
       [](const fs::path& d) {
         EXPECT_FALSE(fs::exists(d / ".Save.dat.tmp-Ab12Cd"));
         EXPECT_FALSE(fs::exists(d / ".prefs.json.tmp-Xy34Zw"));
       }},
      // A disk that takes no byte more: nothing is saved, the script sees it, the old save stays.
      {"NoStorageAtExit", [](const fs::path& d) { WriteAll(d / "Save.dat", kProgress); }, kGame,
       "trap '' XFSZ; ulimit -f 0;", 1, "The progress of this run could not be saved; exiting with status 1.", true,
       [](const fs::path& d) { EXPECT_EQ(ReadAll(d / "Save.dat"), kProgress) << "the old save is intact"; }},
  };
}

// Gives each case a folder of its own, so that what one leaves behind cannot reach another.
class HostileDataFolder : public ::testing::TestWithParam<FolderCase> {
 protected:
  void SetUp() override {
    data_ = testing_support::NewTempFolder("beltrunner-hostile", GetParam().name);
  }
  // Runs after a failed check too. A folder the case has already removed is no error for
  // remove_all.
  void TearDown() override { fs::remove_all(data_); }
  fs::path data_;
};

// Spoils the folder, runs the game on it, checks the traces, then plays once more under normal
// conditions and reads the progress from a dump.
TEST_P(HostileDataFolder, KeepsProgressAndSaysWhat) {
  const FolderCase& c = GetParam();
  c.prepare(data_);
  // The prefix runs in the shell that then execs the game, so limits and ignored signals carry
  // over. With ulimit -f 0 a write to a file goes past the size limit; as XFSZ is ignored, the
  // write fails with an error instead of the signal ending the game. The output is a pipe, which
  // that limit does not touch.
  auto run = RunBeltrunner(c.args + " --data-dir " + Quote(data_.string()), c.prefix, 30);
  EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
  EXPECT_TRUE(run.Logged(c.message)) << run.output;
  // Must come before the next run, which may rewrite Save.dat or clear away what the check looks
  // for.
  if (c.check) c.check(data_);
  if (c.progressKept) {
    // No prefix here, so the limits of the first run are gone. Dumping after this run shows that
    // the progress survived a further load and exit save, not just that the old bytes are still
    // there.
    auto next = RunBeltrunner(std::string(kGame) + " --data-dir " + Quote(data_.string()), "", 30);
    EXPECT_EQ(next.exitCode, 0) << next.output;
    auto dump = RunBeltrunner("--dump-save --data-dir " + Quote(data_.string()), "", 30);
    // The dump separates key, type and value by tabs.
    EXPECT_TRUE(dump.Logged("Vorn.Game.GamesWon\tint\t4242")) << dump.output;
    EXPECT_TRUE(dump.Logged("Vorn.Level.HighestLevelNumber\tint\t7")) << dump.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileDataFolder, ::testing::ValuesIn(Cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Two games on one folder: the second says which folder is in use and leaves; looking at the
// save still works; the first one's progress is what stays.
TEST(TwoInstances, TheSecondIsRefusedAndTheDumpStillReads) {
  // Starts one game in the background, a second on the same folder, then a dump, and at last ends
  // the first and checks that the folder is free again.
  const fs::path data = testing_support::NewTempFolder("beltrunner-two");
  WriteAll(data / "Save.dat", kProgress);
  const pid_t first = fork();
  ASSERT_GE(first, 0);
  // The child becomes the game itself, with no shell or timeout between, so `first` is the process
  // id the second game must print and the one the signal goes to. The huge frame count keeps it
  // running until then.
  if (first == 0) {
    const std::string binary = Executable();
    execl(binary.c_str(), binary.c_str(), "--headless", "--frames", "100000000", "--data-dir", data.c_str(),
          "--log-level", "Exception", static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit skips the exit handlers and stream buffers copied from
    // the test process.
    _exit(127);
  }
  // The first holds the lock once it has written its process id into the lock file.
  for (int i = 0; i < 500 && ReadAll(data / "beltrunner.lock").empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // The wait above lasts at most 500 x 10 ms = 5 s. Without it the second game could take the lock
  // first, and the roles would be swapped.
  auto second = RunBeltrunner("--headless --frames 30 --data-dir " + Quote(data.string()), "", 30);
  EXPECT_EQ(second.exitCode, 1) << second.output;
  EXPECT_TRUE(second.Logged("beltrunner: the data folder " + data.string() +
                            " is in use by another instance of the game (process " + std::to_string(first) +
                            "); exiting.")) << second.output;
  // Done while the first game still runs, since a dump must not need the lock.
  auto dump = RunBeltrunner("--dump-save --data-dir " + Quote(data.string()), "", 30);
  EXPECT_EQ(dump.exitCode, 0) << dump.output;
  EXPECT_TRUE(dump.Logged("Vorn.Game.GamesWon\tint\t4242")) << dump.output;
  kill(first, SIGTERM);
  int status = 0;
  // Waits for the first game to be gone before the folder is used again, and collects its status.
  waitpid(first, &status, 0);
  // SIGTERM has to lead to an orderly exit with status 0; a process ended by the signal itself
  // would fail WIFEXITED.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  auto after = RunBeltrunner("--headless --frames 30 --data-dir " + Quote(data.string()), "", 30);
  EXPECT_EQ(after.exitCode, 0) << "the lock ended with its holder: " << after.output;
  fs::remove_all(data);
}

// Content the game cannot run on is refused by the check and at start-up, naming file, object and
// field, instead of passing and throwing later with exit status 0.
struct ContentCase {
  const char* name;
  // Changes a private copy of the project's content in place.
  std::function<void(const fs::path& content)> damage;
  // Must appear both in the output of the check and in that of a refused start.
  std::string message;
};

void PrintTo(const ContentCase& c, std::ostream* os) { *os << c.name; }

// Edits the text, so the rest of the scene stays byte for byte as it was. From ["states/A.asset",
// "states/B.asset"], taking out A erases it and the comma after it; taking out B, which has no
// comma before the closing bracket, erases the comma before it. An entry that is not found leaves
// the text unchanged.
std::string StatesWithout(const std::string& text, const std::string& entry) {
  std::string out = text;
  const std::string line = "\"states/" + entry + ".asset\"";
  const auto at = out.find(line);
  if (at == std::string::npos) return out;
  // Drop the entry and the comma that separates it from its neighbour.
  const auto comma = out.find(',', at);
  const auto prevComma = out.rfind(',', at);
  if (comma != std::string::npos && comma < out.find(']', at))
    out.erase(at, comma + 1 - at);
  else
    out.erase(prevComma, at + line.size() - prevComma);
  return out;
}

std::vector<ContentCase> ContentCases() {
  // Turns a text edit into a damage function for the boot scene: read, edit, write back.
  auto boot = [](std::function<std::string(const std::string&)> edit) {
    return [edit](const fs::path& content) {
      const fs::path scene = content / "scenes" / "Boot.scene";
      WriteAll(scene, edit(ReadAll(scene)));
    };
  };
  return {
      {"NumberBeyondTheFloatRange",
       [](const fs::path& content) {
         const fs::path state = content / "states" / "GameWonState.asset";
         auto json = nlohmann::json::parse(ReadAll(state));
         // 1e39 is a valid JSON number and fits a double, but a float ends near 3.4e38, so the
         // fault shows only when the value is checked against the field's type.
         json["delayForNextState"] = 1e39;
         WriteAll(state, json.dump());
       },
       "content/states/GameWonState.asset: GameWonState.delayForNextState: number 1e+39 is beyond the float range"},
      {"StateListWithoutTheWonState", boot([](const std::string& t) { return StatesWithout(t, "GameWonState"); }),
       "content/scenes/Boot.scene: GameStateSystem \u203A GameStateSystem.gameStates: the state list lacks GameWonState"},
      {"EmptyStateList",
       boot([](const std::string& t) {
         std::string out = t;
         // The search starts at the key, so an earlier list in the scene is not hit. Both brackets
         // stay and what lies between them goes: with [ at 20 and ] at 26, 26 - 20 - 1 = 5
         // characters from 21 on.
         const auto open = out.find('[', out.find("\"gameStates\""));
         out.erase(open + 1, out.find(']', open) - open - 1);
         return out;
       }),
       "GameStateSystem.gameStates: the state list lacks GameInitialState, GameReadyState, GamePlayingState, "
       "GamePausedState, GameWonState, GameFailedState"},
  };
}

class BrokenContent : public ::testing::TestWithParam<ContentCase> {};

// Runs the check and a real start on the same damaged copy and asks both for the same message, so
// the two cannot drift apart.
TEST_P(BrokenContent, IsRefusedByTheCheckAndAtStartUp) {
  const fs::path root = testing_support::NewTempFolder("beltrunner-content", GetParam().name);
  fs::copy(fs::path(BELTRUNNER_SOURCE_DIR) / "content", root / "content", fs::copy_options::recursive);
  GetParam().damage(root / "content");
  auto check = RunBeltrunner("--check-content --content " + Quote((root / "content").string()));
  EXPECT_EQ(check.exitCode, 1) << check.output;
  EXPECT_TRUE(check.Logged(GetParam().message)) << check.output;
  // The data folder lies under root, next to the content, so one remove_all clears both and no
  // saved data from elsewhere is involved.
  auto start = RunBeltrunner("--headless --frames 30 --data-dir " + Quote((root / "data").string()) + " --content " +
                             Quote((root / "content").string()));
  EXPECT_EQ(start.exitCode, 1) << start.output;
  EXPECT_TRUE(start.Logged(GetParam().message)) << start.output;
  // The reason alone is not enough: the game must also say that it gives up, so a logged error
  // followed by play would fail here.
  EXPECT_TRUE(start.Logged("not starting")) << start.output;
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenContent, ::testing::ValuesIn(ContentCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
