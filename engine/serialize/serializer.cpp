/*
 * Converts a dictionary of typed values to CBOR or JSON bytes and back. Writing first builds one
 * tagged document for both forms with EncodeFields and EncodeValue, which recurse into each other,
 * and then serializes it. Reading builds no such document: the nlohmann parser feeds its events to
 * EnvelopeReader, which keeps a stack of open containers and hands each finished value to the one
 * that holds it. Problems are thrown as SerializeError in both directions; Write lets them out,
 * while Read turns them into the error text of its result. The tag names and depth limit must stay
 * the same on both sides.
 */
#include "engine/serialize/serializer.h"

#include <cmath>
#include <limits>
#include <new>

#include "engine/serialize/bounded_parse.h"

namespace engine {

namespace {

using json = nlohmann::json;
using serialize_detail::IsValidUtf8;

// Where a value sits, kept as a chain on the stack and rendered only for an error message.
struct Path {
  // Points at a Path in a caller's stack frame, so a Path must not outlive the call that declared
  // it. Null marks the outermost key.
  const Path* parent = nullptr;
  std::string_view key;  // a key or field name, or empty for an index
  std::size_t index = 0;
  bool isIndex = false;
  bool isField = false;
};

// Renders the parents first, so the text reads from the outside in: element 2 of the list in field
// B of top-level key A comes out as "A".B[2].
std::string Render(const Path* p) {
  if (!p) return "the top level";
  std::string out = p->parent ? Render(p->parent) : std::string();
  if (p->isIndex) {
    out += "[" + std::to_string(p->index) + "]";
  } else if (p->isField) {
    out += "." + std::string(p->key);
  } else {
    out += "\"" + std::string(p->key) + "\"";
  }
  return out;
}

[[noreturn]] void Fail(const Path* at, const std::string& what) { throw SerializeError(what + " at " + Render(at)); }

// Every value level adds at most three document levels (envelope, record body, fields).
constexpr std::size_t kMaxDocumentDepth = 3 * Serializer::kMaxDepth + 1;

// ---- Value -> document ----

json EncodeValue(const Value& value, int depth, const Path* at);

// Serves both the top-level dictionary and the fields of a record. The flag only changes how the
// path is rendered, and depth is already that of the values, so it is passed on without adding
// one.
json EncodeFields(const ValueDict& dict, int depth, const Path* at, bool fields) {
  json out = json::object();
  for (const auto& [key, value] : dict) {
    Path here{at, key, 0, false, fields};
    // Checked here so that the error names the place; nlohmann's dump would otherwise throw its
    // own exception for bad UTF-8, without a path.
    if (!IsValidUtf8(key)) Fail(&here, "key is not valid UTF-8");
    out[key] = EncodeValue(value, depth, &here);
  }
  return out;
}

// Builds the one-member envelope around every encoded value. The tags passed in must match the
// names TagOf knows, or the reader will refuse the output.
json Tagged(const char* tag, json&& body) {
  json out = json::object();
  out[tag] = std::move(body);
  return out;
}

json EncodeValue(const Value& value, int depth, const Path* at) {
  if (depth > Serializer::kMaxDepth)
    Fail(at, "nesting deeper than " + std::to_string(Serializer::kMaxDepth) + " levels");
  switch (value.GetKind()) {
    case Value::Kind::Int: return Tagged("int", json(*value.TryGet<std::int32_t>()));
    case Value::Kind::Bool: return Tagged("bool", json(*value.TryGet<bool>()));
    case Value::Kind::Double: {
      const double d = *value.TryGet<double>();
      // nlohmann dumps a non-finite number as null, which would lose the value, so these three
      // travel as strings. The reader's string() turns the same spellings back into doubles.
      if (std::isnan(d)) return Tagged("double", json("NaN"));
      if (std::isinf(d)) return Tagged("double", json(d > 0 ? "Infinity" : "-Infinity"));
      return Tagged("double", json(d));
    }
    case Value::Kind::String: {
      const std::string& s = *value.TryGet<std::string>();
      if (!IsValidUtf8(s)) Fail(at, "string is not valid UTF-8");
      return Tagged("string", json(s));
    }
    case Value::Kind::Record: {
      const Record& r = *value.TryGet<Record>();
      // The reader leaves out a value whose record type is unregistered, so writing one would lose
      // data quietly; it is refused here instead.
      if (!RecordRegistry::IsRegistered(r.TypeName())) Fail(at, "unknown record type \"" + r.TypeName() + "\"");
      json body = json::object();
      body["type"] = r.TypeName();
      // Fields sit one value level below their record. The path is passed on unchanged, so
      // messages say "Scores".BestScore with no step for the record's inner objects.
      body["fields"] = EncodeFields(r.Fields(), depth + 1, at, true);
      return Tagged("record", std::move(body));
    }
    case Value::Kind::TypeStack: {
      json names = json::array();
      std::size_t i = 0;
      for (const TypeId& id : value.TryGet<TypeStack>()->Items()) {
        Path here{at, {}, i++, true, false};
        // The name is taken from the registry rather than from the entry itself, so what is
        // written is a name that FindByName can resolve on reading.
        auto registered = TypeRegistry::Find(id.Index());
        if (!registered) Fail(&here, "type stack entry \"" + id.Name() + "\" is not a registered type");
        names.push_back(registered->Name());
      }
      return Tagged("types", std::move(names));
    }
    case Value::Kind::List: {
      json items = json::array();
      std::size_t i = 0;
      for (const Value& e : *value.TryGet<ValueList>()) {
        Path here{at, {}, i++, true, false};
        items.push_back(EncodeValue(e, depth + 1, &here));
      }
      return Tagged("list", std::move(items));
    }
  }
  // Reached only if the kind matches no case above, since each of them returns or throws.
  Fail(at, "value of an unknown kind");
}

// ---- bytes -> Value ----

// Decodes the document straight from the parser's events, checking the format's shape as it
// goes. Nothing but values of the format is ever built, so hostile input cannot make the
// reader hold more than the values it describes (a small multiple of the input's size), and
// no container is ever nested deeper than kMaxDepth values.
class EnvelopeReader {
 public:
  // One reader serves one document, as its stack and results are never reset. The input size is
  // kept to judge declared container lengths.
  explicit EnvelopeReader(std::size_t inputSize) : inputSize_(inputSize) {}

