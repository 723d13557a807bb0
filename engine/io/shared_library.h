#pragma once
// A shared library the engine opens when its first user needs it rather than linking it, so that
// a process that never needs it (a headless run, a tool, most tests) never loads it nor what it
// pulls in. Each library's functions live in a struct of pointers named after them (see
// sdl_library.h, openal_library.h, sndfile_library.h); these helpers open the file and fill the
// struct, saying why when that fails.
#include <string>

namespace engine::shared_library {

// Opens `file` with every symbol bound now. It is never closed: the libraries keep threads and
// handlers of their own once in use, and other parts of the process may hold their functions.
// nullptr with "cannot load <what>: <the loader's reason>" in `why` when it cannot be opened.
void* Open(const char* file, const char* what, std::string& why);
// `file` if something in the process has loaded it already, without loading it; else nullptr.
void* IfLoaded(const char* file);
// The address of `symbol` in the opened library; nullptr with "cannot load <what>: <file> has no
// <symbol>" in `why` when it has none.
void* Symbol(void* handle, const char* symbol, const char* file, const char* what, std::string& why);

}  // namespace engine::shared_library

// One pointer member per function of `X(name)` lists, typed after the function's declaration.
#define ENGINE_SHARED_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
// Fills `lib.name` from `handle`; returns nullopt from the enclosing function when it is missing.
#define ENGINE_SHARED_LIBRARY_LOOKUP(lib, handle, file, what, why, name)                               \
  (lib).name = reinterpret_cast<decltype((lib).name)>(                                                 \
      ::engine::shared_library::Symbol((handle), #name, (file), (what), (why)));                       \
  if (!(lib).name) return std::nullopt;
