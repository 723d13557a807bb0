// OpenAL is loaded only when an output device is looked for, and a missing library is a clear
// reason to play simulated sound instead of a process that cannot start.
#include "engine/audio/openal_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/audio/audio_system.h"

namespace engine::audio::detail {
namespace {

bool OpenAlLoaded() {
  void* handle = ::dlopen(OpenAlLibrary::kFile, RTLD_NOW | RTLD_NOLOAD);
  if (handle) ::dlclose(handle);  // only the reference NOLOAD took
  return handle != nullptr;
}

// What a process sees of OpenAL from its start: 0 when all holds, else 1 with the failures on
// stderr.
int HeadlessRunNeverLoadsItAndLookingForADeviceDoes() {
  int failed = 0;
  auto fail = [&](const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    failed = 1;
  };
  if (OpenAlLoaded()) fail("loaded with the process");
  {
    Application app;
    audio::Install(app, /*headless=*/true);
    audio::Shutdown();
  }
  if (OpenAlLoaded()) fail("loaded by a headless install");
  std::string why;
  std::optional<OpenAlLibrary> al = OpenAlLibrary::Load(why);
  if (!al) return fail(why), failed;
  if (!OpenAlLoaded()) fail("not loaded by looking for a device");
#define ENGINE_CHECK_FOUND(name) \
  if (al->name == nullptr) fail("not found: " #name);
  ENGINE_OPENAL_FUNCTIONS(ENGINE_CHECK_FOUND)
#undef ENGINE_CHECK_FOUND
  return failed;
}

// Once loaded the library stays for the rest of the process, and other tests of this executable
// open devices: so the check runs in a fresh copy of the process (gtest re-executes the test
// binary for each death test in its "threadsafe" style), however the tests are ordered or repeated.
TEST(OpenAlLibrary, AHeadlessRunNeverLoadsItAndLookingForADeviceDoes) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const int failed = HeadlessRunNeverLoadsItAndLookingForADeviceDoes();
        std::fflush(stderr);
        std::_Exit(failed);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(OpenAlLibrary, AMissingLibraryGivesTheReason) {
  std::string why;
  EXPECT_FALSE(OpenAlLibrary::Load(why, "libopenal-none.so.1").has_value());
  EXPECT_EQ(why.rfind("cannot load OpenAL: libopenal-none.so.1", 0), 0u) << why;
}

}  // namespace
}  // namespace engine::audio::detail
