#pragma once
// Times a measure and its floor (the same work done with the bare library or a hand-written
// loop) inside each benchmark iteration, taking turns at going first, so that a swing in the
// machine's speed hits both alike. Report() publishes per-item times of both and their ratio:
//   ns_per_item  the measure        floor_ns  the floor        ratio  measure / floor
// With --benchmark_repetitions the median of each counter is reported.
#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

class PairedTiming {
 public:
  // Runs measure and floor once each, in alternating order.
  template <class Measure, class Floor>
  void Run(Measure&& measure, Floor&& floor) {
    if (turn_++ & 1) {
      measureNs_ += Time(measure);
      floorNs_ += Time(floor);
    } else {
      floorNs_ += Time(floor);
      measureNs_ += Time(measure);
    }
  }

  // itemsPerRun: how many items (tasks, tweens, steps...) one measure call handles.
  void Report(benchmark::State& state, double itemsPerRun) const {
    const double items = itemsPerRun * static_cast<double>(turn_);
    if (items <= 0 || floorNs_ <= 0) return;
    state.counters["ns_per_item"] = measureNs_ / items;
    state.counters["floor_ns"] = floorNs_ / items;
    state.counters["ratio"] = measureNs_ / floorNs_;
  }

 private:
  template <class F>
  static double Time(F& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count();
  }

  double measureNs_ = 0;
  double floorNs_ = 0;
  unsigned long long turn_ = 0;
};

}  // namespace bench
