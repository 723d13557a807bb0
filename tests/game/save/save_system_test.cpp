// The save dictionary, its file and its backup: reading, writing, the triggers and the failure rules,
// in both serialised forms.
#include <gtest/gtest.h>

#include "engine/time/time.h"
#include "save_fixture.h"

namespace savetest {
namespace {

using engine::LogType;
using vorn::SaveSystem;
using vorn::Vorn;

// The tests plant files or a backup, start the application in one of the two forms, drive it with
// pauses, frames or direct calls, and compare memory, log and storage. A dictionary stands between
// the services' fields and the storage: a pause collects the fields into it and writes it to file
// and backup, and a return reads storage again and sets the fields from it. Direct Read and Write
// calls work on the dictionary, so tests that use them look at it through Get and Set.
TEST_P(SaveTest, FirstRunKeepsDefaultsAndFirstPauseWritesFileAndBackup) {
  SaveSystem* save = Boot();
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(log.Contains(LogType::Log, "First run..."));
  EXPECT_TRUE(save->IsFirstRun());

  auto* counter = Vorn::GetSystem<CounterSystem>();
  EXPECT_EQ(counter->count, 7);
  EXPECT_EQ(counter->label.Get(), "fresh");
  EXPECT_EQ(counter->postLoads, 0) << "no PostLoad on a first run";
  // Starting up writes nothing; until the first pause the defaults exist in memory only.
  EXPECT_FALSE(SaveSystem::HasSave());
  // The storage is read once at start-up: services that record their defaults into the still
  // empty dictionary of a first run do not read it again.
  EXPECT_EQ(log.Count("First run..."), 1);

  app.Pause(true);
  EXPECT_TRUE(log.Contains(LogType::Log, "Saving data to local..."));
  ASSERT_TRUE(SaveSystem::HasSave());
  ASSERT_TRUE(SaveSystem::HasBackup());
  ValueDict file = ReadFileDict();
  EXPECT_EQ(file.at("Vorn.Test.Count"), Value(7));
  EXPECT_EQ(file.at("Vorn.Test.Flag"), Value(true));
  EXPECT_EQ(file.at("Vorn.Test.Amount"), Value(1.5));
  EXPECT_EQ(file.at("Vorn.Test.Label"), Value("fresh"));
  // The backup is the Base64 of exactly the file's bytes, and it reached the preferences file.
  EXPECT_EQ(engine::Prefs::GetString(BackupKey()), engine::Base64Encode(*engine::AtomicFile::ReadFile(FilePath())));
  engine::Prefs::Reload();
  EXPECT_TRUE(SaveSystem::HasBackup());
}

TEST_P(SaveTest, LoadsFromFileWithTypesAndRunsPostLoad) {
  PutFile(Stored());
  SaveSystem* save = Boot();
  EXPECT_TRUE(log.Contains(LogType::Log, "Loading from local..."));
  EXPECT_FALSE(log.Contains("First run..."));
  EXPECT_FALSE(save->IsFirstRun());
  auto* counter = Vorn::GetSystem<CounterSystem>();
  EXPECT_EQ(counter->count, 41);
  // SetDefaults makes the flag true, so false here shows that the stored value replaced the
  // default.
  EXPECT_FALSE(counter->flag);
  EXPECT_DOUBLE_EQ(counter->amount, 2.25);
  EXPECT_EQ(counter->label.Get(), "saved");
  EXPECT_EQ(counter->postLoads, 1);
}

TEST_P(SaveTest, SaveSystemAskedForFirstBringsUpAppSystemAndLoads) {
  // PutFile writes in the test's form, so a Binary run would plant a file that does not match the
  // JSON setting.
  if (Format() != SerializeFormat::JSON) GTEST_SKIP() << "AppSystem made on demand has the default form, JSON";
  PutFile(Stored());
  // No AppSystem yet: reading needs the configured form, which brings AppSystem up on the spot,
  // and its own defaults make it read the storage (nested) before its settings silence the log.
  SaveSystem* save = Vorn::GetSystem<SaveSystem>();
  ASSERT_NE(save, nullptr);
  EXPECT_TRUE(Vorn::IsRegistered<vorn::AppSystem>());
  EXPECT_EQ(log.Count("Loading from local..."), 1);
  EXPECT_FALSE(save->IsFirstRun());
  EXPECT_EQ(save->Get<int>("Vorn.Test.Count", 0), 41);
}

// The file is unusable in different ways; the backup restores the values every time.
struct BrokenFileCase {
  const char* name;
  enum { Missing, Truncated, Garbage, EmptyDict } kind;
  // False for a file that is absent or holds no entries: neither is a failed read, though both
  // lead to the backup.
  bool readingError;  // "Reading error: " is logged
};

class SaveBackupTest : public SaveTest {
 protected:
  // Puts one kind of unusable file in place. Missing writes nothing, so it relies on the caller
  // having no file there.
  void Break(const BrokenFileCase& c) {
    switch (c.kind) {
      case BrokenFileCase::Missing: break;
      case BrokenFileCase::Truncated: {
        auto bytes = Encode(Stored());
        // Half of a valid encoding starts correctly and breaks off in the middle, so the parser
        // fails at the end of the input and not at its first byte.
        PutFileBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size() / 2));
        break;
      }
      // The first byte, 0x01, cannot begin JSON text, and in CBOR it is the number 1 and not a
      // map, so the content is unreadable in both forms.
      case BrokenFileCase::Garbage: PutFileBytes("\x01\xff garbage \x7f not a save"); break;
      // Parses without an error but has no entries, which the reader treats as no data.
      case BrokenFileCase::EmptyDict: PutFile({}); break;
    }
  }
};

