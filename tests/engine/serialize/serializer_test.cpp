/*
 * Tests that a ValueDict survives Serializer::Write followed by Serializer::Read in both the
 * binary (CBOR) and the JSON form, and that bad data is refused with a telling message. Tests
 * declared with TEST_P run once for each form; the rejection tests feed hand-made input to Read
 * and look for fragments of its error. Write reports a refusal by throwing SerializeError, while
 * Read returns a ReadResult with a dictionary or an error, plus the values it skipped. The test
 * types must be registered before records or type stacks are used.
 */
#include "engine/serialize/serializer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "test_types.h"

using namespace engine;
using namespace serialize_test;
using ::testing::HasSubstr;

namespace {

// Copies byte for byte, so NUL and non-ASCII bytes survive and binary output can be cut up as a
// string too.
std::string AsText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The span only points into the vector, so the vector must outlive it; callers keep the written
// bytes in a local variable for that reason.
std::span<const std::uint8_t> Bytes(const std::vector<std::uint8_t>& v) { return v; }

class SerializerTest : public ::testing::TestWithParam<SerializeFormat> {
 protected:
  void SetUp() override { RegisterTestTypes(); }

  // Writes and reads back in the form under test. A failed read is recorded as a test failure and
  // then gives an empty dictionary, because taking the value of an empty optional would be
  // undefined behaviour.
  ValueDict RoundTrip(const ValueDict& dict) {
    const auto bytes = Serializer::Write(dict, GetParam());
    ReadResult r = Serializer::Read(Bytes(bytes), GetParam());
    EXPECT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.error, "");
    return r.dict.value_or(ValueDict{});
  }
};

// The last argument names each instance after its form. GoogleTest needs these names to be unique
// and made of letters, digits or underscores, so FormatName has to return such text.
INSTANTIATE_TEST_SUITE_P(BothForms, SerializerTest,
                         ::testing::Values(SerializeFormat::Binary, SerializeFormat::JSON),
                         [](const auto& info) { return std::string(FormatName(info.param)); });

// The name serves as trace text and also as the key in the whole-dictionary test, so two cases
// with one name would overwrite each other there.
struct RoundTripCase {
  const char* name;
  Value value;
};

std::vector<RoundTripCase> RoundTripCases() {
  // The fixture's SetUp has already registered the types when a test calls this, so
  // RegisterTestTypes must bear being called again in the same process.
  RegisterTestTypes();
  const TypeId initial = TypeRegistry::Get<InitialState>();
  const TypeId won = TypeRegistry::Get<GameWonState>();
  // The doubles include both ends of the range: 5e-324 is the smallest positive value and
  // 1.7976931348623157e308 the largest finite one. The string with a NUL is given its length of 3,
  // since building it from a plain literal would stop after "a". NaN is left out because it never
  // equals itself, which would break the equality checks made on these cases.
  return {
      {"int", Value(2)},
      {"int min", Value(std::numeric_limits<std::int32_t>::min())},
      {"int max", Value(std::numeric_limits<std::int32_t>::max())},
      {"bool true", Value(true)},
      {"bool false", Value(false)},
      {"double whole", Value(2.0)},
      {"double fraction", Value(0.1)},
      {"double tiny", Value(5e-324)},
      {"double huge", Value(1.7976931348623157e308)},
      {"double negative zero", Value(-0.0)},
      {"double infinity", Value(std::numeric_limits<double>::infinity())},
      {"double minus infinity", Value(-std::numeric_limits<double>::infinity())},
      {"string empty", Value("")},
      {"string unicode and escapes", Value("h\xC3\xA9llo \xE2\x9C\x93 \"quoted\"\n\t\\")},
      {"string with NUL", Value(std::string("a\0b", 3))},
      {"record", ToValue(SavedScores{4.5, 10})},
      {"record with mixed fields", ToValue(Settings{7, false, "named"})},
      {"type stack", Value(TypeStack({initial, won}))},
      {"type stack empty", Value(TypeStack())},
      {"list empty", Value(ValueList{})},
      {"list mixed", Value(ValueList{Value(1), Value(1.0), Value("1"), Value(true), ToValue(SavedScores{1, 2}),
                                     Value(TypeStack({won})), Value(ValueList{Value(ValueList{})})})},
  };
}

