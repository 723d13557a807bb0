#pragma once
// Plain JSON text (no type tags, as remote configuration delivers it) read as a typed value:
// FromJsonText<int>("3"), FromJsonText<double>("2"), FromJsonText<std::string>("\"a\""), or a
// registered record from an object of its fields, e.g. {"BestScore": 10, "FinalScore": 2.5}.
//
// Numbers follow the target: an int needs an integer in 32-bit range, a double takes any
// number. A record starts from a default-constructed T, so fields the text leaves out keep
// their defaults and numbers are read as the default's field types; members the record does
// not know are passed to its conversion as they are.
#include <optional>
#include <string_view>
#include <type_traits>

#include "engine/serialize/value.h"

namespace engine {

namespace serialize_detail {
// The text as a Value of the same shape as `shape`, or nullopt. Never throws.
std::optional<Value> ParseJsonTextAs(std::string_view text, const Value& shape) noexcept;
}  // namespace serialize_detail

// The JSON text as a T, or nullopt when the text is empty, malformed, nested deeper than
// Serializer::kMaxDepth or does not fit T. Never throws.
template <class T>
std::optional<T> FromJsonText(std::string_view text) noexcept {
  static_assert(std::is_default_constructible_v<T>, "FromJsonText needs a default-constructible type");
  try {
    std::optional<Value> value = serialize_detail::ParseJsonTextAs(text, ToValue(T{}));
    if (!value) return std::nullopt;
    return FromValue<T>(*value);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace engine
