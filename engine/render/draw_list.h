#pragma once
// What the interface hands the renderer each frame: screen-space quads in draw order
// (first drawn first), in pixels with the origin at the bottom-left of the screen.
// Textures are referenced by content path; the renderer loads and caches them.
//
// Frame contract. The interface module fills the frame's list, engine::ui::FrameDrawList()
// (engine/ui/event_system.h), in its Render-phase hook. The window renderer
// (engine::platform::Install) draws the main camera's view and then that list in the
// EndFrame phase, after every Render-phase hook whatever the order modules were installed
// in, and clears the list once drawn. Headless runs draw nothing and leave the list as filled.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/math.h"

namespace engine {

struct TextureRef {
  // A PNG in content ("images/hand.png"); empty for a plain colour.
  std::string path;
  // Set instead of path for textures made in memory (glyph atlases); 0 = none.
  uint32_t memoryId = 0;
};

struct ScreenQuad {
  // Corners in pixels: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec2, 4> corners;
  // Texture coordinates of bottom-left and top-right.
  Vec2 uvMin{0, 0};
  Vec2 uvMax{1, 1};
  Color color{1, 1, 1, 1};  // multiplied with the texture; alpha includes canvas-group alpha
  TextureRef texture;
  bool alphaOnlyTexture = false;  // glyph atlas: texture's red channel is coverage
};

// An RGBA8 or R8 image made in memory (font atlases), registered for drawing.
struct MemoryTexture {
  uint32_t id = 0;
  int width = 0;
  int height = 0;
  int channels = 4;
  std::vector<uint8_t> pixels;  // rows bottom-up
  uint64_t version = 0;         // bumped when pixels change
};

class UiDrawList {
 public:
  void Clear() { quads_.clear(); }
  void Add(const ScreenQuad& q) { quads_.push_back(q); }
  void Add(ScreenQuad&& q) { quads_.push_back(std::move(q)); }
  const std::vector<ScreenQuad>& Quads() const { return quads_; }

  // Memory textures live for the process; the renderer uploads by id and version.
  static MemoryTexture& CreateMemoryTexture(int width, int height, int channels);
  static const MemoryTexture* FindMemoryTexture(uint32_t id);

 private:
  std::vector<ScreenQuad> quads_;
};

}  // namespace engine
