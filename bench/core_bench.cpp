// Task resumption and per-frame component overhead.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <vector>

#include "bench/paired_timing.h"

#include "engine/app/application.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/tasks/task_system.h"
#include "engine/time/time.h"

namespace {

engine::Task Forever(int* counter) {
  for (;;) {
    ++*counter;
    co_await engine::NextFrame();
  }
}

// The floor: a bare coroutine that suspends forever, resumed straight through its handle.
struct RawLoop {
  struct promise_type {
    RawLoop get_return_object() { return RawLoop{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> handle;
};
RawLoop RawForever(int* counter) {
  for (;;) {
    ++*counter;
    co_await std::suspend_always{};
  }
}

// 10 000 tasks each waiting on the next frame; reports the cost per resumption beside the same
// number of bare coroutine resumes.
void BM_TaskResumeNextFrame(benchmark::State& state) {
  engine::EngineLog::SetStderrEnabled(false);
  const int tasks = static_cast<int>(state.range(0));
  int counter = 0, rawCounter = 0;
  engine::Application app;
  std::vector<engine::TaskHandle> handles;
  for (int i = 0; i < tasks; ++i) handles.push_back(engine::Scheduler::Run(Forever(&counter)));
  std::vector<std::coroutine_handle<>> raw;
  for (int i = 0; i < tasks; ++i) raw.push_back(RawForever(&rawCounter).handle);
  bench::PairedTiming timing;
  double frameTime = 0;
  for (auto _ : state) {
    timing.Run(
        [&] {
          frameTime += 1.0 / 60;
          engine::Time::BeginFrame(1.0 / 60, frameTime);
          engine::TaskSystem::ResumePass(false);
        },
        [&] {
          for (auto h : raw) h.resume();
        });
  }
  if (counter != rawCounter + tasks) state.SkipWithError("tasks and bare coroutines ran a different number of steps");
  timing.Report(state, tasks);
  state.SetItemsProcessed(state.iterations() * tasks);
  engine::Scheduler::StopAll();
  for (auto h : raw) h.destroy();
  benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_TaskResumeNextFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Ticker : engine::Component {
  void OnTick() override { ++ticks; }
  int ticks = 0;
};

// A whole frame of the loop with 10 000 ticking components (100 objects x 100 components).
void BM_FrameWithTickingComponents(benchmark::State& state) {
  engine::EngineLog::SetStderrEnabled(false);
  const int components = static_cast<int>(state.range(0));
  engine::Application app;
  {
    engine::ActivationBatch batch;
    for (int o = 0; o < components / 100; ++o) {
      auto* obj = engine::SceneObject::Create("Obj");
      for (int c = 0; c < 100; ++c) obj->AddComponent<Ticker>();
    }
  }
  app.RunFrame();
  for (auto _ : state) app.RunFrame();
  state.SetItemsProcessed(state.iterations() * components);
}
BENCHMARK(BM_FrameWithTickingComponents)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