TEST_P(SaveBackupTest, UnusableFileFallsBackToBackup) {
  const BrokenFileCase cases[] = {
      {"missing", BrokenFileCase::Missing, false},
      {"truncated", BrokenFileCase::Truncated, true},
      {"garbage", BrokenFileCase::Garbage, true},
      {"empty dictionary", BrokenFileCase::EmptyDict, false},
  };
  SaveSystem* save = Boot();  // the start-up read is this same Read; each case runs it again
  for (const BrokenFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes away what the previous case left, which Missing needs because Break does nothing for
    // it.
    std::filesystem::remove(FilePath());
    Break(c);
    PutBackup(Stored());
    // Cleared after the setup, so the checks below see only the messages of this one Read.
    log.Clear();
    save->Read();
    EXPECT_TRUE(log.Contains(LogType::Warning, "Reading save data from Keyshelf..."));
    // Works in both directions: truncated and garbage need at least one reading error, missing and
    // empty must have none.
    EXPECT_EQ(log.Count("Reading error: ") > 0, c.readingError);
    EXPECT_FALSE(log.Contains("First run..."));
    EXPECT_EQ(save->Get<int>("Vorn.Test.Count", 0), 41);
    EXPECT_EQ(save->Get<std::string>("Vorn.Test.Label", ""), "saved");
  }
}

// The file is broken before Boot, so the start-up read itself meets it. With no backup to turn to,
// the error is reported and the application still starts, as a first run.
TEST_P(SaveBackupTest, BrokenFileAndNoBackupIsFirstRun) {
  Break({"garbage", BrokenFileCase::Garbage, true});
  SaveSystem* save = Boot();
  EXPECT_TRUE(LoggedStartingWith(LogType::Warning, "Reading error: "));
  EXPECT_TRUE(log.Contains(LogType::Log, "First run..."));
  EXPECT_TRUE(save->IsFirstRun());
}

