#include "engine/app/application.h"

#include <chrono>
#include <thread>

#include "engine/core/lifecycle.h"
#include "engine/core/scene_manager.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/tasks/task_system.h"
#include "engine/time/time.h"

namespace engine {
namespace {
Application*& CurrentApp() {
  static Application* app = nullptr;
  return app;
}
// Bounds the catch-up after a long frame: more fixed steps than this are dropped.
constexpr int kMaxFixedStepsPerFrame = 17;
}  // namespace

Application::Application() : Application(Options{}) {}

Application::Application(Options options) : state_(std::make_unique<EngineState>()), options_(options) {
  DiscardDetachedState();
  previousState_ = EngineState::Install(state_.get(), nullptr);
  previousApp_ = CurrentApp();
  CurrentApp() = this;
  Time::Reset();
  Random::InitState(Random::kDefaultSeed);
  startSeconds_ = NowSeconds();
  lastFrameSeconds_ = startSeconds_;
}

Application::~Application() {
  Shutdown();
  // The module states die while theirs is still the current state: a destructor that looks up
  // another module finds this application's, never the next one's.
  EngineState* mine = state_.get();
  state_.reset();
  EngineState::Uninstall(mine, previousState_);
  if (CurrentApp() == this) CurrentApp() = previousApp_;
}

// Objects and tasks made before any application existed go the way an application's do at its
// end (without quit hooks: nothing ran for them), so this application starts from nothing.
void Application::DiscardDetachedState() {
  if (!EngineState::HasDetached()) return;
  std::unique_ptr<EngineState> detached;
  EngineState* previous = EngineState::Install(nullptr, &detached);
  EngineState* raw = detached.get();
  EngineState::Install(raw, nullptr);
  TaskSystem::StopEverything();
  SceneManager::UnloadEverything();
  TaskSystem::StopEverything();
  detached.reset();
  EngineState::Uninstall(raw, previous);
}

Application* Application::Current() { return CurrentApp(); }

int Application::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
  const int id = nextHookId_++;
  HooksOf(phase).push_back({id, false, std::make_unique<std::function<void()>>(std::move(hook))});
  return id;
}

void Application::RemovePhaseHook(int id) {
  for (auto& hooks : hooks_)
    for (PhaseHook& h : hooks)
      if (h.id == id) h.removed = true;
  hooksRemoved_ = true;
  // A hook may be removing itself from inside its own call: it is dropped once no phase runs.
  if (phasesRunning_ == 0) DropRemovedHooks();
}

void Application::DropRemovedHooks() {
  for (auto& hooks : hooks_) std::erase_if(hooks, [](const PhaseHook& h) { return h.removed; });
  hooksRemoved_ = false;
}

void Application::RunPhase(FramePhase phase) {
  std::vector<PhaseHook>& hooks = HooksOf(phase);
  // Hooks only join at the end while a phase runs, so the first `count` are the ones due.
  const size_t count = hooks.size();
  ++phasesRunning_;
  for (size_t i = 0; i < count; ++i)
    if (!hooks[i].removed) Guarded("frame phase hook", *hooks[i].call);
  --phasesRunning_;
  if (phasesRunning_ == 0 && hooksRemoved_) DropRemovedHooks();
}

double Application::NowSeconds() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Application::RunFrame() {
  if (shutDown_) return;
  inFrame_ = true;
  double delta;
  double realNow;
  if (options_.realtime) {
    double now = NowSeconds();
    delta = now - lastFrameSeconds_;
    lastFrameSeconds_ = now;
    realNow = now - startSeconds_;
  } else {
    delta = options_.frameDelta;
    simulatedRealtime_ += delta;
    realNow = simulatedRealtime_;
  }
  Time::BeginFrame(delta, realNow);
  RunPhase(FramePhase::BeginFrame);
  SceneManager::ProcessPendingOperations();
  Lifecycle::FlushStarts();

  // Accumulate at double precision: float deltas would drift and drop a step every few frames.
  fixedAccumulator_ += Time::FrameDeltaPrecise();
  int steps = 0;
  // A small tolerance keeps 1/60 s frames from drifting a step late through rounding.
  while (fixedAccumulator_ + 1e-9 >= Time::kFixedDeltaTime) {
    fixedAccumulator_ -= Time::kFixedDeltaTime;
    if (++steps > kMaxFixedStepsPerFrame) continue;
    Time::AdvanceFixedTime();
    Time::SetInFixedStep(true);
    Lifecycle::FixedStepAll();
    RunPhase(FramePhase::FixedStep);
    Time::SetInFixedStep(false);
  }

  RunPhase(FramePhase::Input);
  Lifecycle::FlushStarts();
  Lifecycle::TickAll();
  TaskSystem::ResumePass(false);
  RunPhase(FramePhase::Tweens);
  Lifecycle::LateTickAll();
  RunPhase(FramePhase::Render);
  TaskSystem::ResumePass(true);
  Lifecycle::ProcessDestroyQueue();
  RunPhase(FramePhase::EndFrame);
  inFrame_ = false;
  if (quitRequested_) Shutdown();
}

void Application::RunFrames(int count) {
  for (int i = 0; i < count && !shutDown_; ++i) RunFrame();
}

bool Application::RunUntil(const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames && !shutDown_; ++i) {
    RunFrame();
    if (pred()) return true;
  }
  return false;
}

void Application::RunRealtime(int maxFrames) {
  int frames = 0;
  while (!shutDown_ && (maxFrames <= 0 || frames < maxFrames)) {
    double frameStart = NowSeconds();
    RunFrame();
    ++frames;
    int fps = Time::TargetFrameRate();
    if (fps <= 0) fps = 60;
    double remaining = 1.0 / fps - (NowSeconds() - frameStart);
    if (remaining > 0) std::this_thread::sleep_for(std::chrono::duration<double>(remaining));
  }
}

void Application::Pause(bool paused) {
  paused_ = paused;
  Lifecycle::PauseAll(paused);
}

void Application::Quit() {
  quitRequested_ = true;
  if (!inFrame_) Shutdown();
}

void Application::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  Lifecycle::QuitAll();
  TaskSystem::StopEverything();
  SceneManager::UnloadEverything();
  TaskSystem::StopEverything();
}

}  // namespace engine
