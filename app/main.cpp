// beltrunner: boots the application and runs the loop.
#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/app/application.h"
#include "engine/io/data_folder.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/time/time.h"

namespace {

struct Options {
  bool headless = false;
  int frames = 0;
  std::string dataDir;
  std::string contentDir;
  std::optional<uint32_t> seed;
  std::string logLevel = "Log";
};

std::optional<engine::LogType> ParseLogLevel(const std::string& name) {
  for (auto t : {engine::LogType::Error, engine::LogType::Assert, engine::LogType::Warning, engine::LogType::Log,
                 engine::LogType::Exception})
    if (engine::LogTypeName(t) == name) return t;
  return std::nullopt;
}

// SIGINT/SIGTERM ask the loop to stop; the loop then backgrounds the application before it
// quits, so an interrupted run saves like a closed one.
std::atomic<bool> gStopRequested{false};
// Ten seconds of game time: a headless run always ends by itself.
constexpr int kDefaultHeadlessFrames = 600;
extern "C" void OnStopSignal(int) { gStopRequested = true; }

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  CLI::App cli{"BeltRunner: a casual runner game. Drag to steer, snatch belts, trap the chasers."};
  cli.set_version_flag("--version", std::string("beltrunner ") + BELTRUNNER_VERSION);
  cli.add_flag("--headless", opt.headless, "Run without window or audio on the deterministic clock");
  cli.add_option("--frames", opt.frames, "Run this many frames, then exit (window: 0 = until closed; headless default 600)")->check(CLI::NonNegativeNumber);
  cli.add_option("--data-dir", opt.dataDir, "Folder for the save file and preferences");
  cli.add_option("--content", opt.contentDir, "Content folder (default: content/)");
  cli.add_option("--seed", opt.seed, "Seed of the random number generator");
  cli.add_option("--log-level", opt.logLevel, "Lowest log level shown: Error, Assert, Warning, Log or Exception")
      ->check(CLI::IsMember({"Error", "Assert", "Warning", "Log", "Exception"}));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return cli.exit(e);
    std::fprintf(stderr, "beltrunner: %s\n", e.what());
    return 2;
  }

  engine::EngineLog::SetFilterLogType(*ParseLogLevel(opt.logLevel));
  if (opt.seed) engine::Random::InitState(*opt.seed);
  // Before anything touches the save file or the preferences.
  if (!opt.dataDir.empty()) engine::DataFolder::SetOverride(opt.dataDir);
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);

  engine::Application::Options appOptions;
  appOptions.realtime = !opt.headless;
  engine::Application app(appOptions);
  app.AddPhaseHook(engine::FramePhase::BeginFrame, [&app] {
    if (gStopRequested.exchange(false)) {
      app.Pause(true);
      app.Quit();
    }
  });
  if (opt.headless) {
    app.RunFrames(opt.frames > 0 ? opt.frames : kDefaultHeadlessFrames);
  } else {
    app.RunRealtime(opt.frames);
  }
  // The end of --frames reaches the game like a phone backgrounding the app, then quitting.
  if (!app.HasQuit()) {
    app.Pause(true);
    app.Shutdown();
  }
  engine::log::Info("Ran {} frames, {:.2f} s of game time.", engine::Time::FrameCount(), engine::Time::TimeSinceStart());
  return 0;
}
