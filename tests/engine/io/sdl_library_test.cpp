// SDL is loaded only when a window, its per-user folder or its hints are wanted, and a missing
// library is a clear reason instead of a process that cannot start.
#include "engine/io/sdl_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace engine {
namespace {

bool SdlLoaded() {
  void* handle = ::dlopen(SdlLibrary::kFile, RTLD_NOW | RTLD_NOLOAD);
  if (handle) ::dlclose(handle);  // only the reference NOLOAD took
  return handle != nullptr;
}

// What a process sees of SDL from its start: 0 when all holds, else 1 with the failures on stderr.
int AskingWithoutLoadingLoadsNothingAndLoadingFindsEveryFunction() {
  int failed = 0;
  auto fail = [&](const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
    failed = 1;
  };
  if (SdlLoaded()) fail("loaded with the process");
  if (SdlLibrary::IfLoaded()) fail("functions given before anything loaded SDL");
  if (SdlLoaded()) fail("loaded by asking whether it is");
  std::string why;
  std::optional<SdlLibrary> sdl = SdlLibrary::Load(why);
  if (!sdl) return fail(why), failed;
  if (!SdlLoaded()) fail("not loaded by Load");
#define ENGINE_CHECK_FOUND(name) \
  if (sdl->name == nullptr) fail("not found: " #name);
  ENGINE_SDL_FUNCTIONS(ENGINE_CHECK_FOUND)
#undef ENGINE_CHECK_FOUND
  std::optional<SdlLibrary> again = SdlLibrary::IfLoaded();
  if (!again || again->SDL_SetHint != sdl->SDL_SetHint) fail("IfLoaded does not give the loaded library's functions");
  return failed;
}

// Once loaded the library stays for the rest of the process: the check runs in a fresh copy of the
// process (gtest re-executes the test binary for each death test in its "threadsafe" style),
// however the tests are ordered or repeated.
TEST(SdlLibrary, AskingWithoutLoadingLoadsNothingAndLoadingFindsEveryFunction) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const int failed = AskingWithoutLoadingLoadsNothingAndLoadingFindsEveryFunction();
        std::fflush(stderr);
        std::_Exit(failed);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SdlLibrary, AMissingLibraryGivesTheReason) {
  std::string why;
  EXPECT_FALSE(SdlLibrary::Load(why, "libSDL2-none.so.0").has_value());
  EXPECT_EQ(why.rfind("cannot load SDL: libSDL2-none.so.0", 0), 0u) << why;
  EXPECT_FALSE(SdlLibrary::IfLoaded("libSDL2-none.so.0").has_value());
}

}  // namespace
}  // namespace engine
