// Game time over wall time of an autoplayed level, headless: how much faster than real time the
// game can be checked. One iteration boots the game from a fresh data folder, plays the first
// level to its result and shuts down; the counter "game_over_wall" is game seconds per wall second
// of the playing (booting and loading the content left out; loading the level is part of the
// playing, and "load_share" says how much of it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>
#include <unistd.h>

#include "bench/paired_timing.h"

#include "app/boot.h"
#include "app/level_run_monitor.h"
#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/io/data_folder.h"
#include "engine/io/prefs.h"
#include "engine/log/log.h"
#include "engine/engine.h"
#include "engine/render/render.h"
#include "engine/time/time.h"
#include "game/autoplay/autoplayer.h"
#include "game/framework/events/event_manager.h"

namespace {

void BM_AutoplayedLevel(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / ("beltrunner-bench-autoplay-" + std::to_string(getpid()));
  engine::EngineLog::SetStderrEnabled(false);
  double gameSeconds = 0, wallSeconds = 0, loadSeconds = 0;
  int won = 0;
  int iteration = 0;
  for (auto _ : state) {
    // A folder of its own for every iteration, and the preferences (kept for the whole process)
    // read from it again: each iteration is a first run that plays level 1, not the level the
    // previous iteration's save leads to.
    fs::remove_all(data);
    engine::DataFolder::SetOverride(data / std::to_string(iteration++));
    engine::Prefs::Reload();
    {
      // On the clock `--headless --autoplay` runs: a frame per fixed step.
      engine::Application app(engine::Application::Options{false, engine::Time::kFixedDeltaTime});
      beltrunner::RegisterContentTypes();
      // $BELTRUNNER_CONTENT_DIR picks another content folder.
      const char* dir = std::getenv("BELTRUNNER_CONTENT_DIR");
      if (!engine::ContentDatabase::Load(dir ? std::string(dir) : std::string(BELTRUNNER_SOURCE_DIR) + "/content")) {
        state.SkipWithError("the content does not load");
        return;
      }
      auto platform = engine::InstallEngine(app, true);
      if (!platform || !beltrunner::BootGame()) {
        state.SkipWithError("the game does not boot");
        return;
      }
      vorn::Autoplayer player(app);
      beltrunner::LevelRunMonitor monitor(app, {1, true, 300.0});
      // Booting and loading the content are left out: the figure is the playing itself.
      const auto start = std::chrono::steady_clock::now();
      const double startGame = engine::Time::UnscaledTime();
      // Until the level is loaded (its scene, templates, sounds): the part of the playing that is
      // loading rather than frames, reported as "load_share".
      auto loadedAt = start;
      auto loaded = vorn::EventManager::RegisterHandler<vorn::LevelLoadedEvent>(
          [&](const vorn::LevelLoadedEvent&) { loadedAt = std::chrono::steady_clock::now(); });
      app.RunFrames(1000000);
      vorn::EventManager::UnregisterHandler(loaded);
      loadSeconds += std::chrono::duration<double>(loadedAt - start).count();
      gameSeconds += engine::Time::UnscaledTime() - startGame;
      wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      won += monitor.Won();
      const bool playedLevelOne = monitor.LevelNumber() == 1;
      if (!app.HasQuit()) app.Shutdown();
      engine::ShutdownEngine();
      if (!playedLevelOne) {
        state.SkipWithError("the run did not play level 1");
        return;
      }
    }
  }
  fs::remove_all(data);
  state.counters["game_over_wall"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
  state.counters["game_seconds"] = gameSeconds;
  state.counters["load_share"] = wallSeconds > 0 ? loadSeconds / wallSeconds : 0;
  state.counters["won"] = benchmark::Counter(won, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AutoplayedLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

// Start-up as `--headless --frames 1` runs it in-process: content types, content, engine, the
// start-up scene, one frame and shutdown; beside the floor every run pays, SDL_Init(0) + SDL_Quit.
// The process's own costs (loading its libraries, the data-folder lock, the exit save and its
// fsyncs) are left to tools/perf_table.sh, which times the whole process beside a process that
// only does SDL_Init(0) + quit.
void BM_StartupHeadlessOneFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path data = fs::temp_directory_path() / ("beltrunner-bench-startup-" + std::to_string(getpid()));
  engine::EngineLog::SetStderrEnabled(false);
  const char* dir = std::getenv("BELTRUNNER_CONTENT_DIR");
  const std::string content = dir ? std::string(dir) : std::string(BELTRUNNER_SOURCE_DIR) + "/content";
  bench::PairedTiming timing;
  bool booted = true;
  for (auto _ : state) {
    fs::remove_all(data);
    engine::DataFolder::SetOverride(data);
    timing.Run(
        [&] {
          engine::Application app;
          beltrunner::RegisterContentTypes();
          auto platform = engine::ContentDatabase::Load(content) ? engine::InstallEngine(app, true) : nullptr;
          if (!platform || !beltrunner::BootGame()) {
            booted = false;
            return;
          }
          app.RunFrames(1);
          if (!app.HasQuit()) app.Shutdown();
          platform.reset();
          engine::ShutdownEngine();
        },
        [] {
          SDL_Init(0);
          SDL_Quit();
        });
  }
  fs::remove_all(data);
  if (!booted) state.SkipWithError("the game does not boot");
  timing.Report(state, 1);
}
BENCHMARK(BM_StartupHeadlessOneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
