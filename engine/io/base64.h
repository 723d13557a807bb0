#pragma once
// Standard Base64 (RFC 4648 section 4): the "+/" alphabet, "=" padding, no line breaks.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string Base64Encode(std::span<const uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);

// The decoded bytes, or nullopt with the reason in *error for text that is not canonical Base64:
// a length that is not a multiple of 4, a character outside the alphabet (whitespace included),
// misplaced or excess "=", or non-zero bits in the padding. Never throws.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text, std::string* error = nullptr);

}  // namespace engine