// The kind is compared as well as the value, so a failure shows whether the type tag or the
// content was lost.
TEST_P(SerializerTest, EveryValueTypeRoundTripsWithItsType) {
  for (const RoundTripCase& c : RoundTripCases()) {
    SCOPED_TRACE(c.name);
    const ValueDict back = RoundTrip({{"key", c.value}});
    ASSERT_EQ(back.size(), 1u);
    const Value& v = back.at("key");
    EXPECT_EQ(v.GetKind(), c.value.GetKind());
    EXPECT_EQ(v, c.value);
    // Equality can't see a lost sign, as -0.0 == 0.0 is true, so the sign bit is compared
    // separately for doubles.
    if (const double* d = c.value.TryGet<double>()) {
      EXPECT_EQ(std::signbit(*d), std::signbit(v.As<double>()));  // -0.0 stays negative
    }
  }
}

// NaN differs from itself, so the result is tested with isnan instead of being compared with the
// input.
TEST_P(SerializerTest, NaNRoundTrips) {
  const ValueDict back = RoundTrip({{"nan", std::numeric_limits<double>::quiet_NaN()}});
  ASSERT_TRUE(back.at("nan").Is<double>());
  EXPECT_TRUE(std::isnan(back.at("nan").As<double>()));
}

// Writing must be repeatable: the dictionary that was read back has to give exactly the bytes of
// the first write. This also puts an empty key and a key with dots beside all the case values.
TEST_P(SerializerTest, WholeDictionaryRoundTripsAndGivesTheSameBytesAgain) {
  ValueDict dict;
  for (const RoundTripCase& c : RoundTripCases()) dict[c.name] = c.value;
  dict[""] = Value("empty key");
  dict["Vorn.Game.History"] = Value(TypeStack({TypeRegistry::Get<GameWonState>()}));
  const auto bytes = Serializer::Write(dict, GetParam());
  const ValueDict back = RoundTrip(dict);
  EXPECT_EQ(back, dict);
  EXPECT_EQ(Serializer::Write(back, GetParam()), bytes);
}

TEST_P(SerializerTest, IntTwoAndDoubleTwoStayApart) {
  // The same number is stored as int and as double, both directly under a key and inside a list,
  // because plain JSON readers tend to treat 2 and 2.0 as equal.
  const ValueDict back = RoundTrip({{"i", 2}, {"d", 2.0}, {"li", Value(ValueList{Value(2), Value(2.0)})}});
  EXPECT_EQ(back.at("i").GetKind(), Value::Kind::Int);
  EXPECT_EQ(back.at("d").GetKind(), Value::Kind::Double);
  EXPECT_EQ(back.at("li").As<ValueList>()[0].GetKind(), Value::Kind::Int);
  EXPECT_EQ(back.at("li").As<ValueList>()[1].GetKind(), Value::Kind::Double);
  EXPECT_EQ(back.at("i").As<int>(), 2);
  // As does not convert between number kinds: asking an int value for a double throws, even though
  // 2 would fit.
  EXPECT_THROW((void)back.at("i").As<double>(), SerializeError);
}

TEST_P(SerializerTest, RecordComesBackAsItsStruct) {
  const ValueDict back = RoundTrip({{"Vorn.Score.Scores", ToValue(SavedScores{4.5, 10})}});
  // The struct type must be recoverable from the data, not just a set of fields. The initialiser
  // gives FinalScore first, so here FinalScore is 4.5 and BestScore is 10.
  ASSERT_TRUE(back.at("Vorn.Score.Scores").Is<SavedScores>());
  EXPECT_EQ(back.at("Vorn.Score.Scores").As<SavedScores>(), (SavedScores{4.5, 10}));
}

TEST_P(SerializerTest, TypeStackIsRestoredByRegisteredName) {
  const TypeId won = TypeRegistry::Get<GameWonState>();
  const ValueDict back =
      RoundTrip({{"Vorn.Game.History", Value(TypeStack({TypeRegistry::Get<InitialState>(), won}))}});
  // The last type in the initialiser list is the top of the stack, so Peek gives GameWonState
  // first and InitialState after one Pop. Reversing the order on either side would show here.
  TypeStack stack = back.at("Vorn.Game.History").As<TypeStack>();
  ASSERT_EQ(stack.Count(), 2u);
  EXPECT_EQ(stack.Peek().Index(), std::type_index(typeid(GameWonState)));
  EXPECT_EQ(stack.Peek().Name(), "Vorn.Flow.GameWonState");
  stack.Pop();
  EXPECT_EQ(stack.Peek().Index(), std::type_index(typeid(InitialState)));
}

