/*
 * Checks how a Value picks its kind, converts to and from C++ types, and reports a mismatch.
 * Records go through the converters held in RecordRegistry, while TypeRegistry ties plain types to
 * names. The tests share those process-wide registries through the fixture, and several compare
 * parts of the error text, so rewording a message can break them.
 */
#include "engine/serialize/value.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/serialize/type_id.h"
#include "test_types.h"

using namespace engine;
using namespace serialize_test;
using ::testing::HasSubstr;

namespace {

class ValueTest : public ::testing::Test {
 protected:
  // Runs before each test, so in one process the same registrations repeat; this works only while
  // the registries accept an identical pair again.
  void SetUp() override { RegisterTestTypes(); }
};

TEST_F(ValueTest, KindFollowsTheConstructorArgument) {
  EXPECT_EQ(Value(2).GetKind(), Value::Kind::Int);
  EXPECT_EQ(Value(2.0).GetKind(), Value::Kind::Double);
  EXPECT_EQ(Value(2.0f).GetKind(), Value::Kind::Double);
  EXPECT_EQ(Value(true).GetKind(), Value::Kind::Bool);
  // A string literal must not decay into a bool.
  EXPECT_EQ(Value("text").GetKind(), Value::Kind::String);
  EXPECT_EQ(Value().GetKind(), Value::Kind::Int);
}

TEST_F(ValueTest, AsOfAnotherTypeThrowsNamingBothTypes) {
  try {
    (void)Value(2.0).As<int>();
    // Without this, an As that returned normally would let the test pass unnoticed.
    FAIL() << "no throw";
  } catch (const SerializeError& e) {
    EXPECT_THAT(e.what(), HasSubstr("expected int, found double"));
  }
  // Numbers are not converted either way: an int is refused as double just as 2.0 is refused as
  // int.
  EXPECT_THROW((void)Value(2).As<double>(), SerializeError);
  EXPECT_THROW((void)Value("x").As<SavedScores>(), SerializeError);
  EXPECT_FALSE(Value(2).Is<double>());
}

TEST_F(ValueTest, RecordStructComesBackAsThatStruct) {
  const SavedScores scores{4.5, 10};
  Value v = ToValue(scores);
  // Stops the test on a wrong kind, before the next line dereferences the result of TryGet.
  ASSERT_EQ(v.GetKind(), Value::Kind::Record);
  EXPECT_EQ(v.TryGet<Record>()->TypeName(), "Vorn.Score.SavedScores");
  EXPECT_TRUE(v.Is<SavedScores>());
  EXPECT_FALSE(v.Is<Settings>());
  EXPECT_EQ(v.As<SavedScores>(), scores);
  try {
    (void)v.As<Settings>();
    FAIL() << "no throw";
  } catch (const SerializeError& e) {
    EXPECT_THAT(e.what(), HasSubstr("expected record \"Test.Settings\", found record \"Vorn.Score.SavedScores\""));
  }
}

TEST_F(ValueTest, VectorsConvertElementWiseAndNameTheBadElement) {
  const std::vector<SavedScores> list{{1, 2}, {3, 4}};
  Value v = ToValue(list);
  EXPECT_TRUE(v.Is<std::vector<SavedScores>>());
  EXPECT_EQ(v.As<std::vector<SavedScores>>(), list);
  // std::vector<bool> yields proxy objects instead of bool references, so element conversion has
  // to cope with that separately.
  EXPECT_EQ(ToValue(std::vector<bool>{true, false}).As<std::vector<bool>>(), (std::vector<bool>{true, false}));

  // Indexes in the message count from zero: Value(1) at 0 converts, 2.5 at 1 is the one reported.
  Value mixed(ValueList{Value(1), Value(2.5)});
  EXPECT_FALSE(mixed.Is<std::vector<int>>());
  try {
    (void)mixed.As<std::vector<int>>();
    FAIL() << "no throw";
  } catch (const SerializeError& e) {
    EXPECT_THAT(e.what(), HasSubstr("element 1: expected int, found double"));
  }
}

TEST_F(ValueTest, GetFieldNamesMissingAndMistypedFields) {
  const ValueDict fields{{"Level", Value("three")}};
  EXPECT_THAT([&] { (void)GetField<int>(fields, "Level"); },
              ::testing::ThrowsMessage<SerializeError>(HasSubstr("field \"Level\": expected int, found string")));
  EXPECT_THAT([&] { (void)GetField<int>(fields, "Other"); },
              ::testing::ThrowsMessage<SerializeError>(HasSubstr("missing field \"Other\"")));
  EXPECT_EQ(GetFieldOr<int>(fields, "Other", 7), 7);
  // The fallback covers only an absent field; "Level" is present but holds a string, so it throws
  // instead of giving 7.
  EXPECT_THROW((void)GetFieldOr<int>(fields, "Level", 7), SerializeError);
}

TEST_F(ValueTest, RecordCheckReportsUnknownTypesAndBadFields) {
  EXPECT_EQ(RecordRegistry::Check(ToValue(SavedScores{1, 2}).As<Record>()), std::nullopt);
  // Check returns nullopt when it finds no problem; value_or turns that into empty text, which
  // fails the match cleanly.
  EXPECT_THAT(RecordRegistry::Check(Record("No.Such", {})).value_or(""), HasSubstr("unknown record type \"No.Such\""));
  EXPECT_THAT(RecordRegistry::Check(Record("Vorn.Score.SavedScores", {{"FinalScore", 1.0}})).value_or(""),
              HasSubstr("missing field \"BestScore\""));
}

TEST_F(ValueTest, RegistriesRefuseConflictingNames) {
  struct Other {};
  // Registering the same pair again is harmless.
  EXPECT_NO_THROW(TypeRegistry::Register<GameWonState>("Vorn.Flow.GameWonState"));
  // A conflict counts from both sides: a second name for a registered type, then a second type for
  // a taken name.
  EXPECT_THROW(TypeRegistry::Register<GameWonState>("Vorn.Flow.Renamed"), std::logic_error);
  EXPECT_THROW(TypeRegistry::Register<Other>("Vorn.Flow.GameWonState"), std::logic_error);
  EXPECT_THROW(RecordRegistry::Register<Other>(
                   "Vorn.Score.SavedScores", [](const Other&) { return ValueDict{}; },
                   [](const ValueDict&) { return Other{}; }),
               std::logic_error);
}

TEST_F(ValueTest, TypeIdsCarryTypeAndName) {
  const TypeId won = TypeRegistry::Get<GameWonState>();
  EXPECT_EQ(won.Index(), std::type_index(typeid(GameWonState)));
  EXPECT_EQ(won.Name(), "Vorn.Flow.GameWonState");
  // The short name is the part after the last dot.
  EXPECT_EQ(won.ShortName(), "GameWonState");
  EXPECT_EQ(TypeRegistry::FindByName("Vorn.Flow.GameWonState"), won);
  EXPECT_EQ(TypeRegistry::FindByName("Vorn.Flow.Nothing"), std::nullopt);
  EXPECT_EQ(TypeRegistry::Find<NeverRegisteredState>(), std::nullopt);
  EXPECT_THROW((void)TypeRegistry::Get<NeverRegisteredState>(), std::logic_error);
  EXPECT_TRUE(TypeId().IsEmpty());

  TypeStack stack;
  stack.Push(TypeRegistry::Get<InitialState>());
  stack.Push(won);
  EXPECT_EQ(stack.Peek(), won);
  EXPECT_EQ(stack.Pop(), won);
  EXPECT_EQ(stack.Count(), 1u);
  stack.Clear();
  // Popping an empty stack throws, here after Clear dropped the remaining InitialState entry.
  EXPECT_THROW((void)stack.Pop(), std::out_of_range);
}

}  // namespace
