// beltrunner: boots the engine and the game, runs the loop, and backgrounds the game before
// it quits so every exit saves.
#include <CLI/CLI.hpp>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/boot.h"
#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/io/data_folder.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/render/render.h"
#include "engine/time/time.h"

namespace {

struct Options {
  bool headless = false;
  int frames = 0;
  std::string dataDir;
  std::string contentDir;
  std::optional<uint32_t> seed;
  std::string logLevel = "Log";
  std::string screenshot;
  bool checkContent = false;
  bool dumpSave = false;
  bool editor = false;
  std::optional<double> grantCoins;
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
extern "C" void OnStopSignal(int) { gStopRequested = true; }

// Ten seconds of game time: a headless run always ends by itself.
constexpr int kDefaultHeadlessFrames = 600;

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  CLI::App cli{"BeltRunner: a casual runner game. Drag to steer, snatch belts, trap the chasers."};
  cli.set_version_flag("--version", std::string("beltrunner ") + BELTRUNNER_VERSION);
  cli.add_flag("--headless", opt.headless, "Run without window or audio on the deterministic clock");
  cli.add_option("--frames", opt.frames,
                 "Run this many frames, then exit (window: 0 = until closed; headless default 600)")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--data-dir", opt.dataDir, "Folder for the save file and preferences");
  cli.add_option("--content", opt.contentDir, "Content folder (default: content/)");
  cli.add_option("--seed", opt.seed, "Seed of the random number generator");
  cli.add_option("--log-level", opt.logLevel, "Lowest log level shown: Error, Assert, Warning, Log or Exception")
      ->check(CLI::IsMember({"Error", "Assert", "Warning", "Log", "Exception"}));
  cli.add_option("--screenshot", opt.screenshot, "Write a PNG of the last frame to FILE (with a window)");
  cli.add_flag("--check-content", opt.checkContent, "Validate the content, print every error, exit 1 if any");
  cli.add_flag("--dump-save", opt.dumpSave, "Print the save data of the data folder and exit");
  cli.add_flag("--editor", opt.editor, "Behave as inside the authoring editor (simulated rewarded videos)");
  cli.add_option("--grant-coins", opt.grantCoins, "Earn N coins, flying into the coin panel, once level 1 is ready")
      ->check(CLI::NonNegativeNumber);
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

  if (opt.dumpSave) return beltrunner::DumpSave();

  engine::Application::Options appOptions;
  appOptions.realtime = !opt.headless;
  engine::Application app(appOptions);

  beltrunner::RegisterContentTypes();
  const auto contentDir = engine::ContentDatabase::DefaultDir(opt.contentDir);
  if (opt.checkContent) return engine::RunContentCheck(contentDir);
  if (!engine::ContentDatabase::Load(contentDir)) {
    std::fprintf(stderr, "beltrunner: the content in %s has errors (listed above); not starting.\n",
                 contentDir.string().c_str());
    return 1;
  }

  std::unique_ptr<engine::render::Platform> platform = beltrunner::InstallEngine(app, opt.headless);
  if (!platform) return 1;
  if (!opt.screenshot.empty()) engine::render::RequestScreenshot(opt.screenshot);

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  app.AddPhaseHook(engine::FramePhase::BeginFrame, [&app] {
    if (gStopRequested.exchange(false)) {
      app.Pause(true);
      app.Quit();
    }
  });

  if (!beltrunner::BootGame()) return 1;
  beltrunner::ApplyLaunchOptions(opt.editor, opt.grantCoins);
  // The application settings set the log filter at start-up; an explicit --log-level wins.
  if (cli.count("--log-level")) engine::EngineLog::SetFilterLogType(*ParseLogLevel(opt.logLevel));

  if (opt.headless)
    app.RunFrames(opt.frames > 0 ? opt.frames : kDefaultHeadlessFrames);
  else
    app.RunRealtime(opt.frames);

  // The end of --frames reaches the game like a phone backgrounding the app, then quitting.
  if (!app.HasQuit()) {
    app.Pause(true);
    app.Shutdown();
  }
  beltrunner::ShutdownEngine();
  int status = 0;
  if (!opt.screenshot.empty() && !engine::render::WriteScreenshot()) status = 1;
  engine::log::Info("Ran {} frames, {:.2f} s of game time.", engine::Time::FrameCount(), engine::Time::TimeSinceStart());
  return status;
}