TEST_P(SerializerTest, EmptyDictionaryRoundTrips) { EXPECT_TRUE(RoundTrip({}).empty()); }

// Nests `depth` values: a list inside a list ... around an int.
Value Nested(int depth) {
  Value v(1);
  // The int itself is the first level, so the loop adds depth - 1 lists: Nested(1) is Value(1),
  // and Nested(3) is a list in a list around it.
  for (int i = 1; i < depth; ++i) v = Value(ValueList{v});
  return v;
}

TEST_P(SerializerTest, NestingUpToTheLimitIsWrittenAndReadBeyondItIsRefused) {
  EXPECT_EQ(RoundTrip({{"deep", Nested(Serializer::kMaxDepth)}}).at("deep"), Nested(Serializer::kMaxDepth));
  // One level more than the limit must already fail when writing, so that no data is produced that
  // Read would then refuse for its depth.
  EXPECT_THAT([&] { (void)Serializer::Write({{"deep", Nested(Serializer::kMaxDepth + 1)}}, GetParam()); },
              ::testing::ThrowsMessage<SerializeError>(HasSubstr("nesting deeper than 32 levels")));

  // Records count as a level too.
  Value record = ToValue(SavedScores{1, 2});
  // Emplacing the Record directly gives it a field that the struct lacks, which ToValue could not
  // do. The record is level 1 and Nested(31) adds 31 more, which makes 32 and is still accepted.
  record.Raw().emplace<Record>("Vorn.Score.SavedScores",
                               ValueDict{{"FinalScore", 1.0}, {"BestScore", 2.0}, {"extra", Nested(31)}});
  EXPECT_NO_THROW((void)Serializer::Write({{"r", record}}, GetParam()));
  // With Nested(32) below the record the total is 33 levels, one too many.
  record.Raw().emplace<Record>("Vorn.Score.SavedScores",
                               ValueDict{{"FinalScore", 1.0}, {"BestScore", 2.0}, {"extra", Nested(32)}});
  EXPECT_THROW((void)Serializer::Write({{"r", record}}, GetParam()), SerializeError);
}

TEST_P(SerializerTest, WriteRefusesWhatReadWouldRefuse) {
  struct Case {
    const char* name;
    Value value;
    const char* error;
  };
  // The TypeId is built by hand from a typeid and a made-up name, so it is a complete object that
  // the registry does not know. The string "\xFF\xFE" can't occur in UTF-8 text.
  const Case cases[] = {
      {"unregistered record", Value(Record("No.Such.Record", {})), "unknown record type \"No.Such.Record\""},
      {"unregistered type in stack", Value(TypeStack({TypeId(typeid(NeverRegisteredState), "Fake.Name")})),
       "not a registered type"},
      {"invalid UTF-8", Value(std::string("\xFF\xFE")), "not valid UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT([&] { (void)Serializer::Write({{"k", c.value}}, GetParam()); },
                ::testing::ThrowsMessage<SerializeError>(HasSubstr(c.error)));
  }
  // The cast gives an enum value that is neither form. Write throws for it, while Read reports it
  // through its result.
  EXPECT_THROW((void)Serializer::Write({}, static_cast<SerializeFormat>(7)), SerializeError);
  EXPECT_FALSE(Serializer::Read(std::string_view("{}"), static_cast<SerializeFormat>(7)).Ok());
}

TEST_P(SerializerTest, AFileOfOneFormIsNotReadAsTheOther) {
  const auto bytes = Serializer::Write({{"k", 1}}, GetParam());
  // Read holds to the form it is told to use. Accepting either form is left to ReadAnyForm, tested
  // further down.
  const auto other = GetParam() == SerializeFormat::JSON ? SerializeFormat::Binary : SerializeFormat::JSON;
  EXPECT_FALSE(Serializer::Read(Bytes(bytes), other).Ok());
}

