/*
 * Checks which messages the log writes for a given switch, filter and message type, and how
 * formatted text and caught exceptions are recorded. A table drives the filter test: a row sets
 * the static EngineLog state, writes one message and compares what LogCapture holds with the
 * expected result.
 */
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "tests/support/case_name.h"

using engine::LogType;

// One row of the table. The filter is a threshold, with Assert ranking between Warning and Error:
// a Warning filter lets it through, an Error filter drops it.
struct FilterCase {
  bool enabled;
  LogType filter;
  LogType type;
  bool written;
};

// Serves as the gtest case name, which must be unique within the suite. The "Disabled" prefix
// separates rows that differ only in the switch, such as Log filter with an Error message.
std::string FilterCaseName(const FilterCase& c) {
  return std::string(c.enabled ? "" : "Disabled") + "Filter" + std::string(engine::LogTypeName(c.filter)) + "Writing" +
         std::string(engine::LogTypeName(c.type));
}
// gtest calls this to show the parameter in its output, where it would otherwise dump the struct's
// bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << FilterCaseName(c); }

class LogFilter : public ::testing::TestWithParam<FilterCase> {};

TEST_P(LogFilter, WritesExactlyWhatTheRuleAllows) {
  auto c = GetParam();
  engine::EngineLog::SetEnabled(c.enabled);
  engine::EngineLog::SetFilterLogType(c.filter);
  engine::EngineLog::SetStderrEnabled(false);
  // Opened right before the write, so the one message is all it can hold.
  engine::LogCapture capture;
  engine::EngineLog::Write(c.type, "message");
  EXPECT_EQ(capture.Entries().size(), c.written ? 1u : 0u);
  // The bare rule must agree with what the write path really did.
  EXPECT_EQ(engine::LogFilterPasses(c.enabled, c.filter, c.type), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LogFilter,
    ::testing::Values(
        // Log lets everything through.
        FilterCase{true, LogType::Log, LogType::Log, true}, FilterCase{true, LogType::Log, LogType::Warning, true},
        FilterCase{true, LogType::Log, LogType::Error, true}, FilterCase{true, LogType::Log, LogType::Assert, true},
        FilterCase{true, LogType::Log, LogType::Exception, true},
        // Warning drops plain messages.
        FilterCase{true, LogType::Warning, LogType::Log, false},
        FilterCase{true, LogType::Warning, LogType::Warning, true},
        FilterCase{true, LogType::Warning, LogType::Assert, true},
        FilterCase{true, LogType::Warning, LogType::Exception, true},
        // Error keeps errors and exceptions.
        FilterCase{true, LogType::Error, LogType::Error, true}, FilterCase{true, LogType::Error, LogType::Assert, false},
        FilterCase{true, LogType::Error, LogType::Warning, false},
        FilterCase{true, LogType::Error, LogType::Exception, true},
        // Exception keeps exceptions only.
        FilterCase{true, LogType::Exception, LogType::Error, false},
        FilterCase{true, LogType::Exception, LogType::Log, false},
        FilterCase{true, LogType::Exception, LogType::Exception, true},
        // Disabled writes nothing, not even exceptions.
        FilterCase{false, LogType::Log, LogType::Error, false},
        FilterCase{false, LogType::Log, LogType::Exception, false}),
    [](const auto& info) { return FilterCaseName(info.param); });

TEST(Log, FormatsThroughFmtAndRecordsTypes) {
  engine::EngineLog::SetStderrEnabled(false);
  engine::LogCapture capture;
  engine::log::Warning("Level {} of {}", 3, "five");
  // Guarded must catch the exception and log it as label, colon and what(). Were it to escape, the
  // test would fail here.
  engine::Guarded("loading", [] { throw std::runtime_error("bad"); });
  ASSERT_EQ(capture.Entries().size(), 2u);
  EXPECT_TRUE(capture.Contains(LogType::Warning, "Level 3 of five"));
  EXPECT_TRUE(capture.Contains(LogType::Exception, "loading: bad"));
}
