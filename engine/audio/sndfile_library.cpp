#include "engine/audio/sndfile_library.h"

#include <dlfcn.h>

namespace engine::audio::detail {

std::optional<SndfileLibrary> SndfileLibrary::Load(std::string& why, const char* file) {
  // Never closed: clips decode on first play for as long as the process runs.
  void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* error = ::dlerror();
    why = std::string("cannot load libsndfile: ") + (error ? error : file);
    return std::nullopt;
  }
  SndfileLibrary sf;
#define ENGINE_SNDFILE_LOOKUP(name)                                          \
  sf.name = reinterpret_cast<decltype(sf.name)>(::dlsym(handle, #name));     \
  if (!sf.name) {                                                            \
    why = std::string("cannot load libsndfile: ") + file + " has no " #name; \
    return std::nullopt;                                                     \
  }
  ENGINE_SNDFILE_FUNCTIONS(ENGINE_SNDFILE_LOOKUP)
#undef ENGINE_SNDFILE_LOOKUP
  return sf;
}

}  // namespace engine::audio::detail
