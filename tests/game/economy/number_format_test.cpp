// Amounts as players read them: the abbreviation table, the invariant number format and the
// panel's text rules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "engine/log/log.h"
#include "game/economy/currency_data.h"
#include "game/economy/currency_panel_handler.h"
#include "game/economy/number_format.h"

namespace {

using vorn::DoubleExtentions;
using vorn::ExtentionHelpers;
using vorn::NumberFormat;

// Runs amounts through the abbreviation table, the fixed and bare number formatters and the
// currency panel's text function, and compares the resulting strings exactly. Each table pairs a
// case struct with a parameterized fixture: the TEST_P body is the check, the instantiated rows
// are its data, and the row's label becomes the test name. The formatters are tested first on
// their own and then through CurrencyText, which picks one of them from the currency's options.
struct AbbreviationCase {
  const char* label;
  double value;
  const char* text;
  // GoogleTest finds this by argument-dependent lookup and prints the label for a failing row
  // instead of the struct's raw bytes.
  friend void PrintTo(const AbbreviationCase& c, std::ostream* os) { *os << c.label; }
};

class AbbreviationTest : public ::testing::TestWithParam<AbbreviationCase> {};

TEST_P(AbbreviationTest, GivesTheShortText) { EXPECT_EQ(DoubleExtentions::AbbrivateNum(GetParam().value), GetParam().text); }

constexpr double kInf = std::numeric_limits<double>::infinity();

// Suffix i stands for 10^(3(i+1)), so 2.5e18 takes index 5 and reads "2.50aa". Two decimals are
// shown below 10, one below 100 and none from there on, as in 1.23k, 12.3k and 123k. The suffix is
// chosen before rounding, which is why 999999 gives "1000k" and not "1.00m". Negative amounts are
// grouped, not abbreviated, and non-finite ones read "0".
INSTANTIATE_TEST_SUITE_P(
    Table, AbbreviationTest,
    ::testing::Values(AbbreviationCase{"BelowAThousand", 999, "999"}, AbbreviationCase{"Thousand", 1000, "1.00k"},
                      AbbreviationCase{"TwoDecimals", 1234, "1.23k"}, AbbreviationCase{"OneDecimal", 12345, "12.3k"},
                      AbbreviationCase{"NoDecimals", 123456, "123k"},
                      AbbreviationCase{"RoundsUpToAThousandOfTheLowerSuffix", 999999, "1000k"},
                      AbbreviationCase{"Millions", 45678901, "45.6m"}, AbbreviationCase{"FirstPair", 2.5e18, "2.50aa"},
                      AbbreviationCase{"SecondPair", 1e21, "1.00ab"}, AbbreviationCase{"Quadrillions", 7e15, "7.00q"},
                      AbbreviationCase{"LargestDouble", std::numeric_limits<double>::max(), "179ds"},
                      AbbreviationCase{"SmallWholeNumber", 0, "0"}, AbbreviationCase{"FractionRoundsHalfUp", 2.5, "3"},
                      AbbreviationCase{"NegativeGrouped", -1234567, "-1,234,567"},
                      AbbreviationCase{"NaN", std::nan(""), "0"}, AbbreviationCase{"PlusInfinity", kInf, "0"},
                      AbbreviationCase{"MinusInfinity", -kInf, "0"}),
    [](const auto& info) { return std::string(info.param.label); });

// The pairs start at index 5, so a pair sits at 5 + 26 * first + second with letters counted from
// 0: "ds" is 5 + 26 * 3 + 18 = 101. The size is 5 + 26 * 26 = 681.
TEST(AbbreviationTableTest, FiveLettersThenEveryPairInOrder) {
  const auto& t = ExtentionHelpers::CURRENCY_ABBREVATIONS();
  ASSERT_EQ(t.size(), 681u);
  EXPECT_EQ(t[0], "k");
  EXPECT_EQ(t[4], "q");
  EXPECT_EQ(t[5], "aa");
  EXPECT_EQ(t[6], "ab");
  EXPECT_EQ(t[5 + 26], "ba");
  EXPECT_EQ(t[101], "ds");
  EXPECT_EQ(t[680], "zz");
}

struct FixedCase {
  const char* label;
  double value;
  int decimals;
  bool grouped;
  const char* text;
  friend void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.label; }
};

