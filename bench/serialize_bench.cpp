// Write and read of a 100-key save dictionary of mixed value types, in both serialized forms.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/serialize/serializer.h"
#include "engine/serialize/type_id.h"

namespace {

using namespace engine;

// Builds one fixed dictionary and times the serializer on it, one direction and one format per
// benchmark. HundredKeys registers the record and state types before it makes values of them.
// BM_Write encodes the dictionary on each pass, while BM_Read encodes it once and decodes those
// bytes repeatedly.
struct Scores {
  double FinalScore = 0;
  double BestScore = 0;
};
struct PlayingState {};
struct GameWonState {};

void RegisterTypes() {
  // The library may call a benchmark function several times while it settles the iteration count,
  // and each call builds the dictionary; the flag keeps the registration to once.
  static bool done = false;
  if (done) return;
  done = true;
  RecordRegistry::Register<Scores>(
      "Vorn.Score.SavedScores",
      [](const Scores& s) { return ValueDict{{"FinalScore", s.FinalScore}, {"BestScore", s.BestScore}}; },
      [](const ValueDict& f) { return Scores{GetField<double>(f, "FinalScore"), GetField<double>(f, "BestScore")}; });
  TypeRegistry::Register<PlayingState>("Vorn.Flow.PlayingState");
  TypeRegistry::Register<GameWonState>("Vorn.Flow.GameWonState");
}

// 30 ints, 20 bools, 20 doubles, 15 strings, 5 records, 5 type stacks, 5 lists of 4 numbers.
ValueDict HundredKeys() {
  RegisterTypes();
  ValueDict d;
  // The area is part of the key, so indices can repeat between groups: Vorn.Int.Key0 and
  // Vorn.Bool.Key0 are two entries.
  auto key = [](const char* area, int i) { return std::string("Vorn.") + area + ".Key" + std::to_string(i); };
  // Runs from 0 to 29 * 1237 = 35873, so the numbers differ in length.
  for (int i = 0; i < 30; ++i) d[key("Int", i)] = Value(i * 1237);
  for (int i = 0; i < 20; ++i) d[key("Bool", i)] = Value(i % 3 == 0);
  for (int i = 0; i < 20; ++i) d[key("Double", i)] = Value(i * 0.37 + 1e-3);
  for (int i = 0; i < 15; ++i) d[key("String", i)] = Value("value number " + std::to_string(i));
  for (int i = 0; i < 5; ++i) d[key("Record", i)] = ToValue(Scores{i * 1.5, i * 10.25});
  for (int i = 0; i < 5; ++i)
    d[key("Types", i)] = Value(TypeStack({TypeRegistry::Get<PlayingState>(), TypeRegistry::Get<GameWonState>()}));
  // Mixes whole and fractional numbers: i = 3 gives 3, 3.5, -3 and 2.0.
  for (int i = 0; i < 5; ++i) d[key("List", i)] = Value(ValueList{Value(i), Value(i + 0.5), Value(-i), Value(2.0)});
  return d;
}

void BM_Write(benchmark::State& state, SerializeFormat format) {
  const ValueDict dict = HundredKeys();
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto out = Serializer::Write(dict, format);
    // Each pass encodes the same dictionary, so the last size stands for them all.
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_Read(benchmark::State& state, SerializeFormat format) {
  const auto bytes = Serializer::Write(HundredKeys(), format);
  for (auto _ : state) {
    ReadResult r = Serializer::Read(std::span<const std::uint8_t>(bytes), format);
    // Marks the run as failed, so a read that gave up early is not reported as a fast one.
    if (!r.Ok()) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.dict);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

BENCHMARK_CAPTURE(BM_Write, JSON, SerializeFormat::JSON);
BENCHMARK_CAPTURE(BM_Write, Binary, SerializeFormat::Binary);
BENCHMARK_CAPTURE(BM_Read, JSON, SerializeFormat::JSON);
BENCHMARK_CAPTURE(BM_Read, Binary, SerializeFormat::Binary);

}  // namespace