TEST(SerializerJsonTest, TextIsReadableWithExplicitTags) {
  RegisterTestTypes();
  const std::string text = AsText(Serializer::Write(
      {{"i", 2},
       {"d", 2.0},
       {"h", Value(TypeStack({TypeRegistry::Get<GameWonState>()}))},
       {"r", ToValue(SavedScores{0.5, 1})}},
      SerializeFormat::JSON));
  const nlohmann::json doc = nlohmann::json::parse(text);
  EXPECT_EQ(doc.at("i"), nlohmann::json::parse(R"({"int": 2})"));
  // This looks at the text itself because nlohmann::json compares 2 and 2.0 as equal, so a
  // comparison of parsed documents would not notice a missing ".0".
  EXPECT_THAT(text, HasSubstr("\"double\": 2.0"));
  EXPECT_EQ(doc.at("h"), nlohmann::json::parse(R"({"types": ["Vorn.Flow.GameWonState"]})"));
  EXPECT_EQ(doc.at("r"), nlohmann::json::parse(R"({"record": {"type": "Vorn.Score.SavedScores",
      "fields": {"BestScore": {"double": 1.0}, "FinalScore": {"double": 0.5}}}})"));
}

TEST(SerializerJsonTest, HandWrittenJsonIsAccepted) {
  RegisterTestTypes();
  ReadResult r = Serializer::Read(std::string_view(R"( {"a": {"int": -7}, "b": {"double": 3},
      "c": {"double": "Infinity"}, "d": {"string": "\u00e9"}} )"),
                                  SerializeFormat::JSON);
  ASSERT_TRUE(r.Ok()) << r.error;
  EXPECT_EQ(r.dict->at("a"), Value(-7));
  EXPECT_EQ(r.dict->at("b"), Value(3.0));
  EXPECT_EQ(r.dict->at("c"), Value(std::numeric_limits<double>::infinity()));
  EXPECT_EQ(r.dict->at("d"), Value("\xC3\xA9"));
}

struct RejectCase {
  const char* name;
  // A std::string rather than a char pointer, so that binary inputs can hold NUL bytes.
  std::string input;
  const char* error;  // a fragment of the expected message
};

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Counts levels as Nested does, with the int as the first: DeepJson(2) gives
// {"k":{"list":[{"int":1}]}}. The limit can thus be tested on input that Write itself would refuse
// to make.
std::string DeepJson(int depth) {
  return "{\"k\":" + Repeat("{\"list\":[", depth - 1) + "{\"int\":1}" + Repeat("]}", depth - 1) + "}";
}

