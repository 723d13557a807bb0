#pragma once
// A typed value dictionary to bytes and back, as JSON text or as binary (CBOR).
//
// Both forms encode the same document. Its top level is an object from each key to its value,
// and every value is an object with exactly one member whose name is the type tag:
//
//   {"int": 2}                 32-bit integer
//   {"bool": true}
//   {"double": 2.0}            64-bit float; JSON has no NaN or infinities, so those are the
//                              strings "NaN", "Infinity" and "-Infinity"
//   {"string": "text"}         UTF-8
//   {"list": [<value>, ...]}
//   {"types": ["Vorn.Flow.InitialState", "Vorn.Flow.GameWonState"]}
//                              a type stack by registered names, bottom of the stack first
//   {"record": {"type": "Vorn.Score.SavedScores",
//               "fields": {"BestScore": {"double": 10.0}, "FinalScore": {"double": 4.5}}}}
//
// e.g. {"Vorn.Game.GamesWon": {"int": 3}, "Vorn.Game.IsNewUser": {"bool": false}}
//
// The JSON form is that document as indented text; the binary form is the same document as
// CBOR (RFC 8949), so the tags are CBOR text strings. Keys come out sorted, so equal
// dictionaries give equal bytes. A file of one form is not readable as the other.
//
// Reading refuses, with a message naming the place: malformed or truncated bytes, a top level
// that is not an object, unknown or misused tags, ints outside 32 bits, invalid UTF-8, values
// nested deeper than kMaxDepth, declared lengths larger than the input, and inputs above
// kMaxInputBytes. A well-formed top-level value that names an unknown type or record type, or a
// record whose fields do not convert, is left out (ReadResult::skipped) and the rest is read.
// Writing refuses output above kMaxInputBytes, so nothing is ever written that cannot be read.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/serialize/value.h"

namespace engine {

enum class SerializeFormat { Binary = 0, JSON = 1 };

// A top-level value that is well formed but cannot be restored in this build (a class name or a
// record type that is not registered, e.g. one renamed in a later version; a record whose fields
// do not convert). Reading leaves it out and goes on with the other keys.
struct SkippedValue {
  std::string key;
  std::string reason;
};

struct ReadResult {
  std::optional<ValueDict> dict;       // set on success
  std::string error;                   // empty on success
  std::vector<SkippedValue> skipped;   // values left out of dict, in file order
  SerializeFormat format = SerializeFormat::JSON;  // the form the bytes were read in

  bool Ok() const { return dict.has_value(); }
  explicit operator bool() const { return Ok(); }
};

class Serializer {
 public:
  // Values nest at most this deep: a top-level value is at depth 1, an element of a list or a
  // field of a record one deeper than its holder.
  static constexpr int kMaxDepth = 32;
  static constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;

  // Encodes the whole dictionary. Refuses (throws SerializeError) what Read would refuse, so a
  // written file always reads back: invalid UTF-8, unregistered record types or type stack
  // entries, nesting deeper than kMaxDepth, an encoding larger than kMaxInputBytes, an unknown
  // format.
  static std::vector<std::uint8_t> Write(const ValueDict& dict, SerializeFormat format);

  // Decodes bytes written by Write in the same form. Never throws; on failure the result holds
  // no dictionary and a message.
  static ReadResult Read(std::span<const std::uint8_t> bytes, SerializeFormat format) noexcept;
  static ReadResult Read(std::string_view bytes, SerializeFormat format) noexcept;

  // The form the bytes are in, told by their first byte (after JSON white space): "{" is JSON, a
  // CBOR map head is binary. nullopt for anything else.
  static std::optional<SerializeFormat> DetectFormat(std::span<const std::uint8_t> bytes) noexcept;
  // Read in `preferred`; when that fails and the bytes are in the other form, in that one
  // (ReadResult::format says which). On failure, the error of the preferred form.
  static ReadResult ReadAnyForm(std::span<const std::uint8_t> bytes, SerializeFormat preferred) noexcept;
};

std::string_view FormatName(SerializeFormat format);

}  // namespace engine
