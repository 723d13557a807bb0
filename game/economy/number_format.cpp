/*
 * Turns numbers into display text. Fixed does the rounding for the others: N0 and Bare ask it for
 * no decimals, and AbbrivateNum for two after dividing by a power of 1000. It works on the printed
 * digits of the magnitude and adds sign, grouping and point afterwards. Composite stands apart and
 * places finished text in a format.
 */
#include "game/economy/number_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace vorn {

namespace {

// Exact decimal digits of |value| (a double has at most 1074 fraction digits), rounded half away
// from zero at `decimals` places by looking at the digits themselves, never at a binary product.
std::string RoundedDigits(double magnitude, int decimals, std::string& fraction) {
  constexpr int kExactPrecision = 1080;
  // The extra 320 characters hold up to 309 whole digits, the point and the terminator.
  std::vector<char> buffer(kExactPrecision + 320);
  const int n = std::snprintf(buffer.data(), buffer.size(), "%.*f", kExactPrecision, magnitude);
  std::string text(buffer.data(), static_cast<size_t>(std::max(n, 0)));
  const size_t dot = text.find('.');
  std::string whole = text.substr(0, dot);
  std::string frac = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  frac.resize(std::max<size_t>(frac.size(), static_cast<size_t>(decimals) + 1), '0');
  // The first dropped digit decides. 2.5 at no decimals becomes 3, while 1.005 at two places stays
  // 1.00, because the stored double is slightly below 1.005.
  const bool roundUp = frac[static_cast<size_t>(decimals)] >= '5';
  std::string digits = whole + frac.substr(0, static_cast<size_t>(decimals));
  if (roundUp) {
    // The carry runs left through nines. 9.996 at two places keeps the digits 999, which turn to
    // 000 and gain a leading 1, giving 10 and 00.
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<size_t>(i)] == '9') digits[static_cast<size_t>(i--)] = '0';
    if (i < 0)
      digits.insert(digits.begin(), '1');
    else
      ++digits[static_cast<size_t>(i)];
  }
  // Split from the right, since a carry may have made the whole part one digit longer.
  fraction = digits.substr(digits.size() - static_cast<size_t>(decimals));
  return digits.substr(0, digits.size() - static_cast<size_t>(decimals));
}

std::string Group(const std::string& whole) {
  std::string out;
  const size_t n = whole.size();
  for (size_t i = 0; i < n; ++i) {
    // A comma goes in wherever the digits left are a multiple of three: 1234567 gets one before
    // the 2 and one before the 5.
    if (i > 0 && (n - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  return out;
}

}  // namespace

std::string NumberFormat::Fixed(double value, int decimals, bool groupThousands) {
  decimals = std::clamp(decimals, 0, 15);
  if (!std::isfinite(value)) value = 0;
  std::string fraction;
  std::string whole = RoundedDigits(std::fabs(value), decimals, fraction);
  // Tested on the rounded digits, so -0.4 at no decimals gives "0" and not "-0".
  const bool isZero = std::all_of(whole.begin(), whole.end(), [](char c) { return c == '0'; }) &&
                      std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; });
  std::string out = (value < 0 && !isZero) ? "-" : "";
  out += groupThousands ? Group(whole) : whole;
  if (decimals > 0) out += "." + fraction;
  return out;
}

std::string NumberFormat::Bare(double value) {
  std::string s = Fixed(value, 0, false);
  return s == "0" ? std::string() : s;
}

bool NumberFormat::Composite(const std::string& format, const std::string& argument, std::string& out) {
  std::string result;
  for (size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    if (c == '{') {
      // A doubled brace is tried before the placeholder, so "{{{0}}}" with the argument 5 gives
      // "{5}".
      if (i + 1 < format.size() && format[i + 1] == '{') {
        result += '{';
        ++i;
      } else if (format.compare(i, 3, "{0}") == 0) {
        result += argument;
        i += 2;
      } else {
        return false;
      }
    } else if (c == '}') {
      if (i + 1 < format.size() && format[i + 1] == '}') {
        result += '}';
        ++i;
      } else {
        return false;
      }
    } else {
      result += c;
    }
  }
  out = std::move(result);
  return true;
}

const std::array<std::string, ExtentionHelpers::kAbbreviationCount>& ExtentionHelpers::CURRENCY_ABBREVATIONS() {
  // Built once and never changed: a constant table, not state.
  static const std::array<std::string, kAbbreviationCount> table = [] {
    std::array<std::string, kAbbreviationCount> t;
    const char* first[] = {"k", "m", "b", "t", "q"};
    for (int i = 0; i < 5; ++i) t[static_cast<size_t>(i)] = first[i];
    for (int i = 0; i < 26; ++i)
      for (int j = 0; j < 26; ++j)
        t[static_cast<size_t>(5 + 26 * i + j)] = std::string{static_cast<char>('a' + i), static_cast<char>('a' + j)};
    return t;
  }();
  return table;
}

std::string DoubleExtentions::AbbrivateNum(double num) {
  if (!std::isfinite(num)) return "0";
  // Negative numbers also leave here, in full (-5000 gives "-5,000"), so the logarithm below gets
  // positive input.
  if (num < 1000) return NumberFormat::N0(num);
  constexpr double kLn1000 = 6.907755278982137;
  const double exponent = std::trunc(std::log(num) / kLn1000);
  // The lower bound keeps n - 1 a valid index even if the division lands just under 1.
  const int n = static_cast<int>(std::clamp(exponent, 1.0, static_cast<double>(ExtentionHelpers::kAbbreviationCount)));
  const double v = num / std::pow(1000.0, n);
  // Keeping four characters cuts rather than rounds: 12990 gives "12.99" and then "12.9". 123456
  // gives "123.46" and then "123.", whose trailing point is trimmed below.
  std::string s = NumberFormat::Fixed(v, 2, false).substr(0, 4);
  const size_t begin = s.find_first_not_of('.');
  const size_t end = s.find_last_not_of('.');
  s = begin == std::string::npos ? std::string() : s.substr(begin, end - begin + 1);
  return s + ExtentionHelpers::CURRENCY_ABBREVATIONS()[static_cast<size_t>(n - 1)];
}

}  // namespace vorn
