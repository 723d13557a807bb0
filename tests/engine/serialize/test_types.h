/*
 * Supplies two record structs with converters to and from a field dictionary, plus empty tag types
 * that need only a name. RegisterTestTypes fills both registries and has to run before a test
 * converts these records or looks the names up. A field key is spelled once in each converter of
 * its record, and the two spellings must match.
 */
#pragma once
// Record and state classes the serializer tests register in their own process.
#include "engine/serialize/type_id.h"
#include "engine/serialize/value.h"

namespace serialize_test {

struct SavedScores {
  double FinalScore = 0;
  double BestScore = 0;
  bool operator==(const SavedScores&) const = default;
};

struct Settings {
  int Level = 2;
  bool Enabled = true;
  std::string Name = "default";
  bool operator==(const Settings&) const = default;
};

struct InitialState {};
struct GameWonState {};
// Must stay out of RegisterTestTypes: a test expects its lookup to fail.
struct NeverRegisteredState {};

inline void RegisterTestTypes() {
  engine::RecordRegistry::Register<SavedScores>(
      "Vorn.Score.SavedScores",
      [](const SavedScores& s) {
        return engine::ValueDict{{"FinalScore", s.FinalScore}, {"BestScore", s.BestScore}};
      },
      [](const engine::ValueDict& f) {
        return SavedScores{engine::GetField<double>(f, "FinalScore"), engine::GetField<double>(f, "BestScore")};
      });
  engine::RecordRegistry::Register<Settings>(
      "Test.Settings",
      [](const Settings& s) {
        return engine::ValueDict{{"Level", s.Level}, {"Enabled", s.Enabled}, {"Name", s.Name}};
      },
      [](const engine::ValueDict& f) {
        Settings s;
        s.Level = engine::GetField<int>(f, "Level");
        // Enabled may be absent and then reads as true; a missing Level or Name throws.
        s.Enabled = engine::GetFieldOr<bool>(f, "Enabled", true);
        s.Name = engine::GetField<std::string>(f, "Name");
        return s;
      });
  engine::TypeRegistry::Register<InitialState>("Vorn.Flow.InitialState");
  engine::TypeRegistry::Register<GameWonState>("Vorn.Flow.GameWonState");
}

}  // namespace serialize_test
