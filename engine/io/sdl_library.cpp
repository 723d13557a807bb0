#include "engine/io/sdl_library.h"

namespace engine {

namespace {
std::optional<SdlLibrary> LookUp(void* handle, const char* file, std::string& why) {
  SdlLibrary sdl;
#define ENGINE_SDL_LOOKUP(name) ENGINE_SHARED_LIBRARY_LOOKUP(sdl, handle, file, "SDL", why, name)
  ENGINE_SDL_FUNCTIONS(ENGINE_SDL_LOOKUP)
#undef ENGINE_SDL_LOOKUP
  return sdl;
}
}  // namespace

std::optional<SdlLibrary> SdlLibrary::Load(std::string& why, const char* file) {
  // SDL keeps threads, a display connection and handlers of its own once in use.
  void* handle = shared_library::Open(file, "SDL", why);
  if (!handle) return std::nullopt;
  return LookUp(handle, file, why);
}

std::optional<SdlLibrary> SdlLibrary::IfLoaded(const char* file) {
  void* handle = shared_library::IfLoaded(file);
  if (!handle) return std::nullopt;
  std::string why;
  return LookUp(handle, file, why);
}

}  // namespace engine
