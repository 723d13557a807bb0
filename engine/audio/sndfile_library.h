#pragma once
// SndfileLibrary: the libsndfile functions the engine calls, looked up in the shared library when a
// clip is first decoded (or a sound file's header is one ReadSoundFileShape leaves to libsndfile).
// libsndfile links seven codec libraries (FLAC, Vorbis, Opus, MP3, ...): a run that plays nothing
// on a device, a headless one, never loads them.
#include <sndfile.h>

#include <optional>
#include <string>

#include "engine/io/shared_library.h"

namespace engine::audio::detail {

#define ENGINE_SNDFILE_FUNCTIONS(X) X(sf_close) X(sf_open) X(sf_readf_short) X(sf_strerror)

struct SndfileLibrary {
  ENGINE_SNDFILE_FUNCTIONS(ENGINE_SHARED_LIBRARY_POINTER)

  // The library's soname, as the linker would have recorded it.
  static constexpr const char* kFile = "libsndfile.so.1";

  // Loads the library (it then stays loaded for the rest of the process, as a linked one would)
  // and looks up every function; nullopt with the reason in `why` when that fails.
  static std::optional<SndfileLibrary> Load(std::string& why, const char* file = kFile);
};

}  // namespace engine::audio::detail
