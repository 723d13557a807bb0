#pragma once
// The OpenGL 3.3 core renderer. Needs a current context (the SDL platform makes one).
// One frame: clear with the main camera's background colour, draw every visible
// Renderer through the main camera with Lambert + ambient lighting, then the interface
// quads on top in list order (alpha blended, no depth test).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"
#include "engine/render/gl_functions.h"

namespace engine {
class Camera;
}

namespace engine::render {

struct FrameStats {
  int meshDraws = 0;
  int uiQuads = 0;
  int uiBatches = 0;
};

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();  // frees GL objects; the context must still be current
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Looks up the GL functions through the context's loader, compiles the shaders and makes the
  // buffers. False with a reason when the GL lacks something.
  bool Initialize(GlFunctions::GetProcAddress getProcAddress, std::string* error);
  // The functions Initialize looked up (all null before).
  const GlFunctions& Gl() const;
  // Draws the world through Camera::Main() and then `ui` into the default framebuffer
  // of size width x height pixels.
  void DrawFrame(int width, int height, const UiDrawList& ui);
  // Reads the default framebuffer back: RGBA8, rows top-down (as image files store them).
  std::vector<uint8_t> ReadPixels(int width, int height);
  const FrameStats& LastFrameStats() const { return stats_; }

 private:
  void DrawScene(const Camera& camera);
  void DrawInterface(int width, int height, const UiDrawList& ui);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  FrameStats stats_;
};

}  // namespace engine::render
