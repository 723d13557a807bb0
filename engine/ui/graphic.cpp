/*
 * Turns interface elements into textured screen quads. An element's Populate receives a
 * UiDrawContext, reads its rectangle from it (which also syncs the layout) and calls AddQuad,
 * which projects four local corners and hands one quad to the draw list. Image::SetSprite resolves
 * and measures the picture beforehand, through a size cache kept in EngineState, so Populate does
 * no file access.
 */
#include "engine/ui/graphic.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/content_file.h"
#include "engine/core/engine_state.h"

namespace engine {

// The projection is fetched on first use and then kept, so one context must not outlive a change
// to its canvas or camera.
bool UiDrawContext::LocalToScreen(const Vec3& local, Vec3* screen) const {
  if (!projectionResolved_) {
    projection_ = canvas_.Projection();
    projectionResolved_ = true;
  }
  return projection_.ToScreen(Vec3(rect_.transform().LocalToWorldMatrix() * glm::vec4(local, 1.0f)), screen);
}

// Measures how far apart the local points (0,0) and (1,0) land: screen x of 100 and 102 gives 2.
// Falls back to 1, so the result is always positive.
float UiDrawContext::PixelsPerUnit() const {
  Vec3 a, b;
  if (!LocalToScreen(Vec3(0, 0, 0), &a)) return 1.0f;
  if (!LocalToScreen(Vec3(1, 0, 0), &b)) return 1.0f;
  float d = glm::length(Vec2(b) - Vec2(a));
  return d > 0 ? d : 1.0f;
}

bool UiDrawContext::AddQuad(const LayoutRectF& r, Vec2 uvMin, Vec2 uvMax, Color color, const TextureRef& texture,
                            bool alphaOnly) {
  const Vec3 local[4] = {{r.x, r.y, 0}, {r.x, r.y + r.height, 0}, {r.x + r.width, r.y + r.height, 0},
                         {r.x + r.width, r.y, 0}};
  ScreenQuad q;
  for (int i = 0; i < 4; ++i) {
    Vec3 s;
    // One corner that fails to project drops the whole quad before anything reaches the list.
    if (!LocalToScreen(local[i], &s)) return false;
    q.corners[i] = Vec2(s);
  }
  q.uvMin = uvMin;
  q.uvMax = uvMax;
  q.color = color;
  q.color.a *= groupAlpha_;
  q.texture = texture;
  q.alphaOnlyTexture = alphaOnly;
  out_.Add(std::move(q));
  return true;
}

Canvas* Graphic::Canvas() const {
  LayoutRect* r = Rect();
  return r ? r->GetCanvas() : nullptr;
}

void Graphic::OnCreate() {
  if (!GetComponent<LayoutRect>()) gameObject().AddComponent<LayoutRect>();
}

bool ReadPngSize(const std::string& file, int* width, int* height, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = "cannot be opened";
    return false;
  }
  unsigned char h[24];
  in.read(reinterpret_cast<char*>(h), sizeof h);
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The count is tested first because a short file leaves part of h uninitialised.
  if (in.gcount() != 24 || std::memcmp(h, sig, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) {
    *error = "is not a PNG file";
    return false;
  }
  // PNG stores integers big-endian: bytes 0, 0, 1, 0 give 256. Widening before the shift keeps the
  // top byte out of the sign bit.
  auto be32 = [](const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
  };
  uint32_t w = be32(h + 16), hh = be32(h + 20);
  // Sides from 1 to 32768 pass, so the int casts below cannot overflow and callers may divide by
  // either side.
  if (w == 0 || hh == 0 || w > 1u << 15 || hh > 1u << 15) {
    *error = "has an invalid size";
    return false;
  }
  *width = static_cast<int>(w);
  *height = static_cast<int>(hh);
  return true;
}

void Image::SetSprite(std::string contentPath) {
  sprite_ = std::move(contentPath);
  // Reset first, so a failed read leaves zero, which Populate takes as no picture.
  spriteSize_ = Vec2(0.0f);
  if (sprite_.empty()) return;
  // A picture's size is read once per application: every image of every copy of a template names
  // the same few pictures, and the renderer keeps the texture it first loaded for a file anyway.
  struct PictureSizes {
    std::unordered_map<std::string, Vec2> byFile;
  };
  auto& sizes = EngineState::Current().Get<PictureSizes>().byFile;
  const std::string file = ui_detail::ResolveContentFile(sprite_);
  if (auto it = sizes.find(file); it != sizes.end()) {
    spriteSize_ = it->second;
    return;
  }
  int w = 0, h = 0;
  std::string why;
  if (ReadPngSize(file, &w, &h, &why)) {
    spriteSize_ = Vec2(static_cast<float>(w), static_cast<float>(h));
    sizes.emplace(file, spriteSize_);
    return;
  }
  // Each missing picture is reported once per application.
  struct ReportedPictures {
    std::set<std::string> paths;
  };
  // insert reports true only for a path not yet in the set. Failures are not cached in sizes, so a
  // later SetSprite tries the file again.
  if (EngineState::Current().Get<ReportedPictures>().paths.insert(sprite_).second)
    log::Error("Image '{}': picture '{}' {}; drawn as a plain rectangle.", gameObject().Path(), sprite_, why);
}

void Image::Populate(UiDrawContext& ctx) {
  LayoutRectF r = ctx.Rect().Rect();
  TextureRef tex;
  bool hasPicture = !sprite_.empty() && spriteSize_.x > 0;
  if (hasPicture) tex.path = sprite_;
  if (hasPicture && preserveAspect_ && r.width > 0 && r.height > 0) {
    float aspect = spriteSize_.x / spriteSize_.y;
    // Rectangle wider than the picture: 200x100 with a 50x100 picture has aspect 0.5, so the width
    // becomes 50 and x moves by 75.
    if (r.width / r.height > aspect) {
      float w = r.height * aspect;
      r.x += (r.width - w) * 0.5f;
      r.width = w;
    } else {
      // Otherwise the width limits: 100x200 with a 100x50 picture gives height 50 and y moves by
      // 75.
      float h = r.width / aspect;
      r.y += (r.height - h) * 0.5f;
      r.height = h;
    }
  }
  ctx.AddQuad(r, Vec2(0, 0), Vec2(1, 1), color_, tex);
}

}  // namespace engine