TEST_P(SaveTest, UndecodableBackupIsWarnedAndFirstRun) {
  SaveSystem* save = Boot();
  // The first text fails in the Base64 step, because a space and an exclamation mark are outside
  // its alphabet. The second passes that step and fails in the parser. Both stages must end in the
  // same warning.
  for (const char* backup : {"not base64!", "Z2FyYmFnZQ=="}) {  // the second decodes to "garbage"
    SCOPED_TRACE(backup);
    engine::Prefs::SetString(BackupKey(), backup);
    log.Clear();
    save->Read();
    EXPECT_TRUE(LoggedStartingWith(LogType::Warning, "Backup reading error: "));
    EXPECT_FALSE(log.Contains("Reading save data from Keyshelf..."));
    EXPECT_TRUE(log.Contains(LogType::Log, "First run..."));
    EXPECT_TRUE(save->IsFirstRun());
  }
}

// The dictionary is kept whole and not rebuilt from the fields. Vorn.Old.Removed belongs to no
// field, yet its 5 goes from the file into memory and back to the file, while count is loaded as
// 3, changed to 4 and written as 4.
TEST_P(SaveTest, UnclaimedKeySurvivesAndMissingKeyKeepsItsDefault) {
  ValueDict stored = {{"Vorn.Old.Removed", Value(5)}, {"Vorn.Test.Count", Value(3)}};
  PutFile(stored);
  SaveSystem* save = Boot();
  auto* counter = Vorn::GetSystem<CounterSystem>();
  EXPECT_EQ(counter->count, 3);
  EXPECT_EQ(counter->label.Get(), "fresh") << "a key the file lacks keeps the default";
  EXPECT_EQ(save->Get<std::string>("Vorn.Test.Label", "?"), "fresh") << "and the default is recorded";
  counter->count = 4;
  app.Pause(true);
  ValueDict file = ReadFileDict();
  EXPECT_EQ(file.at("Vorn.Old.Removed"), Value(5));
  EXPECT_EQ(file.at("Vorn.Test.Count"), Value(4));
  EXPECT_EQ(file.at("Vorn.Test.Label"), Value("fresh"));
}

TEST_P(SaveTest, PauseWritesAndResumeReadsBackAndRunsPostLoad) {
  PutFile(Stored());
  SaveSystem* save = Boot();
  auto* counter = Vorn::GetSystem<CounterSystem>();
  ASSERT_EQ(counter->postLoads, 1);

  counter->count = 100;
  app.Pause(true);
  // One pause runs PreSave once, and the 100 set on the field must be in the file when Pause
  // returns.
  EXPECT_EQ(counter->preSaves, 1);
  EXPECT_EQ(ReadFileDict().at("Vorn.Test.Count"), Value(100));

  // While in the background the file changes (another copy of the data); the return loads it.
  ValueDict changed = Stored();
  changed["Vorn.Test.Count"] = Value(55);
  PutFile(changed);
  // A value found neither in the file nor in the last save, so the 55 below can come only from the
  // read at the return.
  counter->count = -1;
  app.Pause(false);
  EXPECT_EQ(counter->count, 55);
  EXPECT_EQ(counter->postLoads, 2);
  // One read at start-up and one at the return.
  EXPECT_EQ(log.Count("Loading from local..."), 2);
  EXPECT_TRUE(save->IsPeriodicSaveRunning());
}

// The pause writes a file, so the return does find data, but PostLoad must still not run because
// this run began without a save.
TEST_P(SaveTest, FirstRunStaysFirstRunAfterResume) {
  Boot();
  auto* counter = Vorn::GetSystem<CounterSystem>();
  app.Pause(true);
  app.Pause(false);
  EXPECT_EQ(counter->postLoads, 0) << "loads are skipped for the whole first run";
}

TEST_P(SaveTest, TwoPausesWriteTwiceAndTheTimerRestartsAtEachReturn) {
  SaveSystem* save = Boot();
  app.SetFrameDelta(0.25);
  // A frame of 0.25 s gives 4 frames a second, so 4 * 60 = 240 frames make 60 s.
  app.RunFrames(4 * 60);  // 60 s of the first 90
  app.Pause(true);
  app.Pause(false);
  app.Pause(true);
  app.Pause(false);
  // One save for each pause; the 60 s before them were too short for a periodic one.
  EXPECT_EQ(log.Count("Saving data to local..."), 2);
  log.Clear();
  app.RunFrames(4 * 60);  // 60 s after the return: the old timer would have fired at 90 s
  EXPECT_EQ(log.Count("Saving data to local..."), 0);
  app.RunFrames(4 * 31);  // past 90 s after the return
  // 60 + 31 = 91 s have passed since the last return, just over the 90 s interval, so there is one
  // save and not yet a second.
  EXPECT_EQ(log.Count("Saving data to local..."), 1);
  EXPECT_TRUE(save->IsPeriodicSaveRunning());
}

