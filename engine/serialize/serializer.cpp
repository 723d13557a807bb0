#include "engine/serialize/serializer.h"

#include <cmath>
#include <limits>
#include <new>

#include "engine/serialize/bounded_parse.h"

namespace engine {

namespace {

using json = nlohmann::json;
using serialize_detail::IsValidUtf8;

// Every value level adds at most three document levels (envelope, record body, fields).
constexpr std::size_t kMaxDocumentDepth = 3 * Serializer::kMaxDepth + 1;

// Where a value sits, kept as a chain on the stack and rendered only for an error message.
struct Path {
  const Path* parent = nullptr;
  std::string_view key;  // a key or field name, or empty for an index
  std::size_t index = 0;
  bool isIndex = false;
  bool isField = false;
};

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

// ---- Value -> document ----

json EncodeValue(const Value& value, int depth, const Path* at);

json EncodeFields(const ValueDict& dict, int depth, const Path* at, bool fields) {
  json out = json::object();
  for (const auto& [key, value] : dict) {
    Path here{at, key, 0, false, fields};
    if (!IsValidUtf8(key)) Fail(&here, "key is not valid UTF-8");
    out[key] = EncodeValue(value, depth, &here);
  }
  return out;
}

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
      if (!RecordRegistry::IsRegistered(r.TypeName())) Fail(at, "unknown record type \"" + r.TypeName() + "\"");
      json body = json::object();
      body["type"] = r.TypeName();
      body["fields"] = EncodeFields(r.Fields(), depth + 1, at, true);
      return Tagged("record", std::move(body));
    }
    case Value::Kind::TypeStack: {
      json names = json::array();
      std::size_t i = 0;
      for (const TypeId& id : value.TryGet<TypeStack>()->Items()) {
        Path here{at, {}, i++, true, false};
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
  Fail(at, "value of an unknown kind");
}

// ---- document -> Value ----

Value DecodeValue(const json& doc, int depth, const Path* at);

const char* JsonKind(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::object: return "an object";
    case json::value_t::array: return "an array";
    case json::value_t::string: return "a string";
    case json::value_t::boolean: return "a bool";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned: return "an integer";
    case json::value_t::number_float: return "a float";
    case json::value_t::binary: return "a byte string";
    case json::value_t::discarded: break;
  }
  return "nothing";
}

ValueDict DecodeFields(const json& doc, int depth, const Path* at, bool fields) {
  ValueDict out;
  for (const auto& [key, item] : doc.get_ref<const json::object_t&>()) {
    Path here{at, key, 0, false, fields};
    if (!IsValidUtf8(key)) Fail(&here, "key is not valid UTF-8");
    out.emplace_hint(out.end(), key, DecodeValue(item, depth, &here));
  }
  return out;
}

const std::string& NeedString(const json& j, const Path* at, const char* what) {
  if (!j.is_string()) Fail(at, std::string(what) + " holds " + JsonKind(j) + ", expected a string");
  const std::string& s = j.get_ref<const std::string&>();
  if (!IsValidUtf8(s)) Fail(at, std::string(what) + " is not valid UTF-8");
  return s;
}

Value DecodeValue(const json& doc, int depth, const Path* at) {
  if (depth > Serializer::kMaxDepth)
    Fail(at, "nesting deeper than " + std::to_string(Serializer::kMaxDepth) + " levels");
  if (!doc.is_object() || doc.size() != 1)
    Fail(at, "expected a typed value (an object with one type tag), found " +
                 std::string(doc.is_object() ? "an object with " + std::to_string(doc.size()) + " members"
                                             : JsonKind(doc)));
  const auto& [tag, body] = *doc.get_ref<const json::object_t&>().begin();
  if (tag == "int") {
    if (body.is_number_unsigned()) {
      const auto v = body.get<std::uint64_t>();
      if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        Fail(at, "int " + std::to_string(v) + " is out of the 32-bit range");
      return Value(static_cast<std::int32_t>(v));
    }
    if (body.is_number_integer()) {
      const auto v = body.get<std::int64_t>();
      if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        Fail(at, "int " + std::to_string(v) + " is out of the 32-bit range");
      return Value(static_cast<std::int32_t>(v));
    }
    Fail(at, "\"int\" holds " + std::string(JsonKind(body)) + ", expected an integer");
  }
  if (tag == "bool") {
    if (!body.is_boolean()) Fail(at, "\"bool\" holds " + std::string(JsonKind(body)) + ", expected true or false");
    return Value(body.get<bool>());
  }
  if (tag == "double") {
    if (body.is_number()) return Value(body.get<double>());
    if (body.is_string()) {
      const std::string& s = body.get_ref<const std::string&>();
      if (s == "NaN") return Value(std::numeric_limits<double>::quiet_NaN());
      if (s == "Infinity") return Value(std::numeric_limits<double>::infinity());
      if (s == "-Infinity") return Value(-std::numeric_limits<double>::infinity());
    }
    Fail(at, "\"double\" holds " + std::string(JsonKind(body)) + ", expected a number");
  }
  if (tag == "string") return Value(NeedString(body, at, "\"string\""));
  if (tag == "list") {
    if (!body.is_array()) Fail(at, "\"list\" holds " + std::string(JsonKind(body)) + ", expected an array");
    ValueList items;
    items.reserve(body.size());
    std::size_t i = 0;
    for (const json& e : body) {
      Path here{at, {}, i++, true, false};
      items.push_back(DecodeValue(e, depth + 1, &here));
    }
    return Value(std::move(items));
  }
  if (tag == "types") {
    if (!body.is_array()) Fail(at, "\"types\" holds " + std::string(JsonKind(body)) + ", expected an array");
    std::vector<TypeId> ids;
    ids.reserve(body.size());
    std::size_t i = 0;
    for (const json& e : body) {
      Path here{at, {}, i++, true, false};
      const std::string& name = NeedString(e, &here, "type name");
      auto id = TypeRegistry::FindByName(name);
      if (!id) Fail(&here, "unknown type name \"" + name + "\"");
      ids.push_back(std::move(*id));
    }
    return Value(TypeStack(std::move(ids)));
  }
  if (tag == "record") {
    if (!body.is_object()) Fail(at, "\"record\" holds " + std::string(JsonKind(body)) + ", expected an object");
    auto type = body.find("type");
    auto fields = body.find("fields");
    if (type == body.end() || fields == body.end() || body.size() != 2)
      Fail(at, "a record needs exactly the members \"type\" and \"fields\"");
    const std::string& name = NeedString(*type, at, "record type");
    if (!RecordRegistry::IsRegistered(name)) Fail(at, "unknown record type \"" + name + "\"");
    if (!fields->is_object())
      Fail(at, "record \"fields\" holds " + std::string(JsonKind(*fields)) + ", expected an object");
    Record record(name, DecodeFields(*fields, depth + 1, at, true));
    if (auto problem = RecordRegistry::Check(record)) Fail(at, *problem);
    return Value(std::move(record));
  }
  Fail(at, "unknown type tag \"" + tag + "\"");
}

}  // namespace

