// Save files as players' folders really hold them: odd values, values of a later version, the
// other form, damaged and special files. Each case keeps every bit of progress it can.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "save_fixture.h"

namespace savetest {
namespace {

using engine::LogType;
using vorn::SaveSystem;
using vorn::Vorn;

// The bytes of a save document given as JSON text, in the test's form. Written by hand, because
// the serializer refuses to write what these files hold.
std::string InForm(const std::string& jsonText, SerializeFormat format) {
  if (format == SerializeFormat::JSON) return jsonText;
  const auto cbor = nlohmann::json::to_cbor(nlohmann::json::parse(jsonText));
  return std::string(cbor.begin(), cbor.end());
}

struct SaveFileCase {
  const char* name;
  // The Save.dat content; {} stands for the other entries (Count 41 and Label "saved").
  std::string extraEntry;
  bool otherForm;       // the file is in the form the settings do not pick
  int count;            // Vorn.Test.Count after start-up
  bool flag;            // Vorn.Test.Flag after start-up (the default is true)
  const char* warning;  // a warning that names the problem
};

class SaveFileCases : public SaveTest {
 protected:
  std::string Document(const SaveFileCase& c) const {
    std::string doc = R"({"Vorn.Test.Count": {"int": 41}, "Vorn.Test.Label": {"string": "saved"})";
    if (!c.extraEntry.empty()) doc += ", " + c.extraEntry;
    return doc + "}";
  }
};

TEST_P(SaveFileCases, OneBadValueCostsOnlyThatValue) {
  const SaveFileCase cases[] = {
      {"wrong type", R"("Vorn.Test.Flag": {"int": 5})", false, 41, true,
       "Loading error: saved field \"Vorn.Test.Flag\": expected bool, found int; the field keeps its default"},
      {"class of a later version", R"("Vorn.Test.Flag": {"types": ["Vorn.Flow.RenamedState"]})", false, 41, true,
       "Reading error: the value of \"Vorn.Test.Flag\" cannot be restored and is skipped: unknown type name "
       "\"Vorn.Flow.RenamedState\""},
      {"record of a later version", R"("Vorn.Test.Flag": {"record": {"type": "Vorn.New.Thing", "fields": {}}})", false,
       41, true, "cannot be restored and is skipped: unknown record type \"Vorn.New.Thing\""},
      {"the other form", R"("Vorn.Test.Flag": {"bool": false})", true, 41, false, "form from now on"},
  };
  for (const SaveFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SerializeFormat fileForm =
        c.otherForm ? (Format() == SerializeFormat::JSON ? SerializeFormat::Binary : SerializeFormat::JSON) : Format();
    PutFileBytes(InForm(Document(c), fileForm));
    // Each case is a fresh start-up of its own application.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::testing::Test::RecordProperty("case", c.name);
      SaveSystem* save = Boot();
      auto* counter = Vorn::GetSystem<CounterSystem>();
      bool ok = save && counter && counter->count == c.count && counter->flag == c.flag &&
                counter->label.Get() == "saved" && counter->postLoads == 1 && !save->IsFirstRun() &&
                log.Count(c.warning) > 0;
      app.Pause(true);  // the start-up completed and the exit save keeps the progress
      ValueDict file = ReadFileDict();
      ok = ok && file.count("Vorn.Test.Count") && file.at("Vorn.Test.Count") == Value(c.count) &&
           engine::Serializer::DetectFormat(*engine::AtomicFile::ReadFile(FilePath())) == Format();
      if (!ok)
        for (const auto& e : log.Entries()) std::fprintf(stderr, "  log: %s\n", e.message.c_str());
      std::fflush(stderr);
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see the log above";
  }
}

// Unusable files: the backup is used where there is one; what cannot be read is kept aside
// before anything overwrites it; special files are never opened for reading nor replaced.
struct DamagedFileCase {
  const char* name;
  std::function<void(const std::filesystem::path&)> damage;
  bool withBackup;
  const char* warning;
  bool keptAside;      // Save.dat.corrupt holds the damaged bytes afterwards
  bool specialStays;   // the special file is still there after the exit save
};

TEST_P(SaveFileCases, DamagedOrSpecialFiles) {
  const DamagedFileCase cases[] = {
      {"garbage without backup",
       [](const std::filesystem::path& p) { engine::AtomicFile::Write(p, std::string_view("\x01garbage")); }, false,
       "Kept the unreadable save file as ", true, false},
      {"empty file without backup",
       [](const std::filesystem::path& p) { engine::AtomicFile::Write(p, std::string_view("")); }, false,
       "First run...", false, false},
      {"garbage with backup",
       [](const std::filesystem::path& p) { engine::AtomicFile::Write(p, std::string_view("\x01garbage")); }, true,
       "Reading save data from Keyshelf...", false, false},
      {"4 GiB file",
       [](const std::filesystem::path& p) {
         engine::AtomicFile::Write(p, std::string_view("{"));
         std::filesystem::resize_file(p, std::uintmax_t{4} << 30);  // sparse
       },
       true, "bytes exceed the limit of 67108864 bytes", false, false},
      {"FIFO", [](const std::filesystem::path& p) { ASSERT_EQ(0, ::mkfifo(p.c_str(), 0644)); }, true,
       "is a FIFO, not a regular file", false, true},
      {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }, true,
       "is a folder, not a regular file", false, true},
      {"device", [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); }, true,
       "is a device, not a regular file", false, true},
  };
  for (const DamagedFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    c.damage(FilePath());
    const std::string damagedBytes =
        c.keptAside ? engine::AtomicFile::ReadText(FilePath()).value_or("") : std::string();
    if (c.withBackup) {
      engine::AtomicFile::Write(dir_ / "prefs.json",
                                nlohmann::json({{BackupKey(), engine::Base64Encode(Encode(Stored()))}}).dump());
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      alarm(20);  // a blocking read would hang the test for ever otherwise
      SaveSystem* save = Boot();
      bool ok = save && log.Count(c.warning) > 0;
      if (c.withBackup) ok = ok && save->Get<int>("Vorn.Test.Count", 0) == 41 && !save->IsFirstRun();
      app.Pause(true);
      if (!ok)
        for (const auto& e : log.Entries()) std::fprintf(stderr, "  log: %s\n", e.message.c_str());
      std::fflush(stderr);
      _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the start-up or the exit save hung or crashed";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the log above";
    const std::filesystem::path aside = dir_ / "Save.dat.corrupt";
    EXPECT_EQ(std::filesystem::exists(aside), c.keptAside);
    if (c.keptAside) {
      EXPECT_EQ(engine::AtomicFile::ReadText(aside).value_or("<none>"), damagedBytes);
    }
    EXPECT_EQ(engine::AtomicFile::NonRegularKind(FilePath()).has_value(), c.specialStays);
    if (!c.specialStays) {
      EXPECT_TRUE(engine::AtomicFile::Exists(FilePath())) << "the exit save wrote the file";
    }
  }
}

// A return from the background that can read nothing keeps what is in memory, so the next save
// does not write an empty dictionary.
TEST_P(SaveTest, ResumeThatReadsNothingKeepsTheDataInMemory) {
  PutFile(Stored());
  SaveSystem* save = Boot();
  auto* counter = Vorn::GetSystem<CounterSystem>();
  save->Set("Vorn.Currency.Gold", 250.0);  // a key no field claims
  app.Pause(true);
  PutFileBytes("\x01 garbage");
  engine::Prefs::SetString(BackupKey(), "not base64!");
  log.Clear();
  app.Pause(false);
  EXPECT_TRUE(log.Contains(LogType::Warning, "Reading error: no save data could be read; keeping the save data in memory"));
  EXPECT_FALSE(save->IsFirstRun());
  EXPECT_EQ(counter->count, 41);
  app.Pause(true);
  ValueDict file = ReadFileDict();
  EXPECT_EQ(file.at("Vorn.Test.Count"), Value(41));
  EXPECT_EQ(file.at("Vorn.Currency.Gold"), Value(250.0));
}

// Data too large to read back is never written: the old file and backup stay.
TEST_P(SaveTest, SaveAboveTheReadLimitIsRefusedAndTheOldFileKept) {
  PutFile(Stored());
  SaveSystem* save = Boot();
  save->Write();
  const auto fileBefore = engine::AtomicFile::ReadFile(FilePath());
  const std::string backupBefore = engine::Prefs::GetString(BackupKey());
  // Line breaks double in JSON text; the binary form needs the full size.
  const std::size_t length = Format() == SerializeFormat::JSON ? engine::Serializer::kMaxInputBytes / 2 + 16
                                                               : engine::Serializer::kMaxInputBytes + 16;
  save->Set("Vorn.Test.Big", std::string(length, '\n'));
  log.Clear();
  EXPECT_FALSE(save->Write());
  EXPECT_TRUE(LoggedStartingWith(LogType::Error, "Serializing error: "));
  EXPECT_EQ(log.Count("would exceed the limit of 67108864 bytes"), 1);
  EXPECT_EQ(engine::AtomicFile::ReadFile(FilePath()), fileBefore);
  EXPECT_EQ(engine::Prefs::GetString(BackupKey()), backupBefore);
}

TEST_P(SaveTest, SaveThatReachesNoStorageIsReported) {
  SaveSystem* save = Boot();
  app.Pause(true);
  EXPECT_TRUE(save->LastSaveStored());
  app.Pause(false);
  std::filesystem::remove_all(dir_);  // neither the file nor the preferences can be written
  app.Pause(true);
  EXPECT_FALSE(save->LastSaveStored());
  EXPECT_TRUE(log.Contains(LogType::Error, "Nothing could be saved: neither the save file nor its backup was written."));
}

INSTANTIATE_TEST_SUITE_P(Forms, SaveFileCases, ::testing::Values(SerializeFormat::JSON, SerializeFormat::Binary),
                         FormatParamName);

}  // namespace
}  // namespace savetest
