// Without a sound card the audio libraries stay quiet: the engine's one line is all that reaches
// standard error. Run in a child process: OpenAL reads its configuration once per process, and the
// wave-device tests of this folder need theirs.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/app/application.h"
#include "engine/audio/audio_system.h"
#include "tests/support/test_folder.h"

namespace engine {
namespace {

constexpr int kHasDevice = 3;

TEST(AudioWithoutDevice, OnlyTheEngineLineReachesStandardError) {
  const auto dir = testing_support::FreshTestFolder("beltrunner_audio_quiet");
  const auto errFile = dir / "stderr.txt";
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FILE* err = std::freopen(errFile.c_str(), "w", stderr);
    if (!err) _exit(2);
    ::unsetenv("ALSOFT_DRIVERS");
    ::unsetenv("ALSOFT_CONF");
    ::unsetenv("ALSOFT_LOGLEVEL");
    bool simulated = false;
    {
      Application app;
      audio::Install(app, /*headless=*/false);
      simulated = audio::IsSimulated();
      audio::Shutdown();
    }
    std::fflush(stderr);
    _exit(simulated ? 0 : kHasDevice);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kHasDevice) GTEST_SKIP() << "this machine has a sound device";
  ASSERT_EQ(WEXITSTATUS(status), 0);
  std::ifstream in(errFile);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "[Log] Audio: no output device, sound is simulated.\n");
}

}  // namespace
}  // namespace engine