std::string_view FormatName(SerializeFormat format) {
  switch (format) {
    case SerializeFormat::Binary: return "binary";
    case SerializeFormat::JSON: return "JSON";
  }
  return "unknown";
}

std::vector<std::uint8_t> Serializer::Write(const ValueDict& dict, SerializeFormat format) {
  if (format != SerializeFormat::Binary && format != SerializeFormat::JSON)
    throw SerializeError("unknown serialize format " + std::to_string(static_cast<int>(format)));
  const json doc = EncodeFields(dict, 1, nullptr, false);
  if (format == SerializeFormat::Binary) return json::to_cbor(doc);
  const std::string text = doc.dump(2);
  return std::vector<std::uint8_t>(text.begin(), text.end());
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
    json doc;
    std::string error;
    const auto input =
        format == SerializeFormat::Binary ? serialize_detail::InputForm::Cbor : serialize_detail::InputForm::JsonText;
    if (!serialize_detail::ParseBounded(bytes, input, kMaxDocumentDepth, doc, error)) {
      result.error = std::string(form) + " data is malformed: " + error;
      return result;
    }
    if (!doc.is_object()) {
      result.error = std::string(form) + " data: the top level is " + JsonKind(doc) + ", expected an object";
      return result;
    }
    result.dict = DecodeFields(doc, 1, nullptr, false);
  } catch (const SerializeError& e) {
    result.error = std::string(form) + " data: " + e.what();
  } catch (const std::bad_alloc&) {
    result.error = std::string(form) + " data: out of memory";
  } catch (const std::exception& e) {
    result.error = std::string(form) + " data: " + e.what();
  } catch (...) {
    result.error = std::string(form) + " data: unexpected failure";
  }
  if (!result.error.empty()) result.dict.reset();
  return result;
}

ReadResult Serializer::Read(std::string_view bytes, SerializeFormat format) noexcept {
  return Read(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), format);
}

}  // namespace engine
