// Saving and loading the game's whole dictionary: SaveAll + Write (collect every saved field, encode,
// replace Save.dat atomically, Base64 backup) and Read + LoadAll (read the file, decode, load every
// field), in both serialised forms. The fields are those of the game's save table.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/io/data_folder.h"
#include "engine/log/log.h"
#include "engine/serialize/serializer.h"
#include "engine/serialize/type_id.h"
#include "game/framework/app/app_system.h"
#include "game/framework/services/vorn.h"
#include "game/save/save_system.h"
#include "bench/paired_timing.h"

namespace vorn {
// Times the save system over small services that declare saved fields under string keys. One World
// is built on first use and shared by the three benchmarks, so field values, save format and files
// left by one are there for the next. SaveAll is reached through the SaveSystemAccess forwarder.
// SaveAllAndWrite pairs a full save with a bare POSIX write, ReadAndLoadAll writes a file once and
// then reads it repeatedly, and SaveAllOnly leaves storage out.
struct SaveSystemAccess {
  static void SaveAll(SaveSystem& s) { s.SaveAll(); }
};
}  // namespace vorn

namespace {

using vorn::SavedAs;

struct SavedScores {
  double FinalScore = 0, BestScore = 0;
};
// Empty types that exist only to have a registered type id.
struct InitialState {};
struct GameWonState {};

class BenchGameStateSystem : public vorn::BaseSystem<BenchGameStateSystem> {
 public:
  SavedAs<int> gamesStarted{this, "Vorn.Game.GamesStarted", 0};
  SavedAs<int> gamesWon{this, "Vorn.Game.GamesWon", 0};
  SavedAs<int> gamesFailed{this, "Vorn.Game.GamesFailed", 0};
  SavedAs<bool> isNewUser{this, "Vorn.Game.IsNewUser", true};
  SavedAs<engine::TypeStack> gameStateHistory{this, "Vorn.Game.History"};
  // Changes a value on each call but clears the history before the push, so the stack stays at one
  // entry. Without the clear the saved data would grow with the number of iterations.
  void PreSave() override {
    gamesStarted++;
    gameStateHistory->Clear();
    gameStateHistory->Push(engine::TypeRegistry::Get<GameWonState>());
  }
};
class BenchLevelSystem : public vorn::BaseSystem<BenchLevelSystem> {
 public:
  SavedAs<int> currentLevelNumber{this, "Vorn.Level.CurrentLevelNumber", 1};
  SavedAs<int> highestLevelNumber{this, "Vorn.Level.HighestLevelNumber", 1};
};
class BenchMusicSystem : public vorn::BaseSystem<BenchMusicSystem> {
 public:
  SavedAs<bool> isMusicEnabled{this, "Vorn.Music.IsMusicEnabled", true};
};
class BenchSoundSystem : public vorn::BaseSystem<BenchSoundSystem> {
 public:
  SavedAs<bool> isSoundEnabled{this, "Vorn.Sound.IsSoundEnabled", true};
};
class BenchVibrationSystem : public vorn::BaseSystem<BenchVibrationSystem> {
 public:
  SavedAs<bool> isVibrationEnabled{this, "Vorn.Vibration.IsVibrationEnabled", false};
};
class BenchScoreSystem : public vorn::BaseSystem<BenchScoreSystem> {
 public:
  SavedAs<SavedScores> savedScores{this, "Vorn.Score.Scores"};
};
// Services with no saved fields still take part in every SaveAll and LoadAll.
template <int N>
class BenchPlainSystem : public vorn::BaseSystem<BenchPlainSystem<N>> {};

struct World {
  std::filesystem::path dir;
  std::unique_ptr<engine::Application> app;
  std::shared_ptr<vorn::AppSettings> settings;
  // Not owned: it points at the service that Vorn::GetSystem returns.
  vorn::SaveSystem* save = nullptr;

