// The main of every test executable: GoogleTest, plus a clean engine for each test. A test that
// makes an Application gets a fresh engine state from it; engine state a test touched without one
// (a detached state) is torn down before the next test starts, and the log's switches go back to
// a new process's, so a binary run directly, shuffled or repeated, runs each test as if alone.
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/log/log.h"

namespace {

struct FreshEngineForEachTest : ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    engine::Application::DiscardDetachedState();
    // The log's switches are the process's, as a new process has them.
    engine::EngineLog::SetEnabled(true);
    engine::EngineLog::SetFilterLogType(engine::LogType::Log);
    engine::EngineLog::SetStderrEnabled(true);
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEngineForEachTest);
  return RUN_ALL_TESTS();
}
