// The start-up content check of the project's own content (every class the game registers), as
// every start runs it: ContentDatabase::Load, which validates the whole folder. The floor is reading and
// parsing every file the check reads, one after the other on this thread: whatever the check
// does beyond that is the cost of checking what the files mean.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/paired_timing.h"

#include "app/boot.h"
#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/content/json_file_reader.h"
#include "engine/log/log.h"

namespace {

namespace fs = std::filesystem;

fs::path ContentDir() {
  const char* dir = std::getenv("BELTRUNNER_CONTENT_DIR");
  return dir ? fs::path(dir) : fs::path(BELTRUNNER_SOURCE_DIR) / "content";
}

// build.json and every .asset, .prefab and .scene file, as the check lists them.
std::vector<fs::path> CheckedFiles(const fs::path& dir) {
  std::vector<fs::path> files{dir / "build.json"};
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const auto ext = entry.path().extension();
    if (entry.is_regular_file() && (ext == ".asset" || ext == ".prefab" || ext == ".scene")) files.push_back(entry.path());
  }
  std::sort(files.begin() + 1, files.end());
  return files;
}

void BM_ContentCheckOfTheProject(benchmark::State& state) {
  engine::EngineLog::SetStderrEnabled(false);
  engine::Application app;
  beltrunner::RegisterContentTypes();
  const fs::path dir = ContentDir();
  const auto files = CheckedFiles(dir);
  bench::PairedTiming timing;
  bool valid = true;
  for (auto _ : state) {
    timing.Run([&] { valid = engine::ContentDatabase::Load(dir) && valid; },
        [&] {
          for (const auto& f : files) {
            auto read = engine::ReadJsonFileAt(f, f.string());
            benchmark::DoNotOptimize(read.json);
          }
        });
  }
  if (!valid) state.SkipWithError("the project's content has errors");
  timing.Report(state, 1);
  state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_ContentCheckOfTheProject)->Unit(benchmark::kMillisecond);

}  // namespace
