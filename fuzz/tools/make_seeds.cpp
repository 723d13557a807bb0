// Writes valid dictionaries in both serialized forms as a seed corpus:
//   fuzz_make_seeds <json-dir> <cbor-dir>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

#include "fuzz/fuzz_types.h"

namespace {

// Binary mode keeps the CBOR bytes from newline translation, and trunc lets a rerun replace old
// seeds. The folder must already exist, since ofstream does not create one.
void Save(const std::string& dir, const std::string& name, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <json-dir> <cbor-dir>\n", argv[0]);
    return 2;
  }
  // Must come before the type ids and the Scores values below, which rely on these registrations.
  fuzz::RegisterTypes();
  using namespace engine;
  const TypeId initial = TypeRegistry::Get<fuzz::InitialState>();
  const TypeId won = TypeRegistry::Get<fuzz::GameWonState>();

  // Shaped like a real save: whole numbers, flags, a double, a type stack and a nested record
  // under dotted keys.
  const ValueDict save{
      {"Vorn.Game.GamesStarted", 3},
      {"Vorn.Game.GamesWon", 2},
      {"Vorn.Game.IsNewUser", false},
      {"Vorn.Game.History", Value(TypeStack({won}))},
      {"Vorn.Level.CurrentLevelNumber", 4},
      {"Vorn.Music.IsMusicEnabled", true},
      {"Vorn.Score.Scores", ToValue(fuzz::Scores{12.5, 40})},
      {"Vorn.Currency.Coin", 150.0},
  };
  // Values that are easy to lose in a round trip: the lowest int32, NaN and infinity, which JSON
  // has no literals for, text that needs escaping, and 2.0, which must not come back as the
  // integer 2.
  const ValueDict values{
      {"int", std::numeric_limits<std::int32_t>::min()},
      {"double", 0.1},
      {"nan", std::numeric_limits<double>::quiet_NaN()},
      {"inf", -std::numeric_limits<double>::infinity()},
      {"string", "h\xC3\xA9llo \"x\"\n"},
      {"types", Value(TypeStack({initial, won}))},
      {"list", Value(ValueList{Value(1), Value(2.0), Value(ValueList{Value("x"), ToValue(fuzz::Scores{1, 2})})})},
  };
  const ValueDict empty;
  const std::pair<const char*, const ValueDict*> seeds[] = {{"save", &save}, {"values", &values}, {"empty", &empty}};
  // The three dictionaries give six files, with the same name in both folders.
  for (const auto& [name, dict] : seeds) {
    Save(argv[1], name, Serializer::Write(*dict, SerializeFormat::JSON));
    Save(argv[2], name, Serializer::Write(*dict, SerializeFormat::Binary));
  }
  // The plain JSON text reader's inputs.
  Save(argv[1], "text-int", {'4', '2'});
  // Fields are matched by name, and 10 without a decimal point goes to a double field.
  const std::string record = R"({"BestScore": 10, "FinalScore": 2.5})";
  Save(argv[1], "text-record", std::vector<std::uint8_t>(record.begin(), record.end()));
  return 0;
}
