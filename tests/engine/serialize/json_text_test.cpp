/*
 * Checks FromJsonText<T>, which turns JSON text into an optional T: a scalar must match the
 * requested type, a record is read from a plain object of fields, and whatever does not fit gives
 * nullopt.
 */
#include "engine/serialize/json_text.h"

#include <gtest/gtest.h>

#include "test_types.h"

using namespace engine;
using namespace serialize_test;

namespace {

class JsonTextTest : public ::testing::Test {
 protected:
  // A record type that was not registered gives nullopt even for "{}", so registration has to come
  // before each test body.
  void SetUp() override { RegisterTestTypes(); }
};

TEST_F(JsonTextTest, ScalarsFollowTheRequestedType) {
  EXPECT_EQ(FromJsonText<int>("3"), 3);
  EXPECT_EQ(FromJsonText<int>(" -2147483648 "), std::numeric_limits<int>::min());
  EXPECT_EQ(FromJsonText<double>("2"), 2.0);
  EXPECT_EQ(FromJsonText<double>("2.5e1"), 25.0);
  EXPECT_EQ(FromJsonText<bool>("false"), false);
  EXPECT_EQ(FromJsonText<std::string>("\"a\\nb\""), "a\nb");
}

TEST_F(JsonTextTest, AnythingThatDoesNotFitGivesNothing) {
  // The 5000 open brackets must end in nullopt like the other cases, without the reader running
  // out of stack. The number 2147483648 is one above the largest 32-bit int.
  const std::pair<const char*, std::string> intCases[] = {
      {"empty", ""},           {"broken", "{"},          {"float for int", "3.0"},
      {"too large", "2147483648"}, {"string", "\"3\""},    {"trailing", "3 x"},
      {"null", "null"},        {"deep", std::string(5000, '[')},
  };
  for (const auto& [name, text] : intCases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(FromJsonText<int>(text), std::nullopt);
  }
  EXPECT_EQ(FromJsonText<bool>("1"), std::nullopt);
  EXPECT_EQ(FromJsonText<std::string>("3"), std::nullopt);
  EXPECT_EQ(FromJsonText<double>("\"NaN\""), std::nullopt);
}

TEST_F(JsonTextTest, RecordsReadFromAPlainObjectOfFields) {
  // Integers become doubles where the record's field is a double.
  EXPECT_EQ(FromJsonText<SavedScores>(R"({"BestScore": 10, "FinalScore": 2.5})"), (SavedScores{2.5, 10}));
  // Missing fields keep the struct's defaults.
  EXPECT_EQ(FromJsonText<Settings>(R"({"Level": 5})"), (Settings{5, true, "default"}));
  EXPECT_EQ(FromJsonText<Settings>(R"({"Level": 5, "Unknown": [1, 2.5, "x"]})"), (Settings{5, true, "default"}));
  // A known field of the wrong type fails the whole record, while unknown and missing fields are
  // tolerated.
  EXPECT_EQ(FromJsonText<Settings>(R"({"Level": 2.5})"), std::nullopt);
  EXPECT_EQ(FromJsonText<Settings>(R"({"Name": 3})"), std::nullopt);
  EXPECT_EQ(FromJsonText<Settings>("[]"), std::nullopt);
  EXPECT_EQ(FromJsonText<NeverRegisteredState>("{}"), std::nullopt);
}

}  // namespace
