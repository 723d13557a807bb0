#pragma once
// GlFunctions: the OpenGL functions the renderer calls, looked up through the context's own
// loader (SDL_GL_GetProcAddress for the SDL window) once its context is current. Nothing of GL is
// linked, so a run without a window loads no GL library at all.
#define GL_GLEXT_PROTOTYPES 1  // declarations only, for the pointer types: nothing calls them
#include <GL/glcorearb.h>

#include <optional>
#include <string>

namespace engine::render {

#define ENGINE_GL_FUNCTIONS(X)                                                                                       \
  X(glActiveTexture) X(glAttachShader) X(glBindBuffer) X(glBindTexture) X(glBindVertexArray) X(glBlendFuncSeparate) \
  X(glBufferData) X(glBufferSubData) X(glClear) X(glClearColor) X(glClearDepth) X(glCompileShader)                  \
  X(glCreateProgram) X(glCreateShader) X(glDeleteBuffers) X(glDeleteProgram) X(glDeleteShader) X(glDeleteTextures)  \
  X(glDeleteVertexArrays) X(glDepthFunc) X(glDepthMask) X(glDisable) X(glDrawArrays) X(glDrawElements) X(glEnable)  \
  X(glEnableVertexAttribArray) X(glGenBuffers) X(glGenTextures) X(glGenVertexArrays) X(glGetProgramInfoLog)         \
  X(glGetProgramiv) X(glGetShaderInfoLog) X(glGetShaderiv) X(glGetString) X(glGetUniformLocation) X(glLinkProgram)  \
  X(glPixelStorei) X(glReadPixels) X(glShaderSource) X(glTexImage2D) X(glTexParameteri) X(glUniform1f)              \
  X(glUniform1i) X(glUniform2f) X(glUniform3f) X(glUniform4f) X(glUniformMatrix3fv) X(glUniformMatrix4fv)          \
  X(glUseProgram) X(glVertexAttribPointer) X(glViewport)

struct GlFunctions {
#define ENGINE_GL_POINTER(name) decltype(&::name) name = nullptr;
  ENGINE_GL_FUNCTIONS(ENGINE_GL_POINTER)
#undef ENGINE_GL_POINTER

  // The context's loader: the address of a GL function by name, nullptr when it has none.
  using GetProcAddress = void* (*)(const char* name);
  // Every function from the current context; nullopt with the missing one named in `why`.
  static std::optional<GlFunctions> Load(GetProcAddress getProcAddress, std::string& why);
  // The current context's version from its GL_VERSION text as major * 10 + minor (33 for
  // "3.3.0 Mesa"), 0 when it gives none.
  static int ContextVersion(GetProcAddress getProcAddress);
};

}  // namespace engine::render
