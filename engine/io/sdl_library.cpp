#include "engine/io/sdl_library.h"

#include <dlfcn.h>

namespace engine {

namespace {
std::optional<SdlLibrary> LookUp(void* handle, const char* file, std::string& why) {
  SdlLibrary sdl;
#define ENGINE_SDL_LOOKUP(name)                                          \
  sdl.name = reinterpret_cast<decltype(sdl.name)>(::dlsym(handle, #name)); \
  if (!sdl.name) {                                                       \
    why = std::string("cannot load SDL: ") + file + " has no " #name;   \
    return std::nullopt;                                                 \
  }
  ENGINE_SDL_FUNCTIONS(ENGINE_SDL_LOOKUP)
#undef ENGINE_SDL_LOOKUP
  return sdl;
}
}  // namespace

std::optional<SdlLibrary> SdlLibrary::Load(std::string& why, const char* file) {
  // Never closed: SDL keeps threads, a display connection and handlers of its own once in use, and
  // other parts of the process may hold its functions.
  void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = ::dlerror();
    why = std::string("cannot load SDL: ") + (error ? error : file);
    return std::nullopt;
  }
  return LookUp(handle, file, why);
}

std::optional<SdlLibrary> SdlLibrary::IfLoaded(const char* file) {
  void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
  if (!handle) return std::nullopt;
  std::string why;
  return LookUp(handle, file, why);
}

}  // namespace engine