TEST(SerializerJsonTest, RejectedInputsGiveAClearError) {
  RegisterTestTypes();
  const std::string valid = AsText(Serializer::Write({{"k", ToValue(SavedScores{1, 2})}}, SerializeFormat::JSON));
  // Each entry pairs an input with a fragment of the message it must give. The runs of 100000
  // brackets are never closed, yet the expected error names the misplaced array and not malformed
  // text, so the reader has to stop at the first wrong bracket instead of parsing to the end. The
  // duplicate key needs a check by the reader, since an ordinary nlohmann parse silently keeps
  // just one of the two values.
  const RejectCase cases[] = {
      {"empty", "", "empty"},
      {"truncated", valid.substr(0, valid.size() / 2), "malformed"},
      {"garbage", "not json at all", "malformed"},
      {"trailing garbage", "{} x", "malformed"},
      {"top level array", "[{\"int\":1}]", "the top level is an array, expected an object"},
      {"top level number", "3", "the top level is an integer"},
      {"bare value", R"({"k": 2})", "expected a typed value (an object with one type tag), found an integer at \"k\""},
      {"two tags", R"({"k": {"int": 2, "bool": true}})", "a typed value holds more than one type tag at \"k\""},
      {"unknown tag", R"({"k": {"integer": 2}})", "unknown type tag \"integer\" at \"k\""},
      {"int holding a string", R"({"k": {"int": "2"}})", "\"int\" holds a string, expected an integer"},
      {"int holding a float", R"({"k": {"int": 2.0}})", "\"int\" holds a float"},
      {"int out of range", R"({"k": {"int": 2147483648}})", "int 2147483648 is out of the 32-bit range"},
      {"int below range", R"({"k": {"int": -2147483649}})", "out of the 32-bit range"},
      {"bool holding an int", R"({"k": {"bool": 1}})", "\"bool\" holds an integer"},
      {"double holding a word", R"({"k": {"double": "lots"}})", "\"double\" holds a string"},
      {"list holding an object", R"({"k": {"list": {}}})", "\"list\" holds an object"},
      {"bad list element", R"({"k": {"list": [{"int": 1}, {"bool": 0}]}})", "\"bool\" holds an integer, expected true or false at \"k\"[1]"},
      {"record without fields", R"({"k": {"record": {"type": "Vorn.Score.SavedScores"}}})",
       "exactly the members \"type\" and \"fields\""},
      {"type name not a string", R"({"k": {"types": [3]}})", "type name holds an integer"},
      {"too deep in values", DeepJson(Serializer::kMaxDepth + 1), "nesting deeper than 32 levels"},
      {"deep brackets at the top", Repeat("[", 100000), "the top level is an array"},
      {"deep brackets in a list", "{\"k\": {\"list\": " + Repeat("[", 100000), "found an array at \"k\"[0]"},
      {"empty envelope", R"({"k": {}})", "found {} at \"k\""},
      {"duplicate key", R"({"k": {"int": 1}, "k": {"int": 2}})", "duplicate key \"k\""},
      {"invalid UTF-8", "{\"k\": {\"string\": \"\xFF\"}}", "malformed"},
      {"null", R"({"k": null})", "found null"},
  };
  for (const RejectCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult r = Serializer::Read(std::string_view(c.input), SerializeFormat::JSON);
    EXPECT_FALSE(r.Ok());
    // A refused input leaves no partly filled dictionary behind.
    EXPECT_FALSE(r.dict.has_value());
    EXPECT_THAT(r.error, HasSubstr(c.error));
    // The message starts with the form, which tells a caller which reader refused the data.
    EXPECT_THAT(r.error, ::testing::StartsWith("JSON data"));
  }
  // The limit itself is fine.
  EXPECT_TRUE(Serializer::Read(std::string_view(DeepJson(Serializer::kMaxDepth)), SerializeFormat::JSON).Ok());
}

// Lets CBOR cases be written as JSON values. nlohmann's to_cbor does not check strings for valid
// UTF-8, so invalid text and keys can be encoded this way as well.
std::string Cbor(const nlohmann::json& doc) {
  const auto bytes = nlohmann::json::to_cbor(doc);
  return std::string(bytes.begin(), bytes.end());
}

TEST(SerializerBinaryTest, RejectedInputsGiveAClearError) {
  RegisterTestTypes();
  const std::string valid = AsText(Serializer::Write({{"k", ToValue(SavedScores{1, 2})}}, SerializeFormat::Binary));
  using nlohmann::json;
  // Inputs with NUL bytes carry an explicit length, as a plain literal would end at the first one.
  // Declared lengths must be checked against the bytes left before memory is reserved: 7B 00 00 00
  // 01 00 00 00 00 announces a string of 2^32 = 4294967296 bytes. For the array in a list, the
  // first 9 bytes are the map heads and the keys "k" and "list"; the empty array after them is
  // replaced by 81 81 01, a list holding an array. Raw nesting has its own limit of 97, apart from
  // the 32 value levels.
  const RejectCase cases[] = {
      {"empty", "", "empty"},
      {"truncated", valid.substr(0, valid.size() - 3), "malformed"},
      {"garbage", "\xFF\xFF\xFF\xFF", "malformed"},
      {"trailing bytes", Cbor(json::object()) + "\x01", "malformed"},
      {"top level int", "\x01", "the top level is an integer"},
      // Array and map heads declaring 2^64-2 and 65536 elements in a few bytes.
      {"huge array length", std::string("\xA1\x61k\x9B\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFE", 12), "declared length"},
      {"huge map length", std::string("\xBA\x00\x01\x00\x00", 5), "declared length 65536 exceeds the input left"},
      {"huge string length", std::string("\xA1\x7B\x00\x00\x00\x01\x00\x00\x00\x00", 10),
       "declared length 4294967296 exceeds"},
      {"tagged item", std::string("\xA1\x61k\xC1\x01", 5), "malformed"},
      {"byte string body", Cbor(json::object({{"k", json::object({{"string", json::binary({1, 2})}})}})),
       "\"string\" holds a byte string"},
      {"invalid UTF-8 text", Cbor(json::object({{"k", json::object({{"string", "\xC0\xAF"}})}})),
       "\"string\" is not valid UTF-8"},
      {"invalid UTF-8 key", Cbor(json::object({{"\xED\xA0\x80", json::object({{"int", 1}})}})),
       "key is not valid UTF-8"},
      {"wrong tag", Cbor(json::object({{"k", json::object({{"int", 1.5}})}})), "\"int\" holds a float"},
      {"int out of range", Cbor(json::object({{"k", json::object({{"int", 1ull << 40}})}})), "32-bit range"},
      {"too deep", Cbor(json::parse(DeepJson(Serializer::kMaxDepth + 1))), "nesting deeper than 32 levels"},
      {"deep arrays at the top", std::string(100000, '\x81'), "nesting deeper than 97 levels"},
      {"array in a list", Cbor(json::parse(R"({"k": {"list": []}})")).substr(0, 9) + "\x81\x81\x01",
       "found an array at \"k\"[0]"},
      {"JSON text", R"({"k": {"int": 1}})", "malformed"},
      // The CBOR library recurses on each nested indefinite-length string header without bound.
      {"nested indefinite byte strings", std::string(200000, '\x5F'), "invalid chunk in an indefinite-length string"},
      {"nested indefinite text strings", "\xA1\x61k" + std::string(200000, '\x7F'), "invalid chunk"},
      {"indefinite string with a definite chunk", std::string("\xA1\x61k\xA1\x66string\x7F\x61xx\xFF", 15),
       "malformed"},
      {"break outside a container", "\xFF", "unexpected break"},
      {"reserved head", "\xBC", "malformed item head"},
  };
  for (const RejectCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult r = Serializer::Read(std::string_view(c.input), SerializeFormat::Binary);
    EXPECT_FALSE(r.Ok());
    EXPECT_THAT(r.error, HasSubstr(c.error));
    EXPECT_THAT(r.error, ::testing::StartsWith("binary data"));
  }
}