  // Becomes true when the outermost object closes. The Take methods below move their contents out,
  // so each is good for one call after that.
  bool Done() const { return done_; }
  ValueDict TakeResult() { return std::move(result_); }
  std::vector<SkippedValue> TakeSkipped() { return std::move(skipped_); }
  const std::string& ParseError() const { return parseError_; }

  // Scalars.
  bool null() { return Scalar(Token::Null); }
  // The scalar handlers share one path: Expect finds the open envelope or throws, the tag is
  // compared with the token, and Deliver stores the value in that envelope.
  bool boolean(bool v) {
    Frame& f = Expect(Token::Bool);
    if (f.tag != Tag::Bool) WrongBody("a bool");
    return Deliver(Value(v));
  }
  // For a negative number the unsigned argument is a wrapped value that Integer ignores. -5
  // arrives with the flag set and is read from the last argument; 5 is read from the middle one.
  bool number_integer(json::number_integer_t v) { return Integer(v < 0, static_cast<std::uint64_t>(v), v); }
  bool number_unsigned(json::number_unsigned_t v) { return Integer(false, v, 0); }
  bool number_float(json::number_float_t v, const json::string_t&) {
    Frame& f = Expect(Token::Float);
    if (f.tag != Tag::Double) WrongBody("a float");
    return Deliver(Value(v));
  }
  bool string(json::string_t& v) {
    if (stack_.empty()) TopLevelIs("a string");
    Frame& f = stack_.back();
    // Type names and the record's type are bare strings without an envelope, so both cases must be
    // handled before Expect, which refuses tokens in those frames.
    if (f.kind == Kind::Types) {
      auto id = TypeRegistry::FindByName(v);
      if (!id) {
        if (!IsValidUtf8(v)) Fail("type name is not valid UTF-8");
        // The name is not added, which leaves the type stack short, but Deliver drops the whole
        // top-level value once a skip reason is set.
        Unrestorable("unknown type name \"" + v + "\"");
        return true;
      }
      f.types.push_back(std::move(*id));
      return true;
    }
    if (f.kind == Kind::RecordBody) {
      if (f.key == "type") {
        if (!IsValidUtf8(v)) Fail("record type is not valid UTF-8");
        if (!RecordRegistry::IsRegistered(v)) Unrestorable("unknown record type \"" + v + "\"");
        // Stored even when the type is unknown, so that end_object finds the record complete and
        // reading can go on to the next key.
        f.recordType = std::move(v);
        f.hasType = true;
        return true;
      }
      Fail("record \"fields\" holds a string, expected an object");
    }
    Expect(Token::String);
    if (f.tag == Tag::String) {
      if (!IsValidUtf8(v)) Fail("\"string\" is not valid UTF-8");
      return Deliver(Value(std::move(v)));
    }
    if (f.tag == Tag::Double) {
      if (v == "NaN") return Deliver(Value(std::numeric_limits<double>::quiet_NaN()));
      if (v == "Infinity") return Deliver(Value(std::numeric_limits<double>::infinity()));
      if (v == "-Infinity") return Deliver(Value(-std::numeric_limits<double>::infinity()));
    }
    WrongBody("a string");
  }
  bool binary(json::binary_t&) { return Scalar(Token::Bytes); }

