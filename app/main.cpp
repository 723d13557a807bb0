// beltrunner: boots the engine and the game, runs the loop, and backgrounds the game before
// it quits so every exit saves.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "app/boot.h"
#include "game/flow/flow_content_check.h"
#include "engine/engine.h"
#include "app/command_line.h"
#include "app/level_run_monitor.h"
#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/content/content_fingerprint.h"
#include "engine/io/data_folder.h"
#include "engine/io/data_folder_lock.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/render/render.h"
#include "engine/render/screen.h"
#include "engine/time/time.h"
#include "engine/ui/pointer_recording.h"
#include "game/autoplay/autoplayer.h"
#include "game/autoplay/pointer_storm.h"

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
  Options opt = std::get<Options>(parsed);

  engine::EngineLog::SetFilterLogType(*ParseLogLevel(opt.logLevel));
  // Before anything touches the save file or the preferences.
  if (!opt.dataDir.empty()) engine::DataFolder::SetOverride(opt.dataDir);

  if (opt.dumpSave) return beltrunner::DumpSave();

  // A replay runs the recorded run again: its seed, its frames and level count, its screen, on
  // the fixed clock.
  std::optional<engine::PointerRecording> replay;
  if (!opt.replay.empty()) {
    std::string error;
    replay = engine::PointerRecording::Load(opt.replay, &error);
    if (!replay) {
      std::fprintf(stderr, "beltrunner: not replaying: %s\n", error.c_str());
      return 1;
    }
    if (opt.seed && *opt.seed != replay->seed) {
      std::fprintf(stderr, "beltrunner: not replaying: the recording was made with --seed %u, not %u\n", replay->seed,
                   *opt.seed);
      return 1;
    }
    opt.seed = replay->seed;
    opt.headless = true;
    opt.frames = replay->options.value("frames", 0);
    if (opt.frames <= 0) {
      std::fprintf(stderr, "beltrunner: not replaying: the recording %s does not say how many frames it ran\n",
                   opt.replay.c_str());
      return 1;
    }
    opt.levels = replay->options.value("levels", 0);
  }
  if (opt.storm) opt.headless = true;

  engine::Application::Options appOptions;
  appOptions.realtime = !opt.headless;
  if (replay && replay->frameDelta > 0)
    appOptions.frameDelta = replay->frameDelta;
  else if (opt.headless && opt.autoplay)
    // Nobody watches these frames: one per fixed step, so no frame is spent without a step of
    // the game (a recording keeps the delta, so its replay runs the same frames).
    appOptions.frameDelta = engine::Time::kFixedDeltaTime;
  engine::Application app(appOptions);
  // The application starts the generator at its default seed; an explicit seed comes after.
  if (opt.seed) engine::Random::InitState(*opt.seed);

  beltrunner::RegisterContentTypes();
  const auto contentDir = engine::ContentDatabase::DefaultDir(opt.contentDir);
  if (opt.checkContent) return engine::RunContentCheck(contentDir, vorn::CheckFlowContent);
  // From here on a stop request is served by the loop, which saves first.
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
  std::signal(SIGHUP, OnStopSignal);
  if (!engine::ContentDatabase::Load(contentDir)) {
    std::fprintf(stderr, "beltrunner: the content in %s has errors (listed above); not starting.\n",
                 contentDir.string().c_str());
    return 1;
  }

  // Only recorded runs need the content's version (it reads every content file).
  const std::string contentVersion =
      (replay || !opt.record.empty()) ? engine::ContentFingerprint(contentDir) : std::string();
  if (replay && replay->contentVersion != contentVersion) {
    std::fprintf(stderr,
                 "beltrunner: not replaying: the recording %s was made with other content (content version %s; "
                 "%s is %s)\n",
                 opt.replay.c_str(), replay->contentVersion.c_str(), contentDir.string().c_str(),
                 contentVersion.c_str());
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

  std::unique_ptr<engine::render::Platform> platform = engine::InstallEngine(app, opt.headless);
  if (!platform) return 1;
  if (replay) {
    engine::Screen::SetSize(replay->screenWidth, replay->screenHeight);
    if (replay->frameDelta == 0)
      engine::log::Warning("The recording was made in real time: its frames replay on the fixed clock, so the "
                           "run may differ from the recorded one.");
  }
  if (!opt.screenshot.empty()) engine::render::RequestScreenshot(opt.screenshot);

  bool exitSaveStored = true;
  app.AddPhaseHook(engine::FramePhase::BeginFrame, [&app, &exitSaveStored] {
    if (gStopRequested.exchange(false)) {
      exitSaveStored = beltrunner::BackgroundForExit(app);
      app.Quit();
    }
  });

  std::unique_ptr<engine::PointerRecorder> recorder;
  if (!opt.record.empty()) {
    engine::PointerRecording header;
    header.seed = opt.seed.value_or(engine::Random::kDefaultSeed);
    header.contentVersion = contentVersion;
    header.frameDelta = opt.headless ? appOptions.frameDelta : 0.0;
    header.screenWidth = engine::Screen::Width();
    header.screenHeight = engine::Screen::Height();
    header.options = {{"levels", opt.levels}, {"autoplay", opt.autoplay}};
    recorder = std::make_unique<engine::PointerRecorder>(std::move(header));
  }
  std::unique_ptr<engine::PointerReplayer> replayer;
  if (replay) replayer = std::make_unique<engine::PointerReplayer>(app, *replay);
  std::unique_ptr<vorn::Autoplayer> autoplayer;
  if (opt.autoplay) autoplayer = std::make_unique<vorn::Autoplayer>(app);
  std::unique_ptr<vorn::PointerStorm> storm;
  if (opt.storm) {
    vorn::PointerStorm::Options s;
    s.events = opt.storm;
    s.seed = opt.seed.value_or(engine::Random::kDefaultSeed);
    storm = std::make_unique<vorn::PointerStorm>(app, s);
  }

  // Runs bounded by level results print the flow and watch for a stall.
  std::unique_ptr<beltrunner::LevelRunMonitor> monitor;
  if (opt.levels > 0 || replay || recorder || autoplayer) {
    beltrunner::LevelRunMonitor::Options m;
    m.levels = opt.levels;
    m.watchStall = opt.levels > 0 || autoplayer;
    monitor = std::make_unique<beltrunner::LevelRunMonitor>(app, m);
  }

  if (!beltrunner::BootGame()) return 1;
  beltrunner::ApplyLaunchOptions(opt.editor, opt.grantCoins);
  // The application settings set the log filter at start-up; an explicit --log-level wins.
  if (opt.logLevelGiven) engine::EngineLog::SetFilterLogType(*ParseLogLevel(opt.logLevel));


  // Every way out (end of frames or levels, window close, a signal) backgrounds the game first,
  // which saves; the last frame's view of that save decides the exit status, before the services
  // are torn down at the end of the frame.
  app.AddPhaseHook(engine::FramePhase::EndFrame,
                   [&exitSaveStored] { exitSaveStored = beltrunner::LastSaveStored(); });

  // Frames: as asked; else a level-bounded run goes on until its levels end (or it stalls),
  // a headless one for ten seconds, a window until closed.
  // An autoplayed run without a level count plays on until it stalls or is stopped.
  const bool untilLevels = (opt.levels > 0 || opt.autoplay) && opt.frames == 0;
  if (storm && opt.frames == 0)
    while (!app.HasQuit() && !storm->Finished()) app.RunFrame();
  else if (opt.headless)
    app.RunFrames(opt.frames > 0 ? opt.frames : untilLevels ? std::numeric_limits<int>::max() : kDefaultHeadlessFrames);
  else
    app.RunRealtime(opt.frames);

  // The end of --frames reaches the game like a phone backgrounding the app, then quitting.
  if (!app.HasQuit()) {
    exitSaveStored = beltrunner::BackgroundForExit(app);
    app.Shutdown();
  }
  engine::ShutdownEngine();
  int status = 0;
  if (monitor && monitor->Stalled()) status = 1;
  if (storm) {
    if (storm->Held()) {
      engine::log::Info("{}", storm->Summary());
    } else {
      engine::log::Error("{}", storm->Summary());
      status = 1;
    }
  }
  if (recorder) {
    // A replay runs exactly as many frames, so it ends, and saves, where this run did.
    recorder->Options()["frames"] = engine::Time::FrameCount();
    std::string error;
    if (!recorder->Finish(opt.record, &error)) {
      engine::log::Error("Cannot write the recording {}: {}", opt.record, error);
      status = 1;
    }
  }
  if (!opt.screenshot.empty() && !engine::render::WriteScreenshot()) status = 1;
  engine::log::Info("Ran {} frames, {:.2f} s of game time.", engine::Time::FrameCount(), engine::Time::TimeSinceStart());
  if (!exitSaveStored) {
    // A script must see it; the previous save on disk is untouched.
    engine::log::Error("The progress of this run could not be saved; exiting with status 1.");
    status = 1;
  }
  // Everything the run keeps is stored by now: the save (or the status says it is not), the
  // preferences, the recording, the analytics lines and the log; the application has shut down
  // and the sound device is closed. What is left of the engine's state (the objects, the content's
  // parse trees) is memory only, which the OS takes back at once where freeing it piece by piece
  // costs about a millisecond: the process ends here instead of returning. The window closes
  // first, as it would; static destructors and stdio's flushing still run; the data folder's lock
  // goes with the process.
  platform.reset();
  std::exit(status);
}
