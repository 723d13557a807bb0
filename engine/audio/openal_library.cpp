#include "engine/audio/openal_library.h"

#include <dlfcn.h>

namespace engine::audio::detail {

std::optional<OpenAlLibrary> OpenAlLibrary::Load(std::string& why, const char* file) {
  // Never closed: OpenAL Soft keeps threads and exit handlers of its own once a device has opened.
  void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = ::dlerror();
    why = std::string("cannot load OpenAL: ") + (error ? error : file);
    return std::nullopt;
  }
  OpenAlLibrary al;
#define ENGINE_OPENAL_LOOKUP(name)                                               \
  al.name = reinterpret_cast<decltype(al.name)>(::dlsym(handle, #name));         \
  if (!al.name) {                                                                \
    why = std::string("cannot load OpenAL: ") + file + " has no " #name;        \
    return std::nullopt;                                                         \
  }
  ENGINE_OPENAL_FUNCTIONS(ENGINE_OPENAL_LOOKUP)
#undef ENGINE_OPENAL_LOOKUP
  return al;
}

}  // namespace engine::audio::detail