class InvariantFormatTest : public ::testing::TestWithParam<FixedCase> {};

TEST_P(InvariantFormatTest, PointCommaAndHalvesAwayFromZero) {
  const auto& c = GetParam();
  EXPECT_EQ(NumberFormat::Fixed(c.value, c.decimals, c.grouped), c.text);
}

// 0.125 is exact in binary, so it is a true half and rounds to 0.13; 1.005 is stored slightly
// below the half and stays 1.00. Rounding comes before grouping and the sign: 999.5 gains a digit
// and its comma, and -0.4 loses its minus.
INSTANTIATE_TEST_SUITE_P(
    Table, InvariantFormatTest,
    ::testing::Values(FixedCase{"GroupsThousands", 1234567.5, 0, true, "1,234,568"},
                      FixedCase{"NoGroupingBelowAThousand", 999.4, 0, true, "999"},
                      FixedCase{"HalfAwayFromZero", 0.125, 2, false, "0.13"},
                      FixedCase{"NegativeHalfAwayFromZero", -2.5, 0, false, "-3"},
                      FixedCase{"BinaryValueBelowTheHalf", 1.005, 2, false, "1.00"},
                      FixedCase{"CarryThroughNines", 999.5, 0, true, "1,000"},
                      FixedCase{"NoNegativeZero", -0.4, 0, true, "0"},
                      FixedCase{"NonFiniteIsZero", kInf, 2, true, "0.00"}),
    [](const auto& info) { return std::string(info.param.label); });

// The emptiness is decided after rounding, so 0.4 counts as zero. CurrencyText still has to show
// "0" for such an amount, which the BareZeroShowsZero row checks.
TEST(BareDigitsTest, ZeroIsEmptyAndNothingIsGrouped) {
  EXPECT_EQ(NumberFormat::Bare(0), "");
  EXPECT_EQ(NumberFormat::Bare(0.4), "");
  EXPECT_EQ(NumberFormat::Bare(12345.6), "12346");
}

struct TextCase {
  const char* label;
  bool abbreviate;
  bool format;
  const char* special;
  double amount;
  const char* text;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.label; }
};

class PanelTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(PanelTextTest, FollowsTheCurrencyOptions) {
  const auto& c = GetParam();
  vorn::CurrencyData coin;
  coin.key = "Coin";
  coin.willAbbrivate = c.abbreviate;
  coin.willFormat = c.format;
  coin.specialFormat = c.special;
  EXPECT_EQ(vorn::CurrencyText(coin, c.amount), c.text);
}

// Abbreviation wins when both flags are set. A special format wraps the text already made: 1500
// becomes "1.50k", then "x1.50k coins". Doubled braces are literal, so "{{{0}}}" is a brace, the
// amount and a brace.
INSTANTIATE_TEST_SUITE_P(Table, PanelTextTest,
                         ::testing::Values(TextCase{"Abbreviated", true, true, "", 1234, "1.23k"},
                                           TextCase{"Grouped", false, true, "", 1234, "1,234"},
                                           TextCase{"BareDigits", false, false, "", 1234, "1234"},
                                           TextCase{"BareZeroShowsZero", false, false, "", 0, "0"},
                                           TextCase{"SpecialFormat", true, true, "x{0} coins", 1500, "x1.50k coins"},
                                           TextCase{"EscapedBraces", false, true, "{{{0}}}", 7, "{7}"},
                                           TextCase{"BlankSpecialFormatIgnored", false, true, "   ", 7, "7"}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PanelTextTest, AnUnusableSpecialFormatShowsTheAmountAloneWithAWarning) {
  engine::EngineLog::SetStderrEnabled(false);
  // The capture must exist before CurrencyText runs, or the warning would not be counted.
  engine::LogCapture log;
  vorn::CurrencyData coin;
  coin.key = "Coin";
  // The amount is argument 0 and the only one, so index 1 has nothing to refer to.
  coin.specialFormat = "{1} coins";
  EXPECT_EQ(vorn::CurrencyText(coin, 12), "12");
  EXPECT_EQ(log.CountOfType(engine::LogType::Warning), 1);
}

}  // namespace
