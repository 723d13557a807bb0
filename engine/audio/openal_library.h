#pragma once
// OpenAlLibrary: the OpenAL Soft functions the output backend calls, looked up in the shared
// library when an output device is first looked for. A process that never opens one (a headless
// run, a tool, most tests) never loads OpenAL and what it pulls in; linked, they would cost every
// start-up.
#include <AL/al.h>
#include <AL/alc.h>

#include <optional>
#include <string>

#include "engine/io/shared_library.h"

namespace engine::audio::detail {

#define ENGINE_OPENAL_FUNCTIONS(X)                                                                               \
  X(alBufferData) X(alDeleteBuffers) X(alDeleteSources) X(alDistanceModel) X(alDopplerFactor) X(alGenBuffers)    \
  X(alGenSources) X(alGetError) X(alGetProcAddress) X(alGetSourcef) X(alGetSourcei) X(alIsExtensionPresent)      \
  X(alSource3f) X(alSource3i) X(alSourcePause) X(alSourcePlay) X(alSourceStop) X(alSourcef) X(alSourcei)          \
  X(alcCloseDevice) X(alcCreateContext) X(alcDestroyContext) X(alcGetString) X(alcIsExtensionPresent)             \
  X(alcMakeContextCurrent) X(alcOpenDevice)

struct OpenAlLibrary {
  ENGINE_OPENAL_FUNCTIONS(ENGINE_SHARED_LIBRARY_POINTER)

  // The library's soname, as the linker would have recorded it.
  static constexpr const char* kFile = "libopenal.so.1";

  // Loads the library (it then stays loaded for the rest of the process, as a linked one would)
  // and looks up every function; nullopt with the reason in `why` when that fails.
  static std::optional<OpenAlLibrary> Load(std::string& why, const char* file = kFile);
};

}  // namespace engine::audio::detail