  // Containers.
  bool start_object(std::size_t len) {
    CheckLength(len);
    // The top-level object is a plain Dict without an envelope. Deeper down, an object inside a
    // Dict or List must be an envelope, and only a record envelope may hold a record body.
    if (stack_.empty()) return Push(Kind::Dict);
    Frame& f = stack_.back();
    switch (f.kind) {
      case Kind::Dict:
      case Kind::List: return PushEnvelope();
      case Kind::Envelope:
        if (f.tag == Tag::Record && !f.value) return Push(Kind::RecordBody);
        WrongBody("an object");
      case Kind::RecordBody:
        if (f.key == "fields") return Push(Kind::Dict);
        Fail("record type holds an object, expected a string");
      case Kind::Types: Fail("type name holds an object, expected a string");
    }
    return false;
  }
  bool key(json::string_t& k) {
    Frame& f = stack_.back();
    switch (f.kind) {
      case Kind::Dict:
        if (!IsValidUtf8(k)) Fail("key is not valid UTF-8");
        // Deliver uses emplace_hint, which keeps an existing entry, so a repeat of a stored key
        // would lose its second value without a word if it got past this check.
        if (f.dict.find(k) != f.dict.end()) Fail("duplicate key \"" + k + "\"");
        f.key = std::move(k);
        f.hasKey = true;
        return true;
      case Kind::Envelope:
        // The tag is set by the first key, so any second key in the same envelope ends up here,
        // even one that repeats the tag.
        if (f.tag != Tag::None) Fail("a typed value holds more than one type tag");
        f.tag = TagOf(k);
        if (f.tag == Tag::None) Fail("unknown type tag \"" + k + "\"");
        return true;
      case Kind::RecordBody:
        // The two members may come in either order. The flags are set once a member's value has
        // been read, which is how a repeat is noticed.
        if ((k != "type" && k != "fields") || (k == "type" && f.hasType) || (k == "fields" && f.hasFields))
          Fail("a record needs exactly the members \"type\" and \"fields\"");
        f.key = std::move(k);
        return true;
      default: return false;  // keys come only inside objects
    }
  }
  bool end_object() {
    // The frame is taken off before anything is delivered, because Deliver hands the value to
    // whatever is then on top, which must be the holder.
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    switch (f.kind) {
      case Kind::Dict:
        if (stack_.empty()) {
          result_ = std::move(f.dict);
          done_ = true;
          return true;
        }
        // Only a record body's "fields" member opens a Dict below the top level, so the frame now
        // on top is that RecordBody.
        stack_.back().fields = std::move(f.dict);  // the fields of a record body
        stack_.back().hasFields = true;
        return true;
      case Kind::Envelope:
        if (!f.value) {
          stack_.push_back(std::move(f));  // so the message names the place
          if (stack_.back().tag == Tag::None) Fail("expected a typed value (an object with one type tag), found {}");
          Fail("the type tag has no value");
        }
        // Undoes the increment in PushEnvelope. Siblings therefore do not add up: a list of 100
        // ints never has more envelopes open than a list of one.
        --envelopes_;
        return Deliver(std::move(*f.value));
      case Kind::RecordBody: {
        if (!f.hasType || !f.hasFields) Fail("a record needs exactly the members \"type\" and \"fields\"");
        Record record(std::move(f.recordType), std::move(f.fields));
        // Skipped once a reason is set, since some part of this top-level value could not be
        // restored and the record will be dropped anyway. The first reason is the one reported.
        if (skipReason_.empty())
          if (auto problem = RecordRegistry::Check(record)) Unrestorable(*problem);
        return Deliver(Value(std::move(record)));
      }
      default: return false;
    }
  }
  bool start_array(std::size_t len) {
    CheckLength(len);
    if (stack_.empty()) TopLevelIs("an array");
    Frame& f = stack_.back();
    if (f.kind == Kind::Envelope && !f.value) {
      if (f.tag == Tag::List) return Push(Kind::List);
      if (f.tag == Tag::Types) return Push(Kind::Types);
    }
    // Every other place for an array is an error. Scalar throws the fitting message, depending on
    // whether the array is misplaced or under the wrong tag.
    return Scalar(Token::Array);
  }
  bool end_array() {
    Frame f = std::move(stack_.back());
    stack_.pop_back();
    if (f.kind == Kind::List) return Deliver(Value(std::move(f.list)));
    // start_array pushes only List and Types frames, so this one is Types. The ids are in file
    // order, bottom of the stack first.
    return Deliver(Value(TypeStack(std::move(f.types))));
  }

