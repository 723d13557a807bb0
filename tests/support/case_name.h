#pragma once
// Readable, stable names for parameterised cases, made from a case's own description:
//   CaseName("kinematic body, static trigger") == "KinematicBodyStaticTrigger"
//   CaseName("1 m/s2 on 2 kg") == "1MS2On2Kg",  CaseName("0.5") == "0_5"
// (letters and digits only, each word capitalised; a decimal point becomes '_').
#include <cctype>
#include <string>
#include <string_view>

namespace testing_support {

inline std::string CaseName(std::string_view text) {
  std::string out;
  bool wordStart = true;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool decimalPoint = c == '.' && i > 0 && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i - 1])) &&
                              std::isdigit(static_cast<unsigned char>(text[i + 1]));
    if (decimalPoint) {
      out += '_';
    } else if (std::isalnum(c)) {
      out += wordStart ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
      wordStart = false;
      continue;
    }
    wordStart = true;
  }
  return out.empty() ? "Case" : out;
}

}  // namespace testing_support
