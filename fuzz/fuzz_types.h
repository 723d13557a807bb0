#pragma once
// Registrations and checks shared by the serializer fuzz targets and the seed maker.
#include <cstdio>
#include <cstdlib>

#include "engine/serialize/serializer.h"
#include "engine/serialize/type_id.h"
#include "engine/serialize/value.h"

namespace fuzz {

struct Scores {
  double FinalScore = 0;
  double BestScore = 0;
};
struct InitialState {};
struct GameWonState {};

inline void RegisterTypes() {
  engine::RecordRegistry::Register<Scores>(
      "Vorn.Score.SavedScores",
      [](const Scores& s) { return engine::ValueDict{{"FinalScore", s.FinalScore}, {"BestScore", s.BestScore}}; },
      [](const engine::ValueDict& f) {
        return Scores{engine::GetField<double>(f, "FinalScore"), engine::GetField<double>(f, "BestScore")};
      });
  engine::TypeRegistry::Register<InitialState>("Vorn.Flow.InitialState");
  engine::TypeRegistry::Register<GameWonState>("Vorn.Flow.GameWonState");
}

[[noreturn]] inline void Violation(const char* what) {
  std::fprintf(stderr, "serializer property violated: %s\n", what);
  std::abort();
}

// Whatever Read accepts must write back in both forms, read back, and write the same bytes
// again: nothing that was read can be lost or change type on the next save.
inline void CheckAccepted(const engine::ValueDict& dict, engine::SerializeFormat format) {
  using engine::SerializeFormat;
  using engine::Serializer;
  std::vector<std::uint8_t> bytes;
  try {
    bytes = Serializer::Write(dict, format);
  } catch (const engine::SerializeError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    Violation("Write refused a dictionary that Read accepted");
  }
  engine::ReadResult again = Serializer::Read(std::span<const std::uint8_t>(bytes), format);
  if (!again.Ok()) {
    std::fprintf(stderr, "%s\n", again.error.c_str());
    Violation("Read refused what Write produced");
  }
  if (Serializer::Write(*again.dict, format) != bytes) Violation("a second round trip changed the bytes");

  const SerializeFormat other = format == SerializeFormat::JSON ? SerializeFormat::Binary : SerializeFormat::JSON;
  const auto otherBytes = Serializer::Write(dict, other);
  engine::ReadResult viaOther = Serializer::Read(std::span<const std::uint8_t>(otherBytes), other);
  if (!viaOther.Ok()) Violation("the other form refused what it wrote");
  if (Serializer::Write(*viaOther.dict, format) != bytes) Violation("the other form changed a value");
}

}  // namespace fuzz
