#include "engine/io/data_folder.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <system_error>

#include "engine/log/log.h"
#include "engine/io/sdl_library.h"

#ifndef BELTRUNNER_PRODUCT_NAME
#define BELTRUNNER_PRODUCT_NAME "BeltRunner"
#endif

namespace engine {

namespace {
struct FolderState {
  std::mutex mutex;
  std::filesystem::path override;
  std::filesystem::path platformPath;  // SDL's answer, asked again only when the environment it read changes
  bool platformAsked = false;
  std::string platformAskedFor;
  std::filesystem::path lastEnsured;  // last folder checked to exist (or reported failing)
};

FolderState& State() {
  static FolderState state;
  return state;
}

// What SDL's answer depends on (on Linux: $XDG_DATA_HOME, else $HOME).
std::string PlatformEnvironment() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  return std::string(xdg ? xdg : "") + '\n' + (home ? home : "");
}

std::filesystem::path PlatformPath(FolderState& s) {
  if (s.platformAsked && s.platformAskedFor != PlatformEnvironment()) s.platformAsked = false;
  if (!s.platformAsked) {
    s.platformAsked = true;
    s.platformAskedFor = PlatformEnvironment();
    // SDL is loaded for this one answer: a run given its folder never loads it.
    std::string why;
    const std::optional<SdlLibrary> sdl = SdlLibrary::Load(why);
    char* pref = sdl ? sdl->SDL_GetPrefPath("", BELTRUNNER_PRODUCT_NAME) : nullptr;
    if (pref) {
      s.platformPath = pref;
      sdl->SDL_free(pref);
    } else {
      if (sdl) why = sdl->SDL_GetError();
      s.platformPath = std::filesystem::temp_directory_path() / BELTRUNNER_PRODUCT_NAME;
      log::Error("No per-user data folder available ({}); using {}", why, s.platformPath.string());
    }
  }
  return s.platformPath;
}
// SDL's per-user path as SDL_GetPrefPath("", product) forms it on Linux, computed without
// SDL, which creates the folder when asked.
std::filesystem::path PlatformPathWithoutCreating(FolderState& s) {
  if (s.platformAsked && s.platformAskedFor == PlatformEnvironment()) return s.platformPath;
#ifdef __linux__
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    return std::filesystem::path(xdg) / BELTRUNNER_PRODUCT_NAME / "";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::filesystem::path(home) / ".local" / "share" / BELTRUNNER_PRODUCT_NAME / "";
#endif
  return PlatformPath(s);
}

std::filesystem::path Chosen(FolderState& s, bool mayCreate) {
  if (!s.override.empty()) return s.override;
  if (const char* env = std::getenv(DataFolder::kEnvironmentVariable); env != nullptr && *env != '\0') return env;
  return mayCreate ? PlatformPath(s) : PlatformPathWithoutCreating(s);
}
}  // namespace

std::filesystem::path DataFolder::Locate() {
  FolderState& s = State();
  std::lock_guard lock(s.mutex);
  return Chosen(s, false);
}

std::filesystem::path DataFolder::Path() {
  FolderState& s = State();
  std::lock_guard lock(s.mutex);
  const std::filesystem::path folder = Chosen(s, true);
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
