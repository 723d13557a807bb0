#include "engine/audio/sndfile_library.h"

namespace engine::audio::detail {

std::optional<SndfileLibrary> SndfileLibrary::Load(std::string& why, const char* file) {
  // Clips decode on first play for as long as the process runs.
  void* handle = shared_library::Open(file, "libsndfile", why);
  if (!handle) return std::nullopt;
  SndfileLibrary sf;
#define ENGINE_SNDFILE_LOOKUP(name) ENGINE_SHARED_LIBRARY_LOOKUP(sf, handle, file, "libsndfile", why, name)
  ENGINE_SNDFILE_FUNCTIONS(ENGINE_SNDFILE_LOOKUP)
#undef ENGINE_SNDFILE_LOOKUP
  return sf;
}

}  // namespace engine::audio::detail
