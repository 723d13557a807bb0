/*
 * Encoding packs three bytes into a 24-bit word and cuts it into four 6-bit alphabet indexes;
 * decoding reverses this through a lookup table built at compile time. Both work group by group
 * and treat the last group specially for padding. The decoder reports failures through Reject,
 * which fills the optional error text and yields nullopt.
 */
#include "engine/io/base64.h"

#include <array>

#include <fmt/format.h>

namespace engine {

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Maps each byte value to its 6-bit digit, or -1 outside the alphabet. '=' is also -1, so the
// decoder must handle padding by position.
constexpr std::array<int8_t, 256> MakeReverse() {
  std::array<int8_t, 256> table{};
  for (auto& v : table) v = -1;
  for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}
constexpr std::array<int8_t, 256> kReverse = MakeReverse();

std::optional<std::vector<uint8_t>> Reject(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}
}  // namespace

std::string Base64Encode(std::span<const uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = (uint32_t(bytes[i]) << 16) | (uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // The missing low bytes stay zero, which gives the zero padding bits Base64Decode insists on.
    // The single byte 0x4D gives digits 19 and 16, so "TQ==".
    uint32_t v = uint32_t(bytes[i]) << 16;
    if (rest == 2) v |= uint32_t(bytes[i + 1]) << 8;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::string Base64Encode(std::string_view bytes) {
  return Base64Encode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text, std::string* error) {
  if (text.size() % 4 != 0)
    return Reject(error, fmt::format("Base64 length {} is not a multiple of 4", text.size()));
  size_t padding = 0;
  // A non-empty text has at least four characters here, so size() - 2 cannot underflow. At most
  // two '=' count as padding; any further one falls among the data characters and is rejected in
  // the loop.
  if (!text.empty() && text.back() == '=') padding = (text[text.size() - 2] == '=') ? 2 : 1;
  std::vector<uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  const size_t dataChars = text.size() - padding;
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t v = 0;
    for (size_t j = i; j < i + 4; ++j) {
      const uint8_t c = static_cast<uint8_t>(text[j]);
      int digit = 0;
      if (j < dataChars) {
        digit = kReverse[c];
        if (digit < 0) {
          if (c == '=') return Reject(error, fmt::format("Base64 padding '=' misplaced at position {}", j));
          return Reject(error, fmt::format("invalid Base64 character 0x{:02x} at position {}", c, j));
        }
      }
      // Padding positions shift in a zero digit, so v holds 24 bits in every group.
      v = (v << 6) | static_cast<uint32_t>(digit);
    }
    out.push_back(static_cast<uint8_t>(v >> 16));
    if (i + 4 < text.size() || padding < 2) out.push_back(static_cast<uint8_t>(v >> 8));
    if (i + 4 < text.size() || padding < 1) out.push_back(static_cast<uint8_t>(v));
  }
  // Canonical form: the bits the padding stands for must be zero (else two texts decode alike).
  if (padding > 0) {
    // Padding implies a data character before it, already checked by the loop, so last is not -1.
    // With two '=', the final digit carries four unused bits: "TQ==" passes (16 & 15 is 0), "TR=="
    // fails (17 & 15 is 1).
    const int last = kReverse[static_cast<uint8_t>(text[dataChars - 1])];
    const int unusedMask = padding == 2 ? 0x0f : 0x03;
    if (last & unusedMask) return Reject(error, "Base64 padding bits are not zero");
  }
  return out;
}

}  // namespace engine
