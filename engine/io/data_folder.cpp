#include "engine/io/data_folder.h"

#include <SDL.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "engine/log/log.h"

#ifndef BELTRUNNER_PRODUCT_NAME
#define BELTRUNNER_PRODUCT_NAME "BeltRunner"
#endif

namespace engine {

namespace {
struct FolderState {
  std::mutex mutex;
  std::filesystem::path override;
  std::filesystem::path platformPath;  // SDL's answer, asked once
  bool platformAsked = false;
  std::filesystem::path lastEnsured;  // last folder checked to exist (or reported failing)
};

FolderState& State() {
  static FolderState state;
  return state;
}

std::filesystem::path PlatformPath(FolderState& s) {
  if (!s.platformAsked) {
    s.platformAsked = true;
    if (char* pref = SDL_GetPrefPath("", BELTRUNNER_PRODUCT_NAME)) {
      s.platformPath = pref;
      SDL_free(pref);
    } else {
      s.platformPath = std::filesystem::temp_directory_path() / BELTRUNNER_PRODUCT_NAME;
      log::Error("No per-user data folder available ({}); using {}", SDL_GetError(), s.platformPath.string());
    }
  }
  return s.platformPath;
}
}  // namespace

std::filesystem::path DataFolder::Path() {
  FolderState& s = State();
  std::lock_guard lock(s.mutex);
  std::filesystem::path folder;
  if (!s.override.empty()) {
    folder = s.override;
  } else if (const char* env = std::getenv(kEnvironmentVariable); env != nullptr && *env != '\0') {
    folder = env;
  } else {
    folder = PlatformPath(s);
  }
  if (folder != s.lastEnsured) {
    s.lastEnsured = folder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) log::Error("Cannot create data folder {}: {}", folder.string(), ec.message());
  }
  return folder;
}

void DataFolder::SetOverride(const std::filesystem::path& folder) {
  FolderState& s = State();
  std::lock_guard lock(s.mutex);
  s.override = folder;
}

}  // namespace engine
