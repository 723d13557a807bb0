#pragma once
// Internal: parses JSON text or CBOR bytes into an nlohmann document under hard limits, so
// hostile input costs at most a bounded depth and memory proportional to its own size.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::serialize_detail {

enum class InputForm { JsonText, Cbor };

// Fills `out` and returns true, or returns false with a readable `error`. Refuses containers
// nested deeper than `maxDepth`, declared CBOR lengths larger than the input, duplicate object
// keys, CBOR tags and trailing bytes. Never throws.
bool ParseBounded(std::span<const std::uint8_t> bytes, InputForm form, std::size_t maxDepth, nlohmann::json& out,
                  std::string& error) noexcept;

// Walks the structure of CBOR bytes without building anything, iteratively, and refuses what
// the CBOR reader must never see: truncated or reserved heads, declared lengths larger than
// the bytes left, chunks of an indefinite-length string that are not definite strings of the
// same kind (the library would recurse on them without bound), containers nested deeper than
// `maxDepth`, tags, and anything after the first item. Returns false with a readable `error`.
bool ScanCbor(std::span<const std::uint8_t> bytes, std::size_t maxDepth, std::string& error);

// A parse error's message without the library's "[json.exception.parse_error.101] " prefix.
std::string ParseErrorMessage(const nlohmann::json::exception& ex);

// Well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace engine::serialize_detail
