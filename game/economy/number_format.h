#pragma once
// Numbers as players see them, in one invariant format everywhere: "." before decimals, "," between
// thousands, halves rounded away from zero, a non-finite number shown as "0", no negative zero.
#include <array>
#include <string>

namespace vorn {

struct NumberFormat {
  // value rounded to `decimals` places (0..15), thousands grouped when `groupThousands`.
  static std::string Fixed(double value, int decimals, bool groupThousands);
  // Whole number with grouped thousands ("N0"): 1234567.5 -> "1,234,568".
  static std::string N0(double value) { return Fixed(value, 0, true); }
  // Bare digits ("#"): 1234.4 -> "1234"; zero (and anything rounding to it) gives "".
  static std::string Bare(double value);
  // `format` with each "{0}" replaced by `argument` ("{{" and "}}" are literal braces). Returns
  // false, leaving `out` untouched, for any other placeholder or an unmatched brace.
  static bool Composite(const std::string& format, const std::string& argument, std::string& out);
};

struct ExtentionHelpers {
  static constexpr int kAbbreviationCount = 681;
  // "k", "m", "b", "t", "q", then "aa" ... "zz": entry n - 1 is the suffix for 1000^n.
  static const std::array<std::string, kAbbreviationCount>& CURRENCY_ABBREVATIONS();
};

struct DoubleExtentions {
  // Below 1000 the whole number ("N0"); above, three significant digits with the suffix of the
  // power of 1000 (1234 -> "1.23k", 12345 -> "12.3k", 123456 -> "123k"). Non-finite gives "0".
  static std::string AbbrivateNum(double num);
};

}  // namespace vorn
