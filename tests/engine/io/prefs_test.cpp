/*
 * Runs the static Prefs store against real files in a temporary data folder. The usual path is to
 * put bytes in prefs.json with AtomicFile or through Save, call Reload, and then look at the
 * getters, the captured log and what lies in the folder. The store is shared by the whole process,
 * so the fixture points the data folder at a fresh directory and reloads before its tests touch a
 * value. Reload thus stands in for a restart, and one test uses a real second process.
 */
#include "engine/io/prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <string>

#include "engine/io/atomic_file.h"
#include "engine/io/data_folder.h"
#include "engine/log/log.h"
#include "tests/engine/io/temp_dir.h"

namespace engine {
namespace {

using testing_support::TempDir;

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The override has to come before Reload, which reads from whatever data folder is in force at
    // that moment.
    DataFolder::SetOverride(dir_.Path());
    Prefs::Reload();
  }
  // Runs before dir_ is destroyed, so the override never points at a folder that is already gone.
  void TearDown() override { DataFolder::ClearOverride(); }

  std::filesystem::path File() const { return dir_ / "prefs.json"; }
  // The first name given to a kept copy. While it is taken, the next copy goes to the same name
  // with ".1" added.
  std::filesystem::path Aside() const { return dir_ / "prefs.json.corrupt"; }

  TempDir dir_;
};

TEST_F(PrefsTest, TypedValuesAndWrongTypeGivesDefault) {
  Prefs::SetString("name", "runner");
  Prefs::SetInt("count", 7);
  Prefs::SetFloat("volume", 0.25f);
  EXPECT_EQ("runner", Prefs::GetString("name", "x"));
  EXPECT_EQ(7, Prefs::GetInt("count", -1));
  EXPECT_EQ(0.25f, Prefs::GetFloat("volume", -1.0f));
  // Read as another type: the default.
  EXPECT_EQ(-1, Prefs::GetInt("name", -1));
  // An int is not widened: "count" holds 7, yet asking for a float gives the default, not 7.0.
  EXPECT_EQ(-1.0f, Prefs::GetFloat("count", -1.0f));
  EXPECT_EQ("x", Prefs::GetString("volume", "x"));
  EXPECT_EQ("dflt", Prefs::GetString("absent", "dflt"));
  // Setting another type replaces value and type.
  Prefs::SetInt("name", 3);
  EXPECT_EQ(3, Prefs::GetInt("name", -1));
  EXPECT_EQ("x", Prefs::GetString("name", "x"));

  EXPECT_TRUE(Prefs::HasKey("count"));
  Prefs::DeleteKey("count");
  // Deleting a key that was never set must do no harm; the later checks run on the same store.
  Prefs::DeleteKey("never-there");
  EXPECT_FALSE(Prefs::HasKey("count"));
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("name"));
  EXPECT_FALSE(Prefs::HasKey("volume"));
}

TEST_F(PrefsTest, OnlySaveReachesStorage) {
  Prefs::SetInt("a", 1);
  EXPECT_FALSE(AtomicFile::Exists(File()));
  Prefs::Reload();  // unsaved change dropped
  EXPECT_FALSE(Prefs::HasKey("a"));
  Prefs::SetInt("a", 2);
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(File(), Prefs::FilePath());
  // DeleteAll changes memory only. Without a Save the file still holds 2, which the following
  // Reload brings back.
  Prefs::DeleteAll();
  Prefs::Reload();
  EXPECT_EQ(2, Prefs::GetInt("a"));
}