  bool parse_error(std::size_t, const std::string&, const json::exception& ex) {
    // Syntax errors are not thrown: the text is kept for Read, and returning false makes sax_parse
    // stop and report failure.
    parseError_ = serialize_detail::ParseErrorMessage(ex);
    return false;
  }

 private:
  // One entry per open container. While the 1 in {"A": {"list": [{"int": 1}]}} is read, the stack
  // holds Dict, Envelope, List, Envelope, and two envelopes are counted.
  enum class Kind { Dict, Envelope, List, Types, RecordBody };
  enum class Tag { None, Int, Bool, Double, String, List, Types, Record };
  enum class Token { Null, Bool, Integer, Float, String, Bytes, Array };

  // A single struct covers all kinds; the notes on the members say which kind uses which. Members
  // of other kinds stay at their defaults.
  struct Frame {
    Kind kind = Kind::Dict;
    Tag tag = Tag::None;            // Envelope
    std::optional<Value> value;     // Envelope: the decoded value
    ValueDict dict;                 // Dict
    std::string key;                // Dict: the current key; RecordBody: the current member
    bool hasKey = false;            // Dict
    ValueList list;                 // List
    std::vector<TypeId> types;      // Types
    std::string recordType;         // RecordBody
    ValueDict fields;               // RecordBody
    bool hasType = false, hasFields = false;
  };

  static Tag TagOf(std::string_view k) {
    if (k == "int") return Tag::Int;
    if (k == "bool") return Tag::Bool;
    if (k == "double") return Tag::Double;
    if (k == "string") return Tag::String;
    if (k == "list") return Tag::List;
    if (k == "types") return Tag::Types;
    if (k == "record") return Tag::Record;
    // None doubles as "unknown tag" here and as "no key seen yet" in a fresh envelope; key() tells
    // the two apart by checking before and after this call.
    return Tag::None;
  }
  static const char* TagName(Tag t) {
    switch (t) {
      case Tag::Int: return "int";
      case Tag::Bool: return "bool";
      case Tag::Double: return "double";
      case Tag::String: return "string";
      case Tag::List: return "list";
      case Tag::Types: return "types";
      case Tag::Record: return "record";
      case Tag::None: break;
    }
    return "";
  }
  static const char* TokenName(Token t) {
    switch (t) {
      case Token::Null: return "null";
      case Token::Bool: return "a bool";
      case Token::Integer: return "an integer";
      case Token::Float: return "a float";
      case Token::String: return "a string";
      case Token::Bytes: return "a byte string";
      case Token::Array: return "an array";
    }
    return "";
  }
  static const char* Expected(Tag t) {
    switch (t) {
      case Tag::Int: return "an integer";
      case Tag::Bool: return "true or false";
      case Tag::Double: return "a number";
      case Tag::String: return "a string";
      case Tag::List:
      case Tag::Types: return "an array";
      case Tag::Record: return "an object";
      case Tag::None: break;
    }
    return "";
  }

