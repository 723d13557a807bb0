// EventManager::Send against Boost.Signals2 doing the same work: N receivers, each counting the
// events it gets through a member function.
#include <benchmark/benchmark.h>

#include <boost/signals2.hpp>
#include <cstdint>
#include <memory>
#include <functional>
#include <vector>

#include "bench/paired_timing.h"

#include "game/framework/events/event_manager.h"

namespace {

class BenchEvent : public vorn::CustomEvent {
 public:
  static BenchEvent Create(int value) {
    BenchEvent e;
    e.value_ = value;
    return e;
  }
  int Value() const { return value_; }

 private:
  BenchEvent() = default;
  int value_ = 0;
};

struct Counter {
  void OnBench(const BenchEvent& e) { count += e.Value(); }
  int64_t count = 0;
};

int64_t Total(const std::vector<Counter>& counters) {
  int64_t sum = 0;
  for (const Counter& c : counters) sum += c.count;
  return sum;
}

// Sends timed as one block: the clock is read once per block, not once per send.
constexpr int kSendsPerRun = 256;

void CheckTotal(benchmark::State& state, const std::vector<Counter>& counters, int sendsPerIteration = 1) {
  const int64_t expected = static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(counters.size()) * sendsPerIteration;
  if (Total(counters) != expected) state.SkipWithError("handlers were not all called");
}

// The floor: the same counters called through a plain vector of std::function.
struct RawHandlers {
  std::vector<Counter> counters;
  std::vector<std::function<void(const BenchEvent&)>> handlers;
  explicit RawHandlers(std::size_t n) : counters(n) {
    for (Counter& c : counters) handlers.emplace_back([&c](const BenchEvent& e) { c.OnBench(e); });
  }
  void Send(const BenchEvent& e) {
    for (auto& h : handlers) h(e);
  }
};

// Sends through the event manager to `counters`' handlers, taking turns with the same sends
// through `raw`; checks every handler of both was called and reports the pair.
void TimeSendsBesideRaw(benchmark::State& state, const std::vector<Counter>& counters, RawHandlers& raw) {
  bench::PairedTiming timing;
  for (auto _ : state) {
    timing.Run(
        [] {
          for (int i = 0; i < kSendsPerRun; ++i) vorn::EventManager::Send(BenchEvent::Create(1));
        },
        [&] {
          for (int i = 0; i < kSendsPerRun; ++i) raw.Send(BenchEvent::Create(1));
        });
  }
  CheckTotal(state, counters, kSendsPerRun);
  CheckTotal(state, raw.counters, kSendsPerRun);
  timing.Report(state, kSendsPerRun);
}

void BM_EventManagerSend(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<Counter> counters(n);
  RawHandlers raw(n);
  for (Counter& c : counters) vorn::EventManager::RegisterHandler(&c, &Counter::OnBench);
  TimeSendsBesideRaw(state, counters, raw);
  for (Counter& c : counters) vorn::EventManager::UnregisterHandler(&c, &Counter::OnBench);
  state.SetItemsProcessed(state.iterations() * state.range(0) * kSendsPerRun);
}
BENCHMARK(BM_EventManagerSend)->Arg(1)->Arg(10)->Arg(100);

// The lambda form: each handler goes through a std::function.
void BM_EventManagerSendLambda(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<Counter> counters(n);
  RawHandlers raw(n);
  std::vector<vorn::EventHandler<BenchEvent>> handlers;
  for (Counter& c : counters) {
    handlers.push_back(vorn::EventManager::RegisterHandler<BenchEvent>([&c](const BenchEvent& e) { c.OnBench(e); }));
  }
  TimeSendsBesideRaw(state, counters, raw);
  for (auto& h : handlers) vorn::EventManager::UnregisterHandler(h);
  state.SetItemsProcessed(state.iterations() * state.range(0) * kSendsPerRun);
}
BENCHMARK(BM_EventManagerSendLambda)->Arg(1)->Arg(10)->Arg(100);

template <class Signal>
void RunSignal(benchmark::State& state) {
  std::vector<Counter> counters(static_cast<std::size_t>(state.range(0)));
  Signal signal;
  for (Counter& c : counters) {
    signal.connect([&c](const BenchEvent& e) { c.OnBench(e); });
  }
  for (auto _ : state) {
    signal(BenchEvent::Create(1));
  }
  CheckTotal(state, counters);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Signals2 as shipped: a mutex-guarded signal.
void BM_Signals2(benchmark::State& state) { RunSignal<boost::signals2::signal<void(const BenchEvent&)>>(state); }
BENCHMARK(BM_Signals2)->Arg(1)->Arg(10)->Arg(100);

// Signals2 with its no-op mutex, the fairer peer for a main-thread bus.
using SingleThreadSignal = boost::signals2::signal_type<
    void(const BenchEvent&), boost::signals2::keywords::mutex_type<boost::signals2::dummy_mutex>>::type;
void BM_Signals2DummyMutex(benchmark::State& state) { RunSignal<SingleThreadSignal>(state); }
BENCHMARK(BM_Signals2DummyMutex)->Arg(1)->Arg(10)->Arg(100);

// Registration churn: what an enable/disable pair of 100 receivers costs.
void BM_EventManagerRegisterUnregister100(benchmark::State& state) {
  std::vector<Counter> counters(100);
  for (auto _ : state) {
    for (Counter& c : counters) vorn::EventManager::RegisterHandler(&c, &Counter::OnBench);
    for (Counter& c : counters) vorn::EventManager::UnregisterHandler(&c, &Counter::OnBench);
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_EventManagerRegisterUnregister100);

void BM_Signals2ConnectDisconnect100(benchmark::State& state) {
  std::vector<Counter> counters(100);
  SingleThreadSignal signal;
  std::vector<boost::signals2::connection> connections(100);
  for (auto _ : state) {
    for (std::size_t i = 0; i < counters.size(); ++i) {
      Counter* c = &counters[i];
      connections[i] = signal.connect([c](const BenchEvent& e) { c->OnBench(e); });
    }
    for (auto& conn : connections) conn.disconnect();
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Signals2ConnectDisconnect100);

}  // namespace
