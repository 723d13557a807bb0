/*
 * Fills a table of OpenGL function pointers through a lookup the caller supplies, giving either
 * the whole table or none. The context's version is read with a separate lookup of its own, so it
 * can be checked before the table is loaded.
 */
#include "engine/render/gl_functions.h"

#include <cctype>
#include <cstdio>

namespace engine::render {

std::optional<GlFunctions> GlFunctions::Load(GetProcAddress getProcAddress, std::string& why) {
  GlFunctions gl;
#define ENGINE_GL_LOOKUP(name)                                                 \
  gl.name = reinterpret_cast<decltype(gl.name)>(getProcAddress(#name));        \
  if (!gl.name) {                                                              \
    why = "the OpenGL context has no " #name;                                  \
    return std::nullopt;                                                       \
  }
  ENGINE_GL_FUNCTIONS(ENGINE_GL_LOOKUP)
#undef ENGINE_GL_LOOKUP
  return gl;
}

int GlFunctions::ContextVersion(GetProcAddress getProcAddress) {
  const auto getString = reinterpret_cast<decltype(&::glGetString)>(getProcAddress("glGetString"));
  const char* text = getString ? reinterpret_cast<const char*>(getString(GL_VERSION)) : nullptr;
  if (!text) return 0;
  // "4.6 (Core Profile) Mesa 22.3.6", or with a prefix such as "OpenGL ES 3.2 ...".
  while (*text != '\0' && !std::isdigit(static_cast<unsigned char>(*text))) ++text;
  int major = 0, minor = 0;
  // Text without a digit leaves the scan at its terminator, where nothing matches, so that also
  // gives 0.
  if (std::sscanf(text, "%d.%d", &major, &minor) != 2) return 0;
  // "4.6" gives 46, which compares directly against 33.
  return major * 10 + minor;
}

}  // namespace engine::render
