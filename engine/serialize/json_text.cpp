/*
 * Turns plain JSON text into a Value, steered by a sample value that says which kinds are wanted.
 * The text is bounded and parsed into a document first, then Shaped walks document and sample side
 * by side. Where the sample has nothing to say, the walk goes over to Untyped, which picks the
 * kind from the JSON itself. A member or element that cannot be read fails the whole result, so no
 * partly read value gets out.
 */
#include "engine/serialize/json_text.h"

#include <limits>

#include "engine/serialize/bounded_parse.h"
#include "engine/serialize/serializer.h"

namespace engine::serialize_detail {

namespace {

using json = nlohmann::json;

std::optional<Value> Untyped(const json& j, int depth);

// `shape` says what the caller expects; nullptr means "whatever the text holds".
std::optional<Value> Shaped(const json& j, const Value* shape, int depth) {
  if (depth > Serializer::kMaxDepth) return std::nullopt;
  if (!shape) return Untyped(j, depth);
  switch (shape->GetKind()) {
    case Value::Kind::Int: {
      // Unsigned numbers must be tested first, since nlohmann answers true to is_number_integer
      // for them too. Read as int64, 18446744073709551615 would turn into -1 and pass the range
      // check.
      if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return std::nullopt;
        return Value(static_cast<std::int32_t>(v));
      }
      if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
          return std::nullopt;
        return Value(static_cast<std::int32_t>(v));
      }
      return std::nullopt;
    }
    case Value::Kind::Bool:
      if (!j.is_boolean()) return std::nullopt;
      return Value(j.get<bool>());
    case Value::Kind::Double:
      if (!j.is_number()) return std::nullopt;
      return Value(j.get<double>());
    case Value::Kind::String:
      if (!j.is_string() || !IsValidUtf8(j.get_ref<const std::string&>())) return std::nullopt;
      return Value(j.get<std::string>());
    case Value::Kind::Record: {
      if (!j.is_object()) return std::nullopt;
      const Record& defaults = *shape->TryGet<Record>();
      ValueDict fields = defaults.Fields();
      for (const auto& [key, item] : j.get_ref<const json::object_t&>()) {
        if (!IsValidUtf8(key)) return std::nullopt;
        auto known = defaults.Fields().find(key);
        // A member the defaults lack gets a null shape and is read by Untyped. If it holds an
        // object or null, that fails the whole record rather than dropping the member.
        auto v = Shaped(item, known == defaults.Fields().end() ? nullptr : &known->second, depth + 1);
        if (!v) return std::nullopt;
        fields.insert_or_assign(key, std::move(*v));
      }
      return Value(Record(defaults.TypeName(), std::move(fields)));
    }
    case Value::Kind::TypeStack: {
      if (!j.is_array()) return std::nullopt;
      TypeStack stack;
      for (const json& e : j) {
        if (!e.is_string()) return std::nullopt;
        auto id = TypeRegistry::FindByName(e.get_ref<const std::string&>());
        if (!id) return std::nullopt;
        stack.Push(*id);
      }
      return Value(std::move(stack));
    }
    // The elements of the shape's own list are not consulted, so [1, 2.5] becomes an Int and a
    // Double.
    case Value::Kind::List: return Untyped(j, depth);
  }
  return std::nullopt;
}

std::optional<Value> Untyped(const json& j, int depth) {
  if (depth > Serializer::kMaxDepth) return std::nullopt;
  switch (j.type()) {
    case json::value_t::boolean: return Value(j.get<bool>());
    case json::value_t::number_unsigned:
    case json::value_t::number_integer: {
      // Tried as an int first, at the same depth because it is the same number. 7 stays an Int,
      // while 3000000000 is above 2147483647, gives nullopt here and becomes the double
      // 3000000000.0.
      static const Value kInt(0);
      if (auto v = Shaped(j, &kInt, depth)) return v;
      return Value(j.get<double>());
    }
    case json::value_t::number_float: return Value(j.get<double>());
    case json::value_t::string:
      if (!IsValidUtf8(j.get_ref<const std::string&>())) return std::nullopt;
      return Value(j.get<std::string>());
    case json::value_t::array: {
      ValueList items;
      for (const json& e : j) {
        auto v = Untyped(e, depth + 1);
        if (!v) return std::nullopt;
        items.push_back(std::move(*v));
      }
      return Value(std::move(items));
    }
    default: return std::nullopt;  // objects have no record type to become; null has no value
  }
}

}  // namespace

std::optional<Value> ParseJsonTextAs(std::string_view text, const Value& shape) noexcept {
  try {
    if (text.empty() || text.size() > Serializer::kMaxInputBytes) return std::nullopt;
    json doc;
    std::string error;
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    if (!ParseBounded(bytes, InputForm::JsonText, Serializer::kMaxDepth, doc, error)) return std::nullopt;
    // The outermost value counts as depth 1, as in Serializer, so a value at depth 33 is refused.
    return Shaped(doc, &shape, 1);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace engine::serialize_detail
