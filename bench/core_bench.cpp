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
// Resumes `state.range(0)` tasks waiting on NextFrame once per iteration, beside as many bare
// coroutines resumed in a loop. With both passes, the end-of-frame pass runs too, as the
// Application runs it: with no task waiting on the end of the frame it has nothing to resume.
void RunTaskResume(benchmark::State& state, bool bothPasses) {
  engine::EngineLog::SetStderrEnabled(false);
  const int tasks = static_cast<int>(state.range(0));
  int counter = 0, rawCounter = 0;
  engine::Application app;
  for (int i = 0; i < tasks; ++i) engine::Scheduler::Run(Forever(&counter));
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
          if (bothPasses) engine::TaskSystem::ResumePass(true);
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

void BM_TaskResumeNextFrame(benchmark::State& state) { RunTaskResume(state, false); }
BENCHMARK(BM_TaskResumeNextFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_TaskFrameBothPasses(benchmark::State& state) { RunTaskResume(state, true); }
BENCHMARK(BM_TaskFrameBothPasses)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct TaskHost : engine::Component {};

// Ends the tasks of `objects` objects, one task each started by the object's component, beside
// `others` running tasks owned by no object: the two calls an object's destruction makes, by
// owner and by starting component, for each object. The floor destroys as many bare coroutine
// frames held in a plain array, so the ratio is what finding and ending each object's tasks costs.
void BM_StopTasksOfEachObject(benchmark::State& state) {
  engine::EngineLog::SetStderrEnabled(false);
  const int objects = static_cast<int>(state.range(0));
  const int others = static_cast<int>(state.range(1));
  int counter = 0, rawCounter = 0;
  engine::Application app;
  for (int i = 0; i < others; ++i) engine::Scheduler::Run(Forever(&counter));
  std::vector<TaskHost*> hosts;
  for (int i = 0; i < objects; ++i) hosts.push_back(&engine::SceneObject::Create("Owner")->AddComponent<TaskHost>());
  bench::PairedTiming timing;
  std::vector<std::coroutine_handle<>> raw;
  for (auto _ : state) {
    state.PauseTiming();
    raw.clear();
    for (auto* host : hosts) {
      host->StartTask(Forever(&counter));
      raw.push_back(RawForever(&rawCounter).handle);
    }
    state.ResumeTiming();
    timing.Run(
        [&] {
          for (auto* host : hosts) {
            engine::TaskSystem::StopOwnedBy(host->gameObject().Handle());
            engine::TaskSystem::StopStartedBy(host->Handle());
          }
        },
        [&] {
          for (auto h : raw) h.destroy();
        });
  }
  if (engine::TaskSystem::Count() != static_cast<size_t>(others)) state.SkipWithError("an object's task was left running");
  timing.Report(state, objects);
  state.SetItemsProcessed(state.iterations() * objects);
  engine::Scheduler::StopAll();
  benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_StopTasksOfEachObject)->Args({1000, 0})->Args({1000, 10000})->Unit(benchmark::kMicrosecond);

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
