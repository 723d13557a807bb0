#include "engine/audio/openal_library.h"

namespace engine::audio::detail {

std::optional<OpenAlLibrary> OpenAlLibrary::Load(std::string& why, const char* file) {
  // OpenAL Soft keeps threads and exit handlers of its own once a device has opened.
  void* handle = shared_library::Open(file, "OpenAL", why);
  if (!handle) return std::nullopt;
  OpenAlLibrary al;
#define ENGINE_OPENAL_LOOKUP(name) ENGINE_SHARED_LIBRARY_LOOKUP(al, handle, file, "OpenAL", why, name)
  ENGINE_OPENAL_FUNCTIONS(ENGINE_OPENAL_LOOKUP)
#undef ENGINE_OPENAL_LOOKUP
  return al;
}

}  // namespace engine::audio::detail
