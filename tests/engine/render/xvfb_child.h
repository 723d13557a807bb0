#pragma once
// Runs one test of this binary again inside a virtual X server (xvfb-run) with Mesa's
// software OpenGL, so window tests run for real on machines without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine::testing {

inline bool InXvfbChild() { return std::getenv("BELTRUNNER_XVFB_CHILD") != nullptr; }

// In the parent: re-runs the current test under xvfb-run and expects it to pass.
// Returns true in the parent (the caller returns), false in the child (the caller runs the body).
inline bool RunCurrentTestUnderXvfb() {
  if (InXvfbChild()) {
    // Tells the parent that the test body really ran here (a filter matching nothing passes too).
    if (const char* marker = std::getenv("BELTRUNNER_XVFB_MARKER")) std::fclose(std::fopen(marker, "w"));
    return false;
  }
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
    ADD_FAILURE() << "xvfb-run is not installed (tools/deps.sh installs xvfb)";
    return true;
  }
  char self[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    ADD_FAILURE() << "cannot find this test binary";
    return true;
  }
  std::string marker = ::testing::TempDir() + "xvfb_marker_" + std::to_string(getpid());
  // Concurrent "xvfb-run -a" calls can race for the same display number; the body then never
  // ran (no marker), so such a start is tried again.
  int status = 0;
  bool ran = false;
  for (int attempt = 0; attempt < 4 && !ran; ++attempt) {
    if (attempt > 0) usleep(static_cast<useconds_t>(200000 + 150000 * attempt + (getpid() % 7) * 30000));
    std::remove(marker.c_str());
    pid_t pid = fork();
    if (pid == 0) {
      setenv("BELTRUNNER_XVFB_CHILD", "1", 1);
      setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
      setenv("BELTRUNNER_XVFB_MARKER", marker.c_str(), 1);
      // Under the sanitizer build: Mesa and D-Bus keep allocations past exit, some in driver
      // libraries already unloaded (no suppression can name them). Our own code's leaks are
      // checked by every other test, so the window tests leave leak checking out.
      std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
      setenv("ASAN_OPTIONS", (asan.empty() ? "detect_leaks=0" : asan + ":detect_leaks=0").c_str(), 1);
      execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", self, filter.c_str(), (char*)nullptr);
      _exit(127);
    }
    waitpid(pid, &status, 0);
    ran = std::remove(marker.c_str()) == 0;
  }
  EXPECT_TRUE(ran) << "the test body did not run under xvfb-run (status " << status << ")";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the test failed under xvfb-run (status " << status << "); its output is above";
  return true;
}

}  // namespace engine::testing