TEST_F(PrefsTest, SurvivesAProcessRestartWithTypesIntact) {
  const std::string awkward = "quote \" backslash \\ newline \n unicode \xc3\xa9 nul-free";
  const std::string big(100000, 'Q');
  // The child inherits the data folder override, so both processes use the same prefs.json, while
  // the child's changes in memory stay invisible to the parent. Only the file can carry the values
  // across.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The writing process: a fresh load, a few values, Save, gone without running any destructor.
    Prefs::Reload();
    Prefs::SetString("awkward", awkward);
    Prefs::SetString("big", big);
    Prefs::SetString("empty", "");
    Prefs::SetInt("min", INT_MIN);
    Prefs::SetInt("max", INT_MAX);
    // 0.1 has no exact binary form, and the parent compares with ==, so the file must hold enough
    // digits to give back the very same float.
    Prefs::SetFloat("tenth", 0.1f);
    Prefs::SetFloat("whole", 3.0f);  // integral float must stay a float
    // Fixed notation with a few decimals would turn this into 0.
    Prefs::SetFloat("tiny", 1e-30f);
    ::_exit(Prefs::Save() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  // The child exits with 0 only if Save succeeded. Stopping here keeps a failed write from showing
  // up as a row of wrong values.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_FALSE(Prefs::HasKey("awkward"));  // this process loaded before the child wrote
  Prefs::Reload();
  EXPECT_EQ(awkward, Prefs::GetString("awkward"));
  EXPECT_EQ(big, Prefs::GetString("big"));
  EXPECT_TRUE(Prefs::HasKey("empty"));
  // An empty string is a stored value, distinct from a missing key, so the default "x" must not
  // appear.
  EXPECT_EQ("", Prefs::GetString("empty", "x"));
  EXPECT_EQ(INT_MIN, Prefs::GetInt("min"));
  EXPECT_EQ(INT_MAX, Prefs::GetInt("max"));
  EXPECT_EQ(0.1f, Prefs::GetFloat("tenth"));
  EXPECT_EQ(3.0f, Prefs::GetFloat("whole"));
  EXPECT_EQ(-5, Prefs::GetInt("whole", -5));
  EXPECT_EQ(1e-30f, Prefs::GetFloat("tiny"));
}

TEST_F(PrefsTest, UnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
  const std::string broken[] = {
      "{\"a\": 1",                 // cut short
      "",                          // empty
      "[1, 2]",                    // not an object
      "\xff\xfe{}",                // not UTF-8 JSON
  };
  for (const std::string& content : broken) {
    SCOPED_TRACE(content);
    // Clears the copy left by the previous round. Otherwise the new one would go to the ".1" name
    // and the check below would read old content.
    std::filesystem::remove(Aside());
    AtomicFile::Write(File(), content);
    LogCapture log;
    Prefs::Reload();
    // The first input breaks off after a complete "a": 1, and even that value must not be taken
    // over.
    EXPECT_FALSE(Prefs::HasKey("a"));
    EXPECT_EQ(1, log.CountOfType(LogType::Warning));
    EXPECT_EQ(1, log.Count("prefs.json.corrupt"));
    // The file is moved, not copied: its old place is free, and the kept copy matches the broken
    // input byte for byte.
    EXPECT_FALSE(AtomicFile::Exists(File()));
    EXPECT_EQ(content, AtomicFile::ReadText(Aside()).value_or("<missing>"));
  }
}

TEST_F(PrefsTest, SavingAfterCorruptionNeverOverwritesTheKeptCopies) {
  AtomicFile::Write(File(), std::string_view("first broken"));
  Prefs::Reload();
  Prefs::SetInt("fresh", 1);
  // Writes a new prefs.json in the place the broken file left, without touching the copy set
  // aside.
  ASSERT_TRUE(Prefs::Save());
  EXPECT_EQ(1, Prefs::GetInt("fresh"));
  // A second corruption goes to the next free name; the first copy stays.
  AtomicFile::Write(File(), std::string_view("second broken"));
  Prefs::Reload();
  EXPECT_EQ("first broken", AtomicFile::ReadText(Aside()).value());
  EXPECT_EQ("second broken", AtomicFile::ReadText(dir_ / "prefs.json.corrupt.1").value());
  EXPECT_FALSE(Prefs::HasKey("fresh"));
}

// One value the store cannot hold costs that key only: the backup and every other key stay.
TEST_F(PrefsTest, OddValueDropsOnlyItsKey) {
  // The numbers sit just outside what the store holds: 4294967296 is 2^32, -2147483649 is one
  // below INT_MIN, and 1e39 exceeds the largest float (about 3.4e38) though it fits a double.
  const struct {
    const char* name;
    const char* value;
  } cases[] = {
      {"bool", "true"},           {"null", "null"},          {"object", R"({"b": 1})"},
      {"list", "[1]"},            {"above int", "4294967296"}, {"below int", "-2147483649"},
      {"above float", "1e39"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(Aside());
    // Puts the odd value between two good ones, as in {"BeltRunner_BACKUP": "AAAA", "odd": true,
    // "n": 3}, so keys before and after it are both checked.
    AtomicFile::Write(File(), std::string(R"({"BeltRunner_BACKUP": "AAAA", "odd": )") + c.value + R"(, "n": 3})");
    LogCapture log;
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("odd"));
    EXPECT_EQ("AAAA", Prefs::GetString("BeltRunner_BACKUP"));
    EXPECT_EQ(3, Prefs::GetInt("n"));
    EXPECT_EQ(1, log.CountOfType(LogType::Warning));
    EXPECT_EQ(1, log.Count("\"odd\"")) << "the warning names the key";
    EXPECT_FALSE(AtomicFile::Exists(Aside())) << "the file is not corrupt";
  }
}

// A FIFO, a folder or a device where the file should be: never opened for reading (a FIFO would
// block for ever), never moved, never overwritten.
TEST_F(PrefsTest, SpecialFileInPlaceOfThePreferencesIsLeftAlone) {
  const struct {
    const char* name;
    void (*make)(const std::filesystem::path&);
  } cases[] = {
      {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(0, ::mkfifo(p.c_str(), 0644)); }},
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
      {"device", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Makes room for the next kind. For the symlink this removes the link itself, not the device
    // it points to.
    std::filesystem::remove_all(File());
    c.make(File());
    LogCapture log;
    Prefs::Reload();
    EXPECT_EQ(1, log.Count("not a regular file"));
    Prefs::SetInt("a", 1);
    EXPECT_FALSE(Prefs::Save());
    EXPECT_FALSE(AtomicFile::Exists(Aside()));
    // Exists is false for these special files, so a true result would mean Save had put a regular
    // file in their place.
    EXPECT_FALSE(AtomicFile::Exists(File())) << "still the special file";
  }
}

TEST_F(PrefsTest, ReadStringFromFileChangesNothing) {
  AtomicFile::Write(File(), std::string_view(R"({"k": "v", "odd": true})"));
  // The odd value under another key does not stop "k" from being read.
  EXPECT_EQ("v", Prefs::ReadStringFromFile(File(), "k").value_or("<none>"));
  std::string error;
  EXPECT_FALSE(Prefs::ReadStringFromFile(File(), "missing", &error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
  AtomicFile::Write(File(), std::string_view("{broken"));
  EXPECT_FALSE(Prefs::ReadStringFromFile(File(), "k", &error));
  EXPECT_EQ("{broken", AtomicFile::ReadText(File()).value_or("<moved>")) << "an unreadable file is not moved";
  EXPECT_FALSE(AtomicFile::Exists(Aside()));
}

TEST_F(PrefsTest, ValidFileWithOtherKeysLoads) {
  AtomicFile::Write(File(), std::string_view(R"({"s": "v", "i": -4, "f": 2.5, "u": 12})"));
  LogCapture log;
  Prefs::Reload();
  EXPECT_EQ(0, log.CountOfType(LogType::Warning));
  EXPECT_EQ("v", Prefs::GetString("s"));
  EXPECT_EQ(-4, Prefs::GetInt("i"));
  EXPECT_EQ(2.5f, Prefs::GetFloat("f"));
  EXPECT_EQ(12, Prefs::GetInt("u"));
  EXPECT_FALSE(AtomicFile::Exists(Aside()));
}

TEST_F(PrefsTest, ValuesWithNoJsonFormAreRefusedAndSaveStillWorks) {
  Prefs::SetFloat("k", 1.5f);
  Prefs::SetString("s", "ok");
  LogCapture log;
  // NaN and infinity have no JSON literal, and the byte 0xff cannot occur in UTF-8. Each of the
  // four refused calls warns once and leaves the earlier value standing.
  Prefs::SetFloat("k", std::nanf(""));
  Prefs::SetFloat("k", INFINITY);
  Prefs::SetString("s", "\xff\xfe bytes");
  Prefs::SetInt("\xc3", 1);  // truncated UTF-8 key
  EXPECT_EQ(4, log.CountOfType(LogType::Warning));
  EXPECT_EQ(1.5f, Prefs::GetFloat("k"));
  EXPECT_EQ("ok", Prefs::GetString("s"));
  EXPECT_FALSE(Prefs::HasKey("\xc3"));
  EXPECT_TRUE(Prefs::Save());
}

TEST_F(PrefsTest, FailedSaveIsReported) {
  Prefs::SetInt("a", 1);
  // With the folder gone, Save has nowhere to write.
  std::filesystem::remove_all(dir_.Path());
  LogCapture log;
  EXPECT_FALSE(Prefs::Save());
  EXPECT_EQ(1, log.CountOfType(LogType::Error));
  EXPECT_EQ(1, Prefs::GetInt("a"));  // the store itself is kept
}

// The store belongs to the data folder: another folder's values never show, nor get saved, in it.
TEST_F(PrefsTest, TheStoreFollowsTheDataFolder) {
  Prefs::SetString("who", "first");
  ASSERT_TRUE(Prefs::Save());
  TempDir other;
  // No Reload follows: changing the folder alone must make the store drop the first folder's
  // values.
  DataFolder::SetOverride(other.Path());
  EXPECT_FALSE(Prefs::HasKey("who")) << "the first folder's value shows in the second";
  Prefs::SetString("who", "second");
  ASSERT_TRUE(Prefs::Save());
  // Reading "first" after this shows that the second Save went to the other folder.
  DataFolder::SetOverride(dir_.Path());
  EXPECT_EQ(Prefs::GetString("who"), "first");
}

// Does without the fixture, whose SetUp would call Reload. Here GetInt alone has to bring the file
// in.
TEST(PrefsLazyLoad, FirstUseLoadsFromTheDataFolder) {
  TempDir dir;
  AtomicFile::Write(dir / "prefs.json", std::string_view(R"({"level": 12})"));
  DataFolder::SetOverride(dir.Path());
  EXPECT_EQ(12, Prefs::GetInt("level"));
  DataFolder::ClearOverride();
}

}  // namespace
}  // namespace engine