// A value this build cannot restore (a class renamed in a later version, a record whose fields
// changed) costs only that value: the others are read, and the skipped one is named.
struct SkipCase {
  const char* name;
  // Kept as JSON for both forms, since the test turns it into CBOR when the binary reader is
  // tested.
  const char* value;  // JSON of the value under "k"
  const char* reason;
};

// An own suite name on top of the same fixture: it inherits SetUp and the format parameter, but
// needs its own instantiation below, because parameters belong to a suite name.
class SerializerSkipTest : public SerializerTest {};

TEST_P(SerializerSkipTest, UnrestorableValuesAreLeftOutAndTheRestIsRead) {
  const SkipCase cases[] = {
      {"unknown record type", R"({"record": {"type": "No.Such", "fields": {}}})", "unknown record type \"No.Such\""},
      {"record with a missing field",
       R"({"record": {"type": "Vorn.Score.SavedScores", "fields": {"BestScore": {"double": 1}}}})",
       "missing field \"FinalScore\""},
      {"record field of the wrong type",
       R"({"record": {"type": "Vorn.Score.SavedScores", "fields":
          {"BestScore": {"string": "x"}, "FinalScore": {"double": 1}}}})",
       "field \"BestScore\": expected double, found string"},
      {"unknown type name", R"({"types": ["Vorn.Flow.InitialState", "Vorn.Flow.NoSuchState"]})",
       "unknown type name \"Vorn.Flow.NoSuchState\" at \"k\"[1]"},
      {"unknown record deep in a list", R"({"list": [{"int": 1}, {"record": {"type": "Old.Thing", "fields": {}}}]})",
       "unknown record type \"Old.Thing\""},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The faulty value sits between two good ones, so the reader has to step over it completely
    // and still find "z" behind it.
    const std::string doc =
        std::string(R"({"a": {"int": 4242}, "k": )") + c.value + R"(, "z": {"types": ["Vorn.Flow.InitialState"]}})";
    std::vector<std::uint8_t> bytes;
    // The bytes are not made with Serializer::Write, because it throws on unregistered records.
    // The binary form is encoded from the same JSON text instead.
    if (GetParam() == SerializeFormat::JSON)
      bytes.assign(doc.begin(), doc.end());
    else
      bytes = nlohmann::json::to_cbor(nlohmann::json::parse(doc));
    ReadResult r = Serializer::Read(Bytes(bytes), GetParam());
    // A skipped value is not an error: the read counts as successful and the loss is listed in
    // skipped.
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.dict->size(), 2u);
    EXPECT_EQ(r.dict->at("a"), Value(4242));
    EXPECT_TRUE(r.dict->count("z"));
    // The unit that is dropped is the whole value under a top-level key. In the list case the good
    // element {"int": 1} goes too, and there is one entry for "k", not one for the element.
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].key, "k");
    EXPECT_THAT(r.skipped[0].reason, HasSubstr(c.reason));
  }
}

