// beltrunner: boots the engine and the game, runs the loop, and backgrounds the game before
// it quits so every exit saves.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/boot.h"
#include "app/command_line.h"
#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/io/data_folder.h"
#include "engine/io/data_folder_lock.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/render/render.h"
#include "engine/time/time.h"

namespace {

using beltrunner::Options;

std::optional<engine::LogType> ParseLogLevel(const std::string& name) {
  for (auto t : {engine::LogType::Error, engine::LogType::Assert, engine::LogType::Warning, engine::LogType::Log,
                 engine::LogType::Exception})
    if (engine::LogTypeName(t) == name) return t;
  return std::nullopt;
}

// SIGINT, SIGTERM and SIGHUP (the terminal closed) ask the loop to stop; the loop then
// backgrounds the application before it quits, so an interrupted run saves like a closed one.
std::atomic<bool> gStopRequested{false};
extern "C" void OnStopSignal(int) { gStopRequested = true; }

// Ten seconds of game time: a headless run always ends by itself.
constexpr int kDefaultHeadlessFrames = 600;

}  // namespace

int main(int argc, char** argv) {
  auto parsed = beltrunner::ParseCommandLine(argc, argv);
  if (const int* exitStatus = std::get_if<int>(&parsed)) return *exitStatus;
  const Options& opt = std::get<Options>(parsed);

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
  // From here on a stop request is served by the loop, which saves first.
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGHUP, OnStopSignal);
  if (!engine::ContentDatabase::Load(contentDir)) {
    std::fprintf(stderr, "beltrunner: the content in %s has errors (listed above); not starting.\n",
                 contentDir.string().c_str());
    return 1;
  }

  // One game per data folder: a second one would overwrite the first one's newer progress when it
  // exits. The lock lasts until the process ends.
  std::string lockError;
  const std::unique_ptr<engine::DataFolderLock> folderLock =
      engine::DataFolderLock::Acquire(engine::DataFolder::Path(), &lockError);
  if (!folderLock) {
    std::fprintf(stderr, "beltrunner: %s; exiting.\n", lockError.c_str());
    return 1;
  }

  std::unique_ptr<engine::render::Platform> platform = beltrunner::InstallEngine(app, opt.headless);
  if (!platform) return 1;
  if (!opt.screenshot.empty()) engine::render::RequestScreenshot(opt.screenshot);

  bool exitSaveStored = true;
  app.AddPhaseHook(engine::FramePhase::BeginFrame, [&app, &exitSaveStored] {
    if (gStopRequested.exchange(false)) {
      exitSaveStored = beltrunner::BackgroundForExit(app);
      app.Quit();
    }
  });

  if (!beltrunner::BootGame()) return 1;
  // The application settings set the log filter at start-up; an explicit --log-level wins.
  if (opt.logLevelGiven) engine::EngineLog::SetFilterLogType(*ParseLogLevel(opt.logLevel));

  if (opt.headless)
    app.RunFrames(opt.frames > 0 ? opt.frames : kDefaultHeadlessFrames);
  else
    app.RunRealtime(opt.frames);

  // The end of --frames reaches the game like a phone backgrounding the app, then quitting.
  if (!app.HasQuit()) {
    exitSaveStored = beltrunner::BackgroundForExit(app);
    app.Shutdown();
  }
  beltrunner::ShutdownEngine();
  int status = 0;
  if (!opt.screenshot.empty() && !engine::render::WriteScreenshot()) status = 1;
  engine::log::Info("Ran {} frames, {:.2f} s of game time.", engine::Time::FrameCount(), engine::Time::TimeSinceStart());
  if (!exitSaveStored) {
    // A script must see it; the previous save on disk is untouched.
    engine::log::Error("The progress of this run could not be saved; exiting with status 1.");
    status = 1;
  }
  return status;
}