  // Builds the place from the open frames, outermost first. A list's size is the index of the
  // element being read, since finished ones are already in it: with two stored, the third shows as
  // [2]. Envelopes and record bodies add nothing, which gives the same form as Render on the
  // writing side.
  std::string Where() const {
    std::string out;
    for (const Frame& f : stack_) {
      if (f.kind == Kind::Dict && f.hasKey) {
        out += &f == &stack_.front() ? "\"" + f.key + "\"" : "." + f.key;
      } else if (f.kind == Kind::List) {
        out += "[" + std::to_string(f.list.size()) + "]";
      } else if (f.kind == Kind::Types) {
        out += "[" + std::to_string(f.types.size()) + "]";
      }
    }
    return out.empty() ? "the top level" : out;
  }

  // Hides the free function of the same name inside this class, so the place comes from the frame
  // stack instead of a Path.
  [[noreturn]] void Fail(const std::string& what) const { throw SerializeError(what + " at " + Where()); }
  [[noreturn]] void TopLevelIs(const char* what) const {
    throw SerializeError(std::string("the top level is ") + what + ", expected an object");
  }
  [[noreturn]] void WrongBody(const char* found) const {
    const Frame& f = stack_.back();
    Fail("\"" + std::string(TagName(f.tag)) + "\" holds " + found + ", expected " + Expected(f.tag));
  }

  // The envelope frame a scalar belongs to; anything else there is a misplaced token.
  Frame& Expect(Token token) {
    if (stack_.empty()) TopLevelIs(TokenName(token));
    Frame& f = stack_.back();
    switch (f.kind) {
      case Kind::Envelope:
        if (f.value) Fail("the type tag has more than one value");
        return f;
      case Kind::Dict:
      case Kind::List:
        Fail(std::string("expected a typed value (an object with one type tag), found ") + TokenName(token));
      case Kind::Types: Fail(std::string("type name holds ") + TokenName(token) + ", expected a string");
      case Kind::RecordBody:
        Fail(f.key == "type" ? std::string("record type holds ") + TokenName(token) + ", expected a string"
                             : std::string("record \"fields\" holds ") + TokenName(token) + ", expected an object");
    }
    return f;
  }
  // Never returns: Expect throws if the token is misplaced, and otherwise no tag accepts it. The
  // bool return type only lets the event handlers write it as a return statement.
  [[noreturn]] bool Scalar(Token token) {
    Expect(token);
    WrongBody(TokenName(token));
  }

