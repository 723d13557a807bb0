#pragma once
// Canvas: the root of an interface tree and how it reaches the screen.
//
// Layout units. A root canvas lays out in units of a reference resolution
// (1080x1920, a portrait phone) scaled to the screen with the usual "scale with screen
// size" rule: scale = 2^lerp(log2(W/1080), log2(H/1920), matchWidthOrHeight), default
// match 0.5 (width and height weigh equally). The canvas rectangle is then
// (W/scale) x (H/scale) units, so a 540x960 window shows the 1080x1920 layout at half
// size, and other aspect ratios widen or heighten the canvas a little.
//
// Render modes:
//  - ScreenSpaceOverlay: world space of the tree is screen pixels (origin bottom-left);
//    drawn on top of every other canvas.
//  - ScreenSpaceCamera: the canvas stands planeDistance in front of worldCamera, facing
//    it and filling its view, so interface points have world positions that the camera
//    converts to and from the screen. Without a camera it behaves as an overlay.
//  - WorldSpace: the canvas is placed by its Transform and LayoutRect like any object;
//    it is seen through worldCamera (or, if none is set, the camera tagged "MainCamera").
// Nested canvases follow their root canvas; one with overrideSorting draws as its own
// batch with its own sortOrder. Draw order: camera and world canvases, then overlays;
// within each, ascending sortOrder, then the order canvases were enabled; inside a
// canvas, hierarchy (sibling) order.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace engine {

class Camera;
class LayoutRect;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// How world points of a canvas tree reach the screen, resolved once for the many corners
// an element draws (finding the mode walks up to the root canvas).
class CanvasProjection {
 public:
  CanvasProjection() = default;
  CanvasProjection(bool overlay, const Camera* camera) : overlay_(overlay), camera_(camera) {}
  // Screen pixels (x, y) and depth in front of the camera (z; 0 for overlays); false when
  // no camera can see the canvas.
  bool ToScreen(const Vec3& world, Vec3* screen) const {
    if (overlay_) {
      *screen = Vec3(world.x, world.y, 0.0f);
      return true;
    }
    return camera_ && CameraToScreen(world, screen);
  }

 private:
  bool CameraToScreen(const Vec3& world, Vec3* screen) const;
  bool overlay_ = true;
  const Camera* camera_ = nullptr;
};

class Canvas final : public Component {
 public:
  static constexpr Vec2 kReferenceResolution{1080.0f, 1920.0f};

  engine::RenderMode RenderMode() const { return renderMode_; }
  void SetRenderMode(engine::RenderMode mode) { renderMode_ = mode; }
  // The camera of ScreenSpaceCamera and WorldSpace canvases.
  Camera* WorldCamera() const;
  void SetWorldCamera(Camera* camera);
  float PlaneDistance() const { return planeDistance_; }
  void SetPlaneDistance(float d) { planeDistance_ = d; }
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  bool OverrideSorting() const { return overrideSorting_; }
  void SetOverrideSorting(bool v) { overrideSorting_ = v; }
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m) { match_ = Clamp01(m); }

  // Screen pixels per canvas unit of this canvas's root (1 for world-space canvases).
  float ScaleFactor() const;
  bool IsRootCanvas() const;
  Canvas* RootCanvas();
  // The mode actually used: a nested canvas uses its root's; camera mode without a camera is an overlay.
  engine::RenderMode EffectiveMode();
  // World point of this tree -> screen pixels (x, y) and depth in front of the camera (z;
  // 0 for overlays). nullopt-like: returns false when no camera can see the canvas.
  bool WorldToScreen(const Vec3& world, Vec3* screen) { return Projection().ToScreen(world, screen); }
  CanvasProjection Projection();
  // Screen pixels -> world point on the canvas plane; false when it cannot be seen.
  bool ScreenToWorld(Vec2 screen, Vec3* world);
  LayoutRect* Rect() const;

  // Enabled canvases in the order they were enabled (for the draw and pointer passes).
  static const std::vector<Canvas*>& All();
  uint64_t EnableSeq() const { return enableSeq_; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class LayoutRect;
  // A root screen-space canvas places its own Transform and rectangle.
  void PlaceRoot(LayoutRect& rect);
  Camera* CameraForView();

  engine::RenderMode renderMode_ = engine::RenderMode::ScreenSpaceOverlay;
  Ref<Component> worldCamera_;  // a Camera
  float planeDistance_ = 100.0f;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  float match_ = 0.5f;
  uint64_t enableSeq_ = 0;
};

}  // namespace engine