TEST_P(SaveTest, PeriodicSaveFollowsScaledGameTime) {
  Boot();
  auto* counter = Vorn::GetSystem<CounterSystem>();
  counter->count = 9;
  app.SetFrameDelta(0.25);
  engine::Time::SetTimeScale(0.5f);
  // 400 frames of 0.25 s at scale 0.5 make 50 s of game time. A timer on real time would have
  // saved at 90 s, so the absence of a file shows which clock counts.
  app.RunFrames(4 * 100);  // 100 s of real time, 50 s of game time
  EXPECT_FALSE(SaveSystem::HasSave());
  engine::Time::SetTimeScale(1.0f);
  // 41 s more at full scale bring the game time to 50 + 41 = 91 s, just past the 90 s interval.
  app.RunFrames(4 * 41);
  ASSERT_TRUE(SaveSystem::HasSave());
  EXPECT_EQ(ReadFileDict().at("Vorn.Test.Count"), Value(9)) << "the periodic save collects the fields first";
  engine::Prefs::Reload();
  EXPECT_TRUE(SaveSystem::HasBackup()) << "and flushes the preferences";
}

TEST_P(SaveTest, FailedFileWriteStillWritesTheBackup) {
  // The save path is now a folder, so the file write must fail, while the backup goes through the
  // preferences and does not need that path.
  std::filesystem::create_directories(FilePath());  // a folder in the way of the file
  SaveSystem* save = Boot();
  save->Set("Vorn.Test.Count", 12);
  save->Write();
  EXPECT_TRUE(LoggedStartingWith(LogType::Warning, "Writing error: "));
  EXPECT_FALSE(log.Contains("Saving data to local..."));
  // The 12 came in through Set and not through the field, whose default is 7; Write stores it as
  // it stands in the dictionary.
  EXPECT_EQ(ReadBackupDict().at("Vorn.Test.Count"), Value(12));
}

TEST_P(SaveTest, SerialisationErrorWritesNothing) {
  SaveSystem* save = Boot();
  save->Set("Vorn.Test.Count", 1);
  save->Write();
  const auto fileBefore = engine::AtomicFile::ReadFile(FilePath());
  const std::string backupBefore = engine::Prefs::GetString(BackupKey());
  // The bytes 0xFF and 0xFE occur in no valid UTF-8 text, so this label cannot be serialised in
  // either form.
  save->Set("Vorn.Test.Label", std::string("\xff\xfe not UTF-8"));
  log.Clear();
  save->Write();
  EXPECT_TRUE(LoggedStartingWith(LogType::Error, "Serializing error: "));
  EXPECT_FALSE(log.Contains("Saving data to local..."));
  // A value that cannot be encoded must stop the save before either store is touched. Otherwise
  // file and backup could end up holding different states.
  EXPECT_EQ(engine::AtomicFile::ReadFile(FilePath()), fileBefore);
  EXPECT_EQ(engine::Prefs::GetString(BackupKey()), backupBefore);
}

