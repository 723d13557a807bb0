#include "engine/content/file_stamp.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/engine/content/content_test_util.h"

namespace engine {
namespace {

constexpr int64_t kSecond = 1'000'000'000;

struct SettleCase {
  const char* name;
  int64_t changed;   // ns
  int64_t lookedAt;  // ns
  bool settled;
};

void PrintTo(const SettleCase& c, std::ostream* os) { *os << c.name; }

class StampSettled : public ::testing::TestWithParam<SettleCase> {};

// Only a change before the second of the look can never be repeated by a later change's time, on
// a file system that keeps whole seconds as on one that keeps nanoseconds.
TEST_P(StampSettled, OnlyWhenTheLastChangeCameBeforeTheSecondOfTheLook) {
  FileStamp stamp;
  stamp.changed = GetParam().changed;
  EXPECT_EQ(Settled(stamp, GetParam().lookedAt), GetParam().settled);
}

INSTANTIATE_TEST_SUITE_P(
    Times, StampSettled,
    ::testing::Values(SettleCase{"ChangedSecondsBefore", 3 * kSecond, 6 * kSecond + 500'000'000, true},
                      SettleCase{"ChangedJustBeforeTheSecond", 6 * kSecond - 1, 6 * kSecond, true},
                      SettleCase{"ChangedAtTheStartOfTheSecond", 6 * kSecond, 6 * kSecond + 900'000'000, false},
                      SettleCase{"ChangedEarlierInTheSecond", 6 * kSecond + 100, 6 * kSecond + 200, false},
                      SettleCase{"ChangedAfterTheLook", 7 * kSecond, 6 * kSecond + 500'000'000, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A stamp changes with every change to the bytes, whatever the size, and holds while nothing
// touches the file; a file just written is not yet trusted, one written in an earlier second is.
TEST(FileStamp, FollowsEveryChangeAndIsTrustedOnceTheSecondHasPassed) {
  test::TempContent content;
  const auto file = content.Path("data/Speed.asset");
  content.Write("data/Speed.asset", "{\"a\": 1}");
  const std::optional<FileStamp> written = StampOf(file);
  ASSERT_TRUE(written);
  EXPECT_EQ(StampOf(file), written);
  EXPECT_FALSE(Settled(*written, FileClockNow()));
  content.Write("data/Speed.asset", "{\"a\": 2}");  // the same size, the same file
  EXPECT_NE(StampOf(file), written);
  const std::optional<FileStamp> rewritten = StampOf(file);
  content.Write("data/Other.asset", "{\"a\": 3}");
  std::filesystem::rename(content.Path("data/Other.asset"), file);
  EXPECT_NE(StampOf(file), rewritten);
  EXPECT_EQ(StampOf(content.Dir() / "data"), std::nullopt);
  EXPECT_EQ(StampOf(content.Dir() / "data/Missing.asset"), std::nullopt);
  std::this_thread::sleep_for(std::chrono::nanoseconds(kSecond - FileClockNow() % kSecond) +
                              std::chrono::milliseconds(20));
  EXPECT_TRUE(Settled(*StampOf(file), FileClockNow()));
  EXPECT_TRUE(StampsHold(content.Dir()));
}

}  // namespace
}  // namespace engine
