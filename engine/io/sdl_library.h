#pragma once
// SdlLibrary: the SDL2 functions the engine calls, looked up in the shared library when a window
// (engine/platform/sdl_platform.h), SDL's per-user folder or SDL's hints are first wanted. SDL
// pulls ~50 libraries into the process (X11, Wayland, PulseAudio, D-Bus, ...) whose loading and
// relocation is most of a process's start-up: a headless run, a tool or a test that opens no
// window never loads them.
#include <SDL.h>

#include <optional>
#include <string>

#include "engine/io/shared_library.h"

namespace engine {

#define ENGINE_SDL_FUNCTIONS(X)                                                                                  \
  X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_DisableScreenSaver) X(SDL_GL_CreateContext)                     \
  X(SDL_GL_DeleteContext) X(SDL_GL_GetDrawableSize) X(SDL_GL_GetProcAddress) X(SDL_GL_MakeCurrent)               \
  X(SDL_GL_SetAttribute) X(SDL_GL_SetSwapInterval) X(SDL_GL_SwapWindow) X(SDL_GetError) X(SDL_GetPrefPath)       \
  X(SDL_GetWindowSize) X(SDL_InitSubSystem) X(SDL_PollEvent) X(SDL_QuitSubSystem) X(SDL_SetHint) X(SDL_WasInit)  \
  X(SDL_free)

struct SdlLibrary {
  ENGINE_SDL_FUNCTIONS(ENGINE_SHARED_LIBRARY_POINTER)

  // The library's soname, as the linker would have recorded it.
  static constexpr const char* kFile = "libSDL2-2.0.so.0";

  // Loads the library (it then stays loaded for the rest of the process, as a linked one would)
  // and looks up every function; nullopt with the reason in `why` when that fails.
  static std::optional<SdlLibrary> Load(std::string& why, const char* file = kFile);
  // The functions of the library if something in the process has loaded it already (a window, a
  // program that links SDL itself), without loading it; nullopt otherwise.
  static std::optional<SdlLibrary> IfLoaded(const char* file = kFile);
};

}  // namespace engine