INSTANTIATE_TEST_SUITE_P(BothForms, SerializerSkipTest,
                         ::testing::Values(SerializeFormat::Binary, SerializeFormat::JSON),
                         [](const auto& info) { return std::string(FormatName(info.param)); });

// One limit both ways: what would be too large to read back is never written.
TEST(SerializerLimitTest, WritingRefusesDataAboveTheReadLimit) {
  // Line breaks take one byte in the binary form and two ("\n") in JSON text.
  const ValueDict dict = {{"k", Value(std::string(Serializer::kMaxInputBytes / 2 + 16, '\n'))}};
  // The string holds 67108864 / 2 + 16 = 33554448 line breaks. In binary that is about half the
  // limit and reads back; in JSON the escapes alone take 67108896 bytes, 32 more than allowed.
  const auto bytes = Serializer::Write(dict, SerializeFormat::Binary);
  EXPECT_TRUE(Serializer::Read(Bytes(bytes), SerializeFormat::Binary).Ok());
  try {
    (void)Serializer::Write(dict, SerializeFormat::JSON);
    // Reached only if Write returns, so a missing exception fails the test.
    FAIL() << "expected a SerializeError";
  } catch (const SerializeError& e) {
    EXPECT_THAT(e.what(), HasSubstr("would exceed the limit of 67108864 bytes"));
  }
}

// The first byte tells the forms apart, so data written under the other setting still reads.
TEST(SerializerFormTest, EitherFormIsReadWhateverIsPreferred) {
  RegisterTestTypes();
  const ValueDict dict = {{"Vorn.Game.GamesWon", Value(4242)}, {"s", ToValue(SavedScores{1, 2})}};
  for (SerializeFormat written : {SerializeFormat::JSON, SerializeFormat::Binary}) {
    const auto bytes = Serializer::Write(dict, written);
    // DetectFormat must agree with the form that was written, without being given a hint.
    EXPECT_EQ(Serializer::DetectFormat(Bytes(bytes)), written);
    for (SerializeFormat preferred : {SerializeFormat::JSON, SerializeFormat::Binary}) {
      SCOPED_TRACE(std::string(FormatName(written)) + " read preferring " + std::string(FormatName(preferred)));
      ReadResult r = Serializer::ReadAnyForm(Bytes(bytes), preferred);
      ASSERT_TRUE(r.Ok()) << r.error;
      EXPECT_EQ(*r.dict, dict);
      // The result reports the form that was found, which differs from the preferred one in two of
      // the four combinations.
      EXPECT_EQ(r.format, written);
    }
  }
  // This text is valid in neither form, so there are two possible errors to report, and the
  // preferred form decides which one the caller sees.
  const std::string garbage = "garbage";
  ReadResult r = Serializer::ReadAnyForm(
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(garbage.data()), garbage.size()),
      SerializeFormat::Binary);
  EXPECT_FALSE(r.Ok());
  EXPECT_THAT(r.error, ::testing::StartsWith("binary data")) << "the preferred form's error";
}

TEST(SerializerBinaryTest, FuzzFindingsAreRefusedCleanly) {
  const std::string path =
      std::string(BELTRUNNER_SOURCE_DIR) + "/tests/engine/serialize/data/fuzz_cbor_nested_indefinite_strings.bin";
  // Binary mode keeps the bytes as stored. The checks that follow make a missing or empty data
  // file fail with a cause of its own, apart from a failure of the reader.
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  // The extra parentheses around the first iterator are needed: without them the line would
  // declare a function instead of a string.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(bytes.empty());
  ReadResult r = Serializer::Read(std::string_view(bytes), SerializeFormat::Binary);
  EXPECT_FALSE(r.Ok());
  EXPECT_THAT(r.error, HasSubstr("indefinite-length string"));
}

}  // namespace
