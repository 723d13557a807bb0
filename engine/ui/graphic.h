#pragma once
// Drawable interface elements. Every Graphic sits on an object with a LayoutRect
// (added at creation if missing) under a Canvas, draws into the frame's UiDrawList in
// hierarchy order and, with raycastTarget, catches touches over its rectangle.
#include <string>

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"
#include "engine/render/draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/final_component.h"
#include "engine/ui/layout_rect.h"

namespace engine {

// What a Graphic needs to emit quads: local rectangle space -> screen pixels.
class UiDrawContext {
 public:
  UiDrawContext(engine::Canvas& canvas, LayoutRect& rect, float groupAlpha, UiDrawList& out)
      : canvas_(canvas), rect_(rect), groupAlpha_(groupAlpha), out_(out) {}
  // With the canvas's projection already resolved (one per canvas for a whole pass).
  UiDrawContext(engine::Canvas& canvas, const CanvasProjection& projection, LayoutRect& rect, float groupAlpha,
                UiDrawList& out)
      : canvas_(canvas), projectionResolved_(true), projection_(projection), rect_(rect), groupAlpha_(groupAlpha),
        out_(out) {}
  engine::Canvas& Canvas() const { return canvas_; }
  LayoutRect& Rect() const { return rect_; }
  float GroupAlpha() const { return groupAlpha_; }
  // Screen pixels per local unit along x (for sizing glyph atlases).
  float PixelsPerUnit() const;
  // Adds a quad covering a local rectangle; colour alpha is multiplied by the group alpha.
  // Returns false (and adds nothing) when the canvas cannot be seen.
  bool AddQuad(const LayoutRectF& local, Vec2 uvMin, Vec2 uvMax, Color color, const TextureRef& texture,
               bool alphaOnly = false);

 private:
  // Local point -> screen through the element's (cached) world matrix.
  bool LocalToScreen(const Vec3& local, Vec3* screen) const;

  engine::Canvas& canvas_;
  mutable bool projectionResolved_ = false;
  mutable CanvasProjection projection_;
  LayoutRect& rect_;
  float groupAlpha_;
  UiDrawList& out_;
};

class Graphic : public Component {
 public:
  const engine::Color& Color() const { return color_; }
  void SetColor(const engine::Color& c) { color_ = c; }
  float Alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }
  // Whether the element catches touches (over its rectangle as seen on screen).
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool v) { raycastTarget_ = v; }

  LayoutRect* Rect() const { return FinalComponent<LayoutRect>(gameObject()); }
  engine::Canvas* Canvas() const;

  // Emits this element's quads. The caller skips elements whose final alpha is zero.
  virtual void Populate(UiDrawContext& ctx) = 0;

  void OnCreate() override;

 protected:
  engine::Color color_{1, 1, 1, 1};
  bool raycastTarget_ = true;
};

// A coloured rectangle, optionally showing a PNG picture from content ("images/hand.png").
class Image final : public Graphic {
 public:
  const std::string& Sprite() const { return sprite_; }
  // Empty path: a plain colour rectangle. A missing or unreadable file is logged once and
  // drawn as a plain rectangle.
  void SetSprite(std::string contentPath);
  // Fits the picture inside the rectangle keeping its width:height (centred).
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool v) { preserveAspect_ = v; }
  // Picture size in pixels (0, 0 when none or unreadable), read from its file once per application.
  Vec2 SpriteSize() const { return spriteSize_; }
  void Populate(UiDrawContext& ctx) override;

 private:
  std::string sprite_;
  Vec2 spriteSize_{0, 0};
  bool preserveAspect_ = false;
};

// Draws nothing but still catches touches over its rectangle (full-screen input areas,
// pop-up backgrounds).
class InvisibleGraphic final : public Graphic {
 public:
  void Populate(UiDrawContext&) override {}
};

// Reads the pixel size of a PNG (from its header). False with a reason for anything else.
bool ReadPngSize(const std::string& file, int* width, int* height, std::string* error);

}  // namespace engine
