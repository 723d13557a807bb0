// Per-frame update cost of many active tweens: Tweens::Update over N looping tweens, beside a
// hand-written loop doing the same interpolation and writes (bench/paired_timing.h).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/paired_timing.h"

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_transform.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The floor: the same endless out-quad yo-yo written by hand over plain structs.
struct RawTween {
  float* target;
  float from, to, duration, elapsed;
};
void UpdateRawTweens(std::vector<RawTween>& tweens, float dt) {
  for (RawTween& t : tweens) {
    t.elapsed += dt;
    const float p = t.elapsed / t.duration;
    const int loop = static_cast<int>(p);
    float local = p - static_cast<float>(loop);
    if (loop & 1) local = 1.0f - local;
    const float eased = 1.0f - (1.0f - local) * (1.0f - local);
    *t.target = t.from + (t.to - t.from) * eased;
  }
}

// Float value tweens, endless yo-yo so they stay active, beside the hand-written loop.
void BM_UpdateValueTweens(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Tweens::Reset();
  engine::Tweens::SetCapacity(n, 16);
  std::vector<float> values(static_cast<size_t>(n), 0.0f);
  std::vector<float> rawValues(static_cast<size_t>(n), 0.0f);
  std::vector<RawTween> raw;
  for (int i = 0; i < n; ++i) {
    float* v = &values[static_cast<size_t>(i)];
    const float duration = 0.5f + 0.001f * static_cast<float>(i % 100);
    engine::Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, duration)
        .SetLoops(-1, engine::LoopType::Yoyo);
    raw.push_back(RawTween{&rawValues[static_cast<size_t>(i)], 0.0f, 1.0f, duration, 0.0f});
  }
  bench::PairedTiming timing;
  for (auto _ : state) {
    timing.Run([&] { engine::Tweens::Update(kFrame, kFrame); }, [&] { UpdateRawTweens(raw, kFrame); });
    benchmark::DoNotOptimize(values.data());
    benchmark::DoNotOptimize(rawValues.data());
  }
  if (engine::Tweens::Count() != n) state.SkipWithError("tweens ended early");
  timing.Report(state, n);
  state.SetItemsProcessed(state.iterations() * n);
  engine::Tweens::Reset();
}
BENCHMARK(BM_UpdateValueTweens)->Arg(1000)->Arg(10000);

// The floor of the transform tweens: the same endless out-quad yo-yo of the world position,
// written by hand over the same kind of transforms (no target check: the loop owns them).
struct RawMove {
  engine::Transform* transform;
  engine::Vec3 from, to;
  float duration, elapsed;
};
void UpdateRawMoves(std::vector<RawMove>& moves, float dt) {
  for (RawMove& m : moves) {
    m.elapsed += dt;
    const float p = m.elapsed / m.duration;
    const int loop = static_cast<int>(p);
    float local = p - static_cast<float>(loop);
    if (loop & 1) local = 1.0f - local;
    const float eased = 1.0f - (1.0f - local) * (1.0f - local);
    m.transform->SetPosition(m.from + (m.to - m.from) * eased);
  }
}

// World-position tweens of scene objects (the target check and transform writes included), beside
// the hand-written loop moving as many other objects the same way.
void BM_UpdateTransformTweens(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Application app;
  engine::Tweens::Reset();
  engine::Tweens::SetCapacity(n, 16);
  std::vector<RawMove> raw;
  for (int i = 0; i < n; ++i) {
    const engine::Vec3 end{5.0f, 1.0f, static_cast<float>(i)};
    auto* obj = engine::SceneObject::Create("Rig");
    engine::DOMove(&obj->transform(), end, 2.0f).SetLoops(-1, engine::LoopType::Yoyo);
    auto* rawObj = engine::SceneObject::Create("RawRig");
    raw.push_back(RawMove{&rawObj->transform(), rawObj->transform().Position(), end, 2.0f, 0.0f});
  }
  bench::PairedTiming timing;
  for (auto _ : state) timing.Run([&] { engine::Tweens::Update(kFrame, kFrame); }, [&] { UpdateRawMoves(raw, kFrame); });
  if (engine::Tweens::Count() != n) state.SkipWithError("tweens ended early");
  timing.Report(state, n);
  state.SetItemsProcessed(state.iterations() * n);
  engine::Tweens::Reset();
}
BENCHMARK(BM_UpdateTransformTweens)->Arg(1000)->Arg(10000);

// The same number of tweens held in sequences of two (append + join), as the game's belt rigs use.
void BM_UpdateSequencedTweens(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::Tweens::Reset();
  engine::Tweens::SetCapacity(n, n / 2);
  std::vector<float> values(static_cast<size_t>(n), 0.0f);
  for (int i = 0; i < n; i += 2) {
    float* a = &values[static_cast<size_t>(i)];
    float* b = &values[static_cast<size_t>(i) + 1];
    engine::Sequence::Create()
        .Append(engine::Tween::To([a] { return *a; }, [a](float x) { *a = x; }, 1.0f, 0.5f))
        .Join(engine::Tween::To([b] { return *b; }, [b](float x) { *b = x; }, 1.0f, 0.7f))
        .SetLoops(-1, engine::LoopType::Restart);
  }
  for (auto _ : state) {
    engine::Tweens::Update(kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
  }
  if (engine::Tweens::TweenCount() != n) state.SkipWithError("tweens ended early");
  state.SetItemsProcessed(state.iterations() * n);
  engine::Tweens::Reset();
}
BENCHMARK(BM_UpdateSequencedTweens)->Arg(1000)->Arg(10000);

}  // namespace