TEST_P(SaveTest, SetAndGetRules) {
  SaveSystem* save = Boot();
  save->Set("Vorn.Test.Count", 3);
  save->Set("", 4);
  EXPECT_TRUE(log.Contains(LogType::Warning, "Key is null or empty"));
  // An absent value can come as a null pointer, an empty optional or a null C string. Each is
  // warned about and dropped, so the warning count goes 1, 2, 3 while the keys keep 3 and "text".
  const int* none = nullptr;
  save->Set("Vorn.Test.Count", none);
  EXPECT_TRUE(log.Contains(LogType::Warning, "Value is null"));
  save->Set("Vorn.Test.Count", std::optional<int>());
  EXPECT_EQ(log.Count("Value is null"), 2);
  EXPECT_EQ(save->Get<int>("Vorn.Test.Count", 0), 3) << "the key keeps its value";
  save->Set("Vorn.Test.Label", "text");
  const char* noText = nullptr;
  save->Set("Vorn.Test.Label", noText);
  EXPECT_EQ(log.Count("Value is null"), 3) << "an absent C string is an absent value";
  EXPECT_EQ(save->Get<std::string>("Vorn.Test.Label", ""), "text");
  const int four = 4;
  // A pointer that is not null stands for the value it points to, so the key now holds 4.
  save->Set("Vorn.Test.Count", &four);
  EXPECT_EQ(save->Get<int>("Vorn.Test.Count", 0), 4);

  EXPECT_EQ(save->Get<int>("", 9), 9);
  EXPECT_TRUE(log.Contains(LogType::Warning, "Key is null or empty. Returning default value for requested type."));
  EXPECT_EQ(save->Get<double>("Vorn.Currency.Gold", 0.0), 0.0) << "an absent key gives the default";
  // The default covers absent and empty keys only. Here the key exists and holds the int 4, which
  // is not converted to a bool; asking for the wrong type throws.
  EXPECT_THROW(save->Get<bool>("Vorn.Test.Count", false), engine::SerializeError);
  save->SetDefault("Vorn.Test.Count", 99);
  EXPECT_EQ(save->Get<int>("Vorn.Test.Count", 0), 4) << "SetDefault never overwrites";
}

TEST_P(SaveTest, AbsentObjectsAreWarnedWithTheirClassName) {
  SaveSystem* save = Boot();
  const std::string name = vorn::FullTypeName<CounterSystem>();
  // The messages for defaults and for saving carry the class name in upper case, the one for
  // loading carries it unchanged, so the test needs both spellings.
  std::string upper = name;
  // The cast comes first because toupper is undefined for negative values, which a plain char can
  // have.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The type is named explicitly because it cannot be deduced from nullptr, and the message takes
  // the class name from it.
  save->SaveDefaults<CounterSystem>(nullptr);
  save->Load<CounterSystem>(nullptr);
  save->Save<CounterSystem>(nullptr);
  EXPECT_TRUE(log.Contains(LogType::Warning, "Saving defaults error: " + upper + " is null."));
  EXPECT_TRUE(log.Contains(LogType::Warning, "Loading error: " + name + " is null."));
  EXPECT_TRUE(log.Contains(LogType::Warning, "Saving error: " + upper + " is null."));
}

TEST_P(SaveTest, LoadWithNothingReadTriesTheDiskThenGivesUp) {
  PutFile({});
  SaveSystem* save = Boot();  // an empty dictionary in the file, no backup: a first run
  ASSERT_TRUE(save->IsFirstRun());
  // Not a first run but nothing in memory: the load reads the disk, then reports the empty data.
  vorn::SaveSystem other;
  // A counter of the test's own, passed to Load directly, so its PostLoad count shows what this
  // one call did.
  CounterSystem local;
  log.Clear();
  other.Load(&local);
  EXPECT_TRUE(log.Contains(LogType::Warning, "Loading error: Save data is null, trying to read from disk."));
  // That read found nothing either (a first run of that instance), so the load stops.
  EXPECT_TRUE(log.Contains(LogType::Warning, "Loading error: Save data is empty, nothing to load."));
  EXPECT_TRUE(other.IsFirstRun());
  // Load gives up before the hook, so PostLoad does not run without loaded data.
  EXPECT_EQ(local.postLoads, 0);
}

