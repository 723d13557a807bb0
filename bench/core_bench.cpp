// Task resumption and per-frame component overhead.
#include <benchmark/benchmark.h>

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

// 10 000 tasks each waiting on the next frame; reports the cost per resumption.
void BM_TaskResumeNextFrame(benchmark::State& state) {
  engine::EngineLog::SetStderrEnabled(false);
  const int tasks = static_cast<int>(state.range(0));
  int counter = 0;
  std::vector<engine::TaskHandle> handles;
  for (int i = 0; i < tasks; ++i) handles.push_back(engine::Scheduler::Run(Forever(&counter)));
  engine::Application app;
  for (auto _ : state) {
    engine::Time::BeginFrame(1.0 / 60, 0);
    engine::TaskSystem::ResumePass(false);
  }
  state.SetItemsProcessed(state.iterations() * tasks);
  state.counters["ns_per_resume"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * tasks, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  engine::Scheduler::StopAll();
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