  World() {
    // The process id keeps two runs at the same time from sharing a folder, which the destructor
    // of either would delete.
    dir = std::filesystem::temp_directory_path() / ("beltrunner_save_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Set before the application and the save system exist; SaveAllAndWrite later looks for
    // Save.dat in this folder.
    engine::DataFolder::SetOverride(dir);
    engine::EngineLog::SetStderrEnabled(false);
    // The record and type registrations come before the services, because BenchScoreSystem holds a
    // SavedScores and BenchGameStateSystem pushes the id of GameWonState.
    engine::RecordRegistry::Register<SavedScores>(
        "Vorn.Score.SavedScores",
        [](const SavedScores& s) {
          return engine::ValueDict{{"FinalScore", engine::Value(s.FinalScore)},
                                   {"BestScore", engine::Value(s.BestScore)}};
        },
        [](const engine::ValueDict& f) {
          return SavedScores{engine::GetField<double>(f, "FinalScore"), engine::GetField<double>(f, "BestScore")};
        });
    engine::TypeRegistry::Register<InitialState>("Vorn.Flow.GameInitialState");
    engine::TypeRegistry::Register<GameWonState>("Vorn.Flow.GameWonState");
    app = std::make_unique<engine::Application>();
    // World keeps its own pointer to the settings given to AppSystem, so a benchmark can switch
    // the save format without rebuilding the application.
    settings = std::make_shared<vorn::AppSettings>(vorn::AppQuality::High, engine::SerializeFormat::JSON,
                                                   engine::LogType::Log);
    engine::SceneObject::Create("AppSystem")->AddComponent<vorn::AppSystem>(settings);
    save = vorn::Vorn::GetSystem<vorn::SaveSystem>();
    // The result is dropped here and in the similar calls below: they are made so that the service
    // exists and its fields join the save.
    vorn::Vorn::GetSystem<BenchGameStateSystem>();
    // 7 differs from the field's default of 1, so a load that fell back to the default fails the
    // check in ReadAndLoadAll.
    vorn::Vorn::GetSystem<BenchLevelSystem>()->currentLevelNumber = 7;
    vorn::Vorn::GetSystem<BenchMusicSystem>();
    vorn::Vorn::GetSystem<BenchSoundSystem>();
    vorn::Vorn::GetSystem<BenchVibrationSystem>();
    vorn::Vorn::GetSystem<BenchScoreSystem>()->savedScores = SavedScores{120.5, 300.25};
    // Each number makes a distinct type, hence four separate services.
    vorn::Vorn::GetSystem<BenchPlainSystem<1>>();
    vorn::Vorn::GetSystem<BenchPlainSystem<2>>();
    vorn::Vorn::GetSystem<BenchPlainSystem<3>>();
    vorn::Vorn::GetSystem<BenchPlainSystem<4>>();
    // These two entries go straight into the save data, with no SavedAs field behind them.
    save->Set("Vorn.Currency.Coin", 1250.0);
    save->Set("Vorn.Currency.Gem", 35.0);
  }
  ~World() { std::filesystem::remove_all(dir); }
};

World& TheWorld() {
  // Built on the first call and kept until the program exits, so the folder outlasts each single
  // benchmark.
  static World world;
  return world;
}

// The floor: the same dictionary serialised and written to a file of its own with the same
// durability (temporary file, fsync, rename, fsync of the folder), in bare POSIX calls.
void RawSerialiseAndWrite(const engine::ValueDict& dict, engine::SerializeFormat format, const std::filesystem::path& dir) {
  const std::vector<uint8_t> bytes = engine::Serializer::Write(dict, format);
  // The temporary file sits in the target's folder because a rename can replace a file atomically
  // only within one file system.
  const std::string tmp = (dir / ".Raw.dat.tmp").string();
  const std::string target = (dir / "Raw.dat").string();
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  size_t done = 0;
  // A write may take only part of the buffer, so the next one resumes at done: if 600 of 1000
  // bytes were taken, it offers the last 400.
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::fsync(fd);
  ::close(fd);
  ::rename(tmp.c_str(), target.c_str());
  // The new name belongs to the folder's own data, which syncing the file does not cover.
  const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

void SaveAllAndWrite(benchmark::State& state) {
  World& w = TheWorld();
  const auto format = static_cast<engine::SerializeFormat>(state.range(0));
  w.settings->SetSaveFormat(format);
  vorn::SaveSystemAccess::SaveAll(*w.save);
  // A copy taken once, after a SaveAll has filled the data, so the floor writes the same
  // dictionary each time while PreSave goes on changing the live one.
  const engine::ValueDict dict = *w.save->GetSaveData();
  bench::PairedTiming timing;
  for (auto _ : state) {
    timing.Run(
        [&] {
          vorn::SaveSystemAccess::SaveAll(*w.save);
          w.save->Write();
        },
        [&] { RawSerialiseAndWrite(dict, format, w.dir); });
  }
  timing.Report(state, 1);
  state.counters["keys"] = static_cast<double>(w.save->GetSaveData()->size());
  // Read after the loop, when Write has left a file in the current format.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(w.dir / "Save.dat"));
  state.SetLabel(std::string(engine::FormatName(w.settings->SaveFormat())));
}

void ReadAndLoadAll(benchmark::State& state) {
  World& w = TheWorld();
  w.settings->SetSaveFormat(static_cast<engine::SerializeFormat>(state.range(0)));
  // Writes a file in the chosen format first, since one left by an earlier run may be in the
  // other.
  vorn::SaveSystemAccess::SaveAll(*w.save);
  w.save->Write();
  for (auto _ : state) {
    w.save->Read();
    w.save->LoadAll();
  }
  if (vorn::Vorn::GetSystem<BenchLevelSystem>()->currentLevelNumber != 7) state.SkipWithError("values did not load");
  state.SetLabel(std::string(engine::FormatName(w.settings->SaveFormat())));
}

// SaveAll alone: collecting the fields into the dictionary, no storage.
void SaveAllOnly(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) vorn::SaveSystemAccess::SaveAll(*w.save);
}

// Benchmark arguments are integers, so the format is passed as a number and cast back inside each
// benchmark.
const int kJson = static_cast<int>(engine::SerializeFormat::JSON);
const int kBinary = static_cast<int>(engine::SerializeFormat::Binary);

BENCHMARK(SaveAllAndWrite)->Arg(kJson)->Arg(kBinary)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadAndLoadAll)->Arg(kJson)->Arg(kBinary)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveAllOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
