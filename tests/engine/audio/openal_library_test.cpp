// OpenAL is loaded only when an output device is looked for, and a missing library is a clear
// reason to play simulated sound instead of a process that cannot start.
#include "engine/audio/openal_library.h"

#include <dlfcn.h>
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

TEST(OpenAlLibrary, AHeadlessRunNeverLoadsItAndLookingForADeviceDoes) {
  ASSERT_FALSE(OpenAlLoaded()) << "loaded with the process";
  {
    Application app;
    audio::Install(app, /*headless=*/true);
    audio::Shutdown();
  }
  EXPECT_FALSE(OpenAlLoaded());
  std::string why;
  std::optional<OpenAlLibrary> al = OpenAlLibrary::Load(why);
  ASSERT_TRUE(al.has_value()) << why;
  EXPECT_TRUE(OpenAlLoaded());
#define EXPECT_FOUND(name) EXPECT_NE(al->name, nullptr) << #name;
  ENGINE_OPENAL_FUNCTIONS(EXPECT_FOUND)
#undef EXPECT_FOUND
}

TEST(OpenAlLibrary, AMissingLibraryGivesTheReason) {
  std::string why;
  EXPECT_FALSE(OpenAlLibrary::Load(why, "libopenal-none.so.1").has_value());
  EXPECT_EQ(why.rfind("cannot load OpenAL: libopenal-none.so.1", 0), 0u) << why;
}

}  // namespace
}  // namespace engine::audio::detail
