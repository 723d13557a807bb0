#pragma once
// LayoutRect: the rectangle of an interface element inside its parent's rectangle.
// It lives beside the object's Transform; the children of a LayoutRect are its
// Transform's children and their sibling order is the draw order (later = on top).
//
// Placement follows the familiar anchor rule: the anchors (fractions of the parent
// rectangle) give a reference area; the rectangle's size is that area plus sizeDelta;
// anchoredPosition is the pivot's offset from the anchor reference point
// lerp(anchorMin, anchorMax, pivot). Units are canvas units (the 1080x1920 reference
// layout, see Canvas). The Transform's local position is derived from anchoredPosition
// and kept in step both ways: code that moves the Transform (world position included)
// moves anchoredPosition, and a parent that changes size keeps anchoredPosition.
#include <array>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Canvas;

struct LayoutRectF {
  float x = 0, y = 0, width = 0, height = 0;  // local units: position of the bottom-left corner, size
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 Size() const { return {width, height}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

// Whether p lies inside (or on the edge of) a convex quad given in either winding.
bool PointInQuad(const std::array<Vec2, 4>& quad, Vec2 p);

class LayoutRect final : public Component {
 public:
  Vec2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vec2 v);
  Vec2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vec2 v);
  Vec2 Pivot() const { return pivot_; }
  // Moves the rectangle around its anchored position (the pivot stays put).
  void SetPivot(Vec2 v);
  Vec2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 v);
  // Pivot offset from the anchor reference point, canvas units.
  Vec2 AnchoredPosition();
  void SetAnchoredPosition(Vec2 v);  // keeps the depth
  // x, y as above; z is the local depth (the Transform's local z).
  Vec3 AnchoredPosition3D();
  void SetAnchoredPosition3D(Vec3 v);
  // Edges relative to the anchors' corners (lower-left and upper-right).
  Vec2 OffsetMin();
  Vec2 OffsetMax();
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);
  // Sets sizeDelta so that the rectangle has this size under the current anchors.
  void SetSize(Vec2 size);
  // Anchors and pivot in one call, keeping anchoredPosition and sizeDelta.
  void SetAnchors(Vec2 min, Vec2 max, Vec2 pivot);

  // The rectangle in this object's local space (the pivot is the origin).
  LayoutRectF Rect();
  // World corners: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> GetWorldCorners();
  // The same corners in screen pixels (origin bottom-left) through the canvas's camera;
  // all zero when the element is under no canvas that can be seen.
  std::array<Vec2, 4> GetScreenCorners();
  // Whether a screen point (pixels) lies inside the rectangle as seen on screen.
  bool ContainsScreenPoint(Vec2 screen);

  // The nearest enabled Canvas on this object or its parents (nullptr when none).
  Canvas* GetCanvas() const;
  // The parent's LayoutRect (nullptr for a root or a parent that is no interface element).
  LayoutRect* ParentRect() const;

  // Brings the Transform in step with the layout (parents first). Every read above does this.
  void Sync();

 private:
  friend class Canvas;
  Vec2 AnchorReference(LayoutRect* parent);
  Vec2 AnchorReference(const LayoutRect& parent, Vec2 parentSize) const;
  Vec2 SizeNoSync() const;
  Vec2 SizeUnder(Vec2 parentSize) const;
  LayoutRectF RectOfSize(Vec2 size) const;
  LayoutRectF RectNoSync() const;
  void Apply();
  // Syncs this and its parents, parents first; returns this rectangle's size.
  Vec2 SyncChain();
  void SyncSelf(LayoutRect* parent, Vec2 parentSize);

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100.0f, 100.0f};
  Vec3 anchored_{0, 0, 0};
  Vec3 lastLocal_{0, 0, 0};
  bool hasLast_ = false;
};

}  // namespace engine
