// SIGKILL of the whole game at random moments of start-up, play and the exit save: no run may
// lose the progress on disk, and the next start leaves no temporary behind. The number of kills
// is $BELTRUNNER_KILL_RUNS (a few here; tools/soak.sh runs 500).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "run_game.h"
#include "tests/support/test_folder.h"

using namespace cli_test;

namespace {

using Clock = std::chrono::steady_clock;

const std::string kProgress =
    R"({"Vorn.Game.GamesWon": {"int": 4242}, "Vorn.Level.HighestLevelNumber": {"int": 7},)"
    R"( "Vorn.Level.CurrentLevelNumber": {"int": 7}, "Vorn.Game.IsNewUser": {"bool": false}})";

int KillRuns() {
  const char* text = std::getenv("BELTRUNNER_KILL_RUNS");
  return text && *text ? std::atoi(text) : 25;
}

int CountTemporaries(const fs::path& folder) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) ++n;
  return n;
}

pid_t StartGame(const fs::path& data) {
  const pid_t child = fork();
  if (child == 0) {
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, 1);
    ::dup2(devNull, 2);
    const std::string binary = Executable();
    execl(binary.c_str(), binary.c_str(), "--headless", "--frames", "60", "--data-dir", data.c_str(), "--log-level",
          "Exception", static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

// What the game itself would load: the file, else the backup.
bool ProgressIsThere(const fs::path& data, std::string* why) {
  auto dump = RunBeltrunner("--dump-save --data-dir " + Quote(data.string()), "", 30);
  *why = dump.output;
  return dump.exitCode == 0 && dump.Logged("Vorn.Game.GamesWon\tint\t4242") &&
         dump.Logged("Vorn.Level.HighestLevelNumber\tint\t7");
}

TEST(KillTest, SigkillAtAnyMomentLosesNoProgress) {
  const fs::path data = testing_support::NewTempFolder("beltrunner-kill");
  WriteAll(data / "Save.dat", kProgress);

  // Whole runs (the second one warm), to spread the kills over start-up, play and the exit save.
  int status = 0;
  long runMicros = 0;
  for (int warm = 0; warm < 2; ++warm) {
    const auto start = Clock::now();
    waitpid(StartGame(data), &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    runMicros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
  }

  std::mt19937 rng(20261223);
  // The machine's load changes how long a run takes: the range of moments follows it, shrinking
  // when a run ended before its kill and growing slowly while the kills land.
  double upper = static_cast<double>(runMicros);
  // Kills that came after the run had ended by itself do not count.
  const int kills = KillRuns();
  int killed = 0, finished = 0, lost = 0, leftTemporary = 0;
  for (int i = 0; killed < kills && i < 3 * kills; ++i) {
    const pid_t child = StartGame(data);
    ASSERT_GT(child, 0);
    std::uniform_int_distribution<long> delay(0, static_cast<long>(upper));
    std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
    ::kill(child, SIGKILL);
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status)) {
      ++killed;
      upper *= 1.02;
    } else {
      ++finished;
      upper *= 0.9;
    }
    if (CountTemporaries(data) > 0) ++leftTemporary;
    std::string why;
    if (!ProgressIsThere(data, &why)) {
      ++lost;
      ADD_FAILURE() << "progress lost after kill " << i << ": " << why;
    }
  }
  // The next start removes what the killed runs left.
  auto next = RunBeltrunner("--headless --frames 30 --data-dir " + Quote(data.string()), "", 30);
  EXPECT_EQ(next.exitCode, 0) << next.output;
  const int temporariesAfter = CountTemporaries(data);
  std::printf("%d kills (%d more runs ended before their kill); %d lost progress; %d kills left a temporary; %d "
              "temporaries after the next start (one run takes %ld us)\n",
              killed, finished, lost, leftTemporary, temporariesAfter, runMicros);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(temporariesAfter, 0);
  EXPECT_EQ(killed, kills) << "the kills came too late to hit the runs";
  fs::remove_all(data);
}

}  // namespace