TEST_P(SaveTest, DeleteSaveAndDeleteBackup) {
  PutFile(Stored());
  // Both stores are filled so that deleting the file can be shown to leave the backup usable.
  PutBackup(Stored());
  SaveSystem* save = Boot();
  const std::string path = SaveSystem::SaveFullPath();
  EXPECT_EQ(path, (dir_ / "Save.dat").string());

  SaveSystem::DeleteSave();
  EXPECT_TRUE(log.Contains(LogType::Warning, "Save deleted successfully: " + path));
  EXPECT_FALSE(SaveSystem::HasSave());
  EXPECT_EQ(save->Get<int>("Vorn.Test.Count", 0), 41) << "memory is untouched";
  log.Clear();
  SaveSystem::DeleteSave();  // nothing there: silent
  // Checks that there is no entry of any type, so deleting an absent file may not log even a plain
  // message.
  EXPECT_TRUE(log.Entries().empty());

  save->Read();  // the file is gone: the backup restores the data
  EXPECT_TRUE(log.Contains(LogType::Warning, "Reading save data from Keyshelf..."));
  EXPECT_EQ(save->Get<int>("Vorn.Test.Count", 0), 41);

  SaveSystem::DeleteBackup();
  EXPECT_TRUE(log.Contains(LogType::Warning, "Backup deleted successfully: Keyshelf key =  " + BackupKey()));
  // Reads the preferences from their file again; a deletion made only in memory would let the
  // backup reappear here.
  engine::Prefs::Reload();
  EXPECT_FALSE(SaveSystem::HasBackup()) << "the deletion is flushed";
}

TEST_P(SaveTest, RecordsTypeStacksAndListsRoundTrip) {
  struct Scores {
    double FinalScore = 0, BestScore = 0;
  };
  // The registration has to come before the Set and Get calls that use Scores. It ties the type to
  // a record name and gives two functions: one turns an object into named fields, the other builds
  // an object from them. Both must use the same field names, or a value would not survive the
  // round trip.
  engine::RecordRegistry::Register<Scores>(
      "Vorn.Test.Scores",
      [](const Scores& s) { return ValueDict{{"FinalScore", Value(s.FinalScore)}, {"BestScore", Value(s.BestScore)}}; },
      [](const ValueDict& f) {
        return Scores{engine::GetField<double>(f, "FinalScore"), engine::GetField<double>(f, "BestScore")};
      });
  struct StateA {};
  engine::TypeStack history;
  // A type is stored by its registered name, so it has to be registered before it can go into a
  // saved stack.
  history.Push(engine::TypeRegistry::Register<StateA>("Vorn.Test.StateA"));
  SaveSystem* save = Boot();
  save->Set("Vorn.Test.Scores", Scores{4.5, 10.0});
  save->Set("Vorn.Test.History", history);
  save->Set("Vorn.Test.Levels", std::vector<int>{1, 2, 3});
  save->Write();
  // Emptied in memory after the write, so the list {1, 2, 3} found below must have come from
  // storage.
  save->Set("Vorn.Test.Levels", std::vector<int>{});
  save->Read();
  EXPECT_EQ(save->Get<Scores>("Vorn.Test.Scores", {}).BestScore, 10.0);
  EXPECT_EQ(save->Get<engine::TypeStack>("Vorn.Test.History", {}), history);
  EXPECT_EQ(save->Get<std::vector<int>>("Vorn.Test.Levels", {}), (std::vector<int>{1, 2, 3}));
}

// Parameterised tests run only once instantiated; this line makes each SaveTest case run in JSON
// and in Binary.
INSTANTIATE_TEST_SUITE_P(Forms, SaveTest, ::testing::Values(SerializeFormat::JSON, SerializeFormat::Binary),
                         FormatParamName);
// SaveBackupTest needs its own line: deriving from SaveTest shares the helpers but neither the
// instantiation nor the tests, so the SaveTest cases are not repeated here.
INSTANTIATE_TEST_SUITE_P(Forms, SaveBackupTest, ::testing::Values(SerializeFormat::JSON, SerializeFormat::Binary),
                         FormatParamName);

}  // namespace
}  // namespace savetest