  bool Integer(bool negative, std::uint64_t magnitudeOrValue, std::int64_t signedValue) {
    Frame& f = Expect(Token::Integer);
    // A double also accepts whole numbers, so {"double": 2} reads as 2.0.
    if (f.tag == Tag::Double)
      return Deliver(Value(negative ? static_cast<double>(signedValue) : static_cast<double>(magnitudeOrValue)));
    if (f.tag != Tag::Int) WrongBody("an integer");
    // Each sign is checked against its own limit: -2147483648 passes and 2147483648 does not. The
    // comparison further down stays unsigned so that values above the int64 range cannot wrap into
    // it.
    if (negative) {
      if (signedValue < std::numeric_limits<std::int32_t>::min())
        Fail("int " + std::to_string(signedValue) + " is out of the 32-bit range");
      return Deliver(Value(static_cast<std::int32_t>(signedValue)));
    }
    if (magnitudeOrValue > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      Fail("int " + std::to_string(magnitudeOrValue) + " is out of the 32-bit range");
    return Deliver(Value(static_cast<std::int32_t>(magnitudeOrValue)));
  }

  // The top-level value being read cannot be restored: it is read to its end and then left out.
  void Unrestorable(const std::string& reason) {
    // The place is rendered now, while the stack still points at the culprit; by the time the
    // value is dropped those frames are gone.
    if (skipReason_.empty()) skipReason_ = reason + " at " + Where();
  }

  // Hands a finished value to the frame that holds it.
  bool Deliver(Value&& v) {
    Frame& f = stack_.back();
    switch (f.kind) {
      case Kind::Envelope: f.value = std::move(v); return true;
      case Kind::Dict:
        // Only the outermost Dict drops values. Inside a record or list they are stored as usual,
        // so the structure stays consistent until the whole top-level value is finished.
        if (&f == &stack_.front() && !skipReason_.empty()) {
          skipped_.push_back({std::move(f.key), std::move(skipReason_)});
          // A moved-from string has unspecified contents, so it is cleared explicitly; a leftover
          // would make the next key be skipped as well.
          skipReason_.clear();
          f.key.clear();
          f.hasKey = false;
          return true;
        }
        // Write emits keys in sorted order, so the end is normally the right hint. Keys in another
        // order are still placed correctly, only with a search.
        f.dict.emplace_hint(f.dict.end(), std::move(f.key), std::move(v));
        f.key.clear();
        f.hasKey = false;
        return true;
      case Kind::List: f.list.push_back(std::move(v)); return true;
      default: return false;
    }
  }

  bool PushEnvelope() {
    // Counts before checking, so the 33rd open envelope is refused before its frame is pushed.
    if (++envelopes_ > Serializer::kMaxDepth)
      Fail("nesting deeper than " + std::to_string(Serializer::kMaxDepth) + " levels");
    return Push(Kind::Envelope);
  }
  bool Push(Kind kind) {
    Frame f;
    f.kind = kind;
    stack_.push_back(std::move(f));
    return true;
  }

  // Every element costs at least one input byte, so a longer declared length is a lie.
  void CheckLength(std::size_t len) const {
    // The parser passes -1 when the length is unknown, as it does for JSON text. A CBOR array that
    // claims 1000000 elements in a 20-byte input is refused here, before any element is read.
    if (len != static_cast<std::size_t>(-1) && len > inputSize_)
      throw SerializeError("declared length " + std::to_string(len) + " exceeds the input size (" +
                           std::to_string(inputSize_) + " bytes)");
  }

  std::size_t inputSize_;
  // When not empty, the front is the top-level Dict. Deliver, Where and end_object depend on this.
  std::vector<Frame> stack_;
  std::string skipReason_;              // set while reading a top-level value that is left out
  std::vector<SkippedValue> skipped_;
  int envelopes_ = 0;  // envelopes open on the stack: the value depth
  ValueDict result_;
  bool done_ = false;
  std::string parseError_;
};

}  // namespace

std::string_view FormatName(SerializeFormat format) {
  switch (format) {
    case SerializeFormat::Binary: return "binary";
    case SerializeFormat::JSON: return "JSON";
  }
  // Read asks for the name before it validates the format, so a value outside the enum must give a
  // usable text here.
  return "unknown";
}

std::vector<std::uint8_t> Serializer::Write(const ValueDict& dict, SerializeFormat format) {
  // An enum can carry any number through a cast, and without this check such a value would be
  // written as JSON.
  if (format != SerializeFormat::Binary && format != SerializeFormat::JSON)
    throw SerializeError("unknown serialize format " + std::to_string(static_cast<int>(format)));
  const json doc = EncodeFields(dict, 1, nullptr, false);
  std::vector<std::uint8_t> out;
  if (format == SerializeFormat::Binary) {
    out = json::to_cbor(doc);
  } else {
    const std::string text = doc.dump(2);
    out.assign(text.begin(), text.end());
  }
  // The size is known only after encoding, so the limit of 67108864 bytes is applied to the
  // finished output.
  if (out.size() > kMaxInputBytes)
    throw SerializeError(std::string(FormatName(format)) + " data of " + std::to_string(out.size()) +
                         " bytes would exceed the limit of " + std::to_string(kMaxInputBytes) + " bytes");
  return out;
}

std::optional<SerializeFormat> Serializer::DetectFormat(std::span<const std::uint8_t> bytes) noexcept {
  for (const std::uint8_t b : bytes) {
    if (b == ' ' || b == '\t' || b == '\n' || b == '\r') continue;
    if (b == '{') return SerializeFormat::JSON;
    // A CBOR map of up to 23 entries has its count in the first byte, so a dictionary of two keys
    // starts with 0xA2. 0xB8 to 0xBB announce a longer count, and 0xBF a map of open length.
    if ((b >= 0xA0 && b <= 0xBB) || b == 0xBF) return SerializeFormat::Binary;  // CBOR major type 5
    return std::nullopt;
  }
  return std::nullopt;
}

ReadResult Serializer::ReadAnyForm(std::span<const std::uint8_t> bytes, SerializeFormat preferred) noexcept {
  ReadResult result = Read(bytes, preferred);
  if (result) return result;
  const std::optional<SerializeFormat> actual = DetectFormat(bytes);
  // No second attempt when the bytes look like the preferred form or like neither, as its error
  // already fits. A read that merely skipped values counts as success and does not get here.
  if (!actual || *actual == preferred) return result;
  ReadResult other = Read(bytes, *actual);
  return other ? other : result;
}

ReadResult Serializer::Read(std::span<const std::uint8_t> bytes, SerializeFormat format) noexcept {
  ReadResult result;
  const std::string_view form = FormatName(format);
  try {
    if (format != SerializeFormat::Binary && format != SerializeFormat::JSON) {
      result.error = "unknown serialize format " + std::to_string(static_cast<int>(format));
      return result;
    }
    if (bytes.empty()) {
      result.error = std::string(form) + " data is empty";
      return result;
    }
    if (bytes.size() > kMaxInputBytes) {
      result.error = std::string(form) + " data of " + std::to_string(bytes.size()) + " bytes exceeds the limit of " +
                     std::to_string(kMaxInputBytes) + " bytes";
      return result;
    }
    std::string scanError;
    // Only binary input gets this scan, and it must pass before the reader sees any event. The
    // limit handed over counts document containers, not value levels.
    if (format == SerializeFormat::Binary && !serialize_detail::ScanCbor(bytes, kMaxDocumentDepth, scanError)) {
      result.error = std::string(form) + " data is malformed: " + scanError;
      return result;
    }
    EnvelopeReader reader(bytes.size());
    const auto input = format == SerializeFormat::Binary ? json::input_format_t::cbor : json::input_format_t::json;
    // Strict mode makes bytes after the end of the document an error instead of ignoring them.
    const bool parsed = json::sax_parse(bytes.begin(), bytes.end(), &reader, input, /*strict=*/true);
    if (!parsed || !reader.Done()) {
      result.error = std::string(form) + " data is malformed: " +
                     (reader.ParseError().empty() ? std::string("incomplete document") : reader.ParseError());
      return result;
    }
    result.dict = reader.TakeResult();
    result.skipped = reader.TakeSkipped();
    result.format = format;
  } catch (const SerializeError& e) {
    result.error = std::string(form) + " data: " + e.what();
  } catch (const std::bad_alloc&) {
    result.error = std::string(form) + " data: out of memory";
  } catch (const std::exception& e) {
    result.error = std::string(form) + " data: " + e.what();
  } catch (...) {
    result.error = std::string(form) + " data: unexpected failure";
  }
  // Keeps dictionary and error exclusive: if something throws after the dictionary was stored, it
  // is removed again.
  if (!result.error.empty()) result.dict.reset();
  return result;
}

ReadResult Serializer::Read(std::string_view bytes, SerializeFormat format) noexcept {
  // Looks at the same bytes without copying them, then goes on in the overload above.
  return Read(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), format);
}

}  // namespace engine
