/*
 * Checks the Base64 encoder and decoder against known pairs, by round trips over many lengths, and
 * with malformed texts that the strict decoder must refuse with an error message.
 */
#include "engine/io/base64.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

std::string AsString(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(Base64, Rfc4648TestVectorsBothWays) {
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},        {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(encoded, Base64Encode(plain));
    std::string error;
    const auto decoded = Base64Decode(encoded, &error);
    // Stops the test before an empty result is dereferenced below.
    ASSERT_TRUE(decoded.has_value()) << error;
    EXPECT_EQ(plain, AsString(*decoded));
  }
}

TEST(Base64, EveryByteValueAndLengthRoundTrips) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<uint8_t>(255 - i));
  // Lengths 0 to 8 come one by one and cover each remainder modulo 3, hence each amount of
  // padding; after that the steps are 45, 82 and so on up to 230.
  for (size_t len = 0; len <= bytes.size(); len += (len < 8 ? 1 : 37)) {
    const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + len);
    const std::string text = Base64Encode(part);
    // Integer division rounds up to whole groups of three bytes: 4 bytes give 6 / 3 = 2 groups, so
    // 8 characters.
    EXPECT_EQ((len + 2) / 3 * 4, text.size());
    EXPECT_EQ(std::string::npos, text.find_first_of("\r\n"));
    EXPECT_EQ(part, Base64Decode(text).value());
  }
  // Both non-alphanumeric alphabet characters appear: 0xfb 0xff -> "+/8=".
  EXPECT_EQ("+/8=", Base64Encode(std::vector<uint8_t>{0xfb, 0xff}));
}

TEST(Base64, RejectsMalformedText) {
  // In the last group of entries, "h" is 33, binary 100001, and a single byte leaves its low four
  // bits unused. Accepting them would let "Zh==" and "Zg==" both decode to "f".
  const char* rejected[] = {
      "Z",          "Zg",        "Zg=",       "Zm9vY",     // length not a multiple of 4
      "Zm9v\nYmFy", "Zm9v YmE=", "Zm9v\r\n",             // line breaks and spaces
      "Zm-v",       "Zm_v",      "Zm9\xc3\xa9",          // URL-safe alphabet, non-ASCII
      "====",       "Z===",      "Zg=a",      "=Zg=",    // misplaced or excess padding
      "Zg==Zm8=",                                        // padding before the end
      "Zh==",       "Zm9=",                              // non-zero padding bits
  };
  for (const char* text : rejected) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(Base64Decode(text, &error).has_value());
    EXPECT_FALSE(error.empty());
  }
  // Text with an embedded NUL is not silently truncated.
  EXPECT_FALSE(Base64Decode(std::string_view("Zm9v\0AAA", 8)).has_value());
}

}  // namespace
}  // namespace engine
