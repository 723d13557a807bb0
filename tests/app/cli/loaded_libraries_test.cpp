// Which shared libraries a run loads: SDL (and the ~50 libraries it pulls in), GL, OpenAL, ALSA and
// libsndfile (and its codecs) are opened when first needed, so a headless run given its data folder
// never pays for loading them.
// The dynamic loader names every library it starts ("calling init: <path>" under LD_DEBUG=libs).
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "run_game.h"
#include "tests/support/test_folder.h"

using namespace cli_test;

namespace {

// The file names of the libraries the loader started, from its LD_DEBUG=libs lines.
std::set<std::string> StartedLibraries(const std::string& output) {
  std::set<std::string> names;
  std::istringstream lines(output);
  const std::string marker = "calling init: ";
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    const std::string path = line.substr(at + marker.size());
    names.insert(path.substr(path.rfind('/') + 1));
  }
  return names;
}

bool Started(const std::set<std::string>& names, const std::string& prefix) {
  for (const std::string& name : names)
    if (name.rfind(prefix, 0) == 0) return true;
  return false;
}

struct LibraryCase {
  const char* name;
  bool dataFolderGiven;  // else the per-user folder SDL names, under a HOME of the test's own
  std::vector<std::string> loaded, notLoaded;  // file name beginnings
};

class LoadedLibraries : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(LoadedLibraries, OnlyWhatTheRunNeeds) {
  const LibraryCase& c = GetParam();
  const fs::path root = testing_support::NewTempFolder("beltrunner-libraries");
  const fs::path home = root / "home";
  fs::create_directories(home);
  std::string prefix = "export LD_DEBUG=libs; unset XDG_DATA_HOME BELTRUNNER_DATA_DIR; export HOME=" +
                       Quote(home.string()) + ";";
  const std::string content = " --content " + Quote(std::string(BELTRUNNER_SOURCE_DIR) + "/content");
  const std::string args =
      "--headless --frames 1" + (c.dataFolderGiven ? DataArgs(root / "data") : content);
  const RunResult run = RunBeltrunner(args, prefix);
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Logged("Ran 1 frames")) << run.output;
  const std::set<std::string> started = StartedLibraries(run.output);
  // The loader's lines are there at all: the game's own physics library is among them.
  ASSERT_TRUE(Started(started, "libBulletDynamics.so")) << run.output;
  for (const std::string& library : c.loaded) EXPECT_TRUE(Started(started, library)) << library;
  for (const std::string& library : c.notLoaded) EXPECT_FALSE(Started(started, library)) << library;
  // The exit save lands in the folder chosen either way.
  const fs::path saved = c.dataFolderGiven ? root / "data" : home / ".local" / "share" / BELTRUNNER_PRODUCT_NAME;
  EXPECT_TRUE(fs::exists(saved / "Save.dat")) << saved;
  fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Runs, LoadedLibraries,
                         ::testing::Values(
                             // No window, no output device looked for, nothing SDL names: none of them.
                             LibraryCase{"HeadlessGivenItsDataFolder", true, {},
                                         {"libSDL2-2.0.so", "libX11.so", "libpulse.so", "libGL", "libepoxy.so",
                                          "libopenal.so", "libasound.so", "libsndfile.so", "libFLAC.so"}},
                             // SDL names the per-user folder (and brings what it links); still no OpenAL.
                             LibraryCase{"HeadlessInThePerUserFolderLoadsSdlToNameIt", false, {"libSDL2-2.0.so"},
                                         {"libopenal.so"}}),
                         [](const ::testing::TestParamInfo<LibraryCase>& info) { return info.param.name; });

}  // namespace
