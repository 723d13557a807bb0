/*
 * Computes interface rectangles from anchors, pivot and size, and keeps each Transform's local
 * position matched to the anchored position. Reads first run SyncChain, which walks from the
 * outermost parent down, passing sizes along. Setters call Sync, change a field, then call Apply
 * to write the new position. lastLocal_ remembers the position last seen or written, which is how
 * a move made through the Transform is noticed. Screen tests project the synced world corners
 * through the canvas.
 */
#include "engine/ui/layout_rect.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/final_component.h"

namespace engine {

LayoutRect* LayoutRect::ParentRect() const {
  Transform* p = transform().Parent();
  return p ? FinalComponent<LayoutRect>(p->gameObject()) : nullptr;
}

Canvas* LayoutRect::GetCanvas() const {
  // The search starts at this object itself and passes over disabled canvases.
  for (Transform* t = &transform(); t; t = t->Parent())
    if (auto* c = FinalComponent<Canvas>(t->gameObject()); c && c->Enabled()) return c;
  return nullptr;
}

Vec2 LayoutRect::AnchorReference(LayoutRect* parent) {
  return parent ? AnchorReference(*parent, parent->SizeNoSync()) : Vec2(0.0f);
}

// The anchor point in the parent's local space. A 200x100 parent with a centred pivot has Min
// (-100, -50), so anchors both at (0, 1) give (-100, 50).
Vec2 LayoutRect::AnchorReference(const LayoutRect& parent, Vec2 parentSize) const {
  const LayoutRectF pr = parent.RectOfSize(parentSize);
  Vec2 a = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return pr.Min() + pr.Size() * a;
}

void LayoutRect::Sync() { SyncChain(); }

Vec2 LayoutRect::SyncChain() {
  // Parents first. The chain is found once and sizes are carried down it, so an element deep in
  // a tree costs one step per level (each parent lookup is a component search).
  constexpr int kMaxInline = 32;
  LayoutRect* chain[kMaxInline];
  int depth = 0;
  LayoutRect* r = this;
  for (; r && depth < kMaxInline; r = r->ParentRect()) chain[depth++] = r;
  Vec2 parentSize(0.0f);
  // r is now the first ancestor that did not fit. Its own call syncs everything above it and
  // returns its size.
  if (r) parentSize = r->SyncChain();  // deeper than the inline chain: the rest first
  for (int i = depth - 1; i >= 0; --i) {
    // The outermost entry's parent is r: null at a root, or the ancestor just synced by the
    // recursion.
    LayoutRect* parent = i + 1 < depth ? chain[i + 1] : r;
    chain[i]->SyncSelf(parent, parentSize);
    parentSize = chain[i]->SizeUnder(parentSize);
  }
  return parentSize;
}

void LayoutRect::SyncSelf(LayoutRect* parent, Vec2 parentSize) {
  // An enabled root canvas outside world space is placed by PlaceRoot, so its anchored position is
  // copied from the result instead of driving it.
  if (auto* c = FinalComponent<Canvas>(gameObject()); c && c->Enabled() && c->IsRootCanvas() &&
                                                    c->RenderMode() != RenderMode::WorldSpace) {
    c->PlaceRoot(*this);
    anchored_ = transform().LocalPosition();
    lastLocal_ = anchored_;
    hasLast_ = true;
    return;
  }
  Vec3 local = transform().LocalPosition();
  Vec2 ref = parent ? AnchorReference(*parent, parentSize) : Vec2(0.0f);
  // With ref.x 10 and anchored x 5 the last position was 15. If other code moved the Transform to
  // 40, anchored x becomes 30. If only the parent changed, local still equals lastLocal_ and
  // anchored_ is kept.
  if (!hasLast_ || local != lastLocal_) {
    // Placed through the Transform (or first use): that placement defines anchoredPosition.
    anchored_ = Vec3(Vec2(local) - ref, local.z);
    hasLast_ = true;
  }
  Vec3 want(ref + Vec2(anchored_), anchored_.z);
  if (want != local) transform().SetLocalPosition(want);
  lastLocal_ = want;
}

// Overwrites the local position from anchored_. Callers must Sync before changing fields, or a
// move made through the Transform would be lost here.
void LayoutRect::Apply() {
  LayoutRect* parent = ParentRect();
  Vec2 ref = AnchorReference(parent);
  Vec3 want(ref + Vec2(anchored_), anchored_.z);
  if (want != transform().LocalPosition()) transform().SetLocalPosition(want);
  lastLocal_ = want;
  hasLast_ = true;
}

void LayoutRect::SetAnchorMin(Vec2 v) {
  // Must precede the assignment: a pending Transform move has to be converted with the old
  // anchors. The other setters follow the same order.
  Sync();
  anchorMin_ = v;
  Apply();
}
void LayoutRect::SetAnchorMax(Vec2 v) {
  Sync();
  anchorMax_ = v;
  Apply();
}
void LayoutRect::SetPivot(Vec2 v) {
  Sync();
  pivot_ = v;
  Apply();
}
void LayoutRect::SetAnchors(Vec2 min, Vec2 max, Vec2 pivot) {
  Sync();
  anchorMin_ = min;
  anchorMax_ = max;
  pivot_ = pivot;
  Apply();
}
void LayoutRect::SetSizeDelta(Vec2 v) {
  Sync();
  sizeDelta_ = v;
  Apply();
}

Vec2 LayoutRect::AnchoredPosition() {
  Sync();
  return Vec2(anchored_);
}
void LayoutRect::SetAnchoredPosition(Vec2 v) {
  Sync();
  anchored_.x = v.x;
  anchored_.y = v.y;
  Apply();
}
Vec3 LayoutRect::AnchoredPosition3D() {
  Sync();
  return anchored_;
}
void LayoutRect::SetAnchoredPosition3D(Vec3 v) {
  Sync();
  anchored_ = v;
  Apply();
}

// offsetMin = lower-left corner relative to the lower-left anchor, likewise offsetMax.
Vec2 LayoutRect::OffsetMin() {
  Sync();
  return Vec2(anchored_) - sizeDelta_ * pivot_;
}
Vec2 LayoutRect::OffsetMax() {
  Sync();
  return Vec2(anchored_) + sizeDelta_ * (Vec2(1.0f) - pivot_);
}
void LayoutRect::SetOffsetMin(Vec2 v) {
  // OffsetMin also syncs. Moving the lower-left corner must leave the upper-right one alone: width
  // 100, pivot 0.5, anchored 0, offset from -50 to -30 gives width 80 and anchored 10, so the
  // right edge stays at 50.
  Vec2 offset = v - OffsetMin();
  sizeDelta_ -= offset;
  anchored_ += Vec3(offset * (Vec2(1.0f) - pivot_), 0.0f);
  Apply();
}
void LayoutRect::SetOffsetMax(Vec2 v) {
  Vec2 offset = v - OffsetMax();
  sizeDelta_ += offset;
  // The mirror case: the pivot moves by its own share of the growth, which keeps the lower-left
  // corner fixed.
  anchored_ += Vec3(offset * pivot_, 0.0f);
  Apply();
}

void LayoutRect::SetSize(Vec2 size) {
  Sync();
  LayoutRect* parent = ParentRect();
  Vec2 parentSize = parent ? parent->Rect().Size() : Vec2(0.0f);
  // Takes off the part the anchors already supply: in a parent 200 wide with anchors 0 to 1, a
  // width of 150 needs a sizeDelta of -50.
  sizeDelta_ = size - parentSize * (anchorMax_ - anchorMin_);
  Apply();
}

// Recurses through the parents without touching a Transform, so it sees sizes but applies no
// pending moves.
Vec2 LayoutRect::SizeNoSync() const {
  LayoutRect* parent = ParentRect();
  return SizeUnder(parent ? parent->SizeNoSync() : Vec2(0.0f));
}

Vec2 LayoutRect::SizeUnder(Vec2 parentSize) const { return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_; }

LayoutRectF LayoutRect::RectOfSize(Vec2 size) const {
  return LayoutRectF{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

LayoutRectF LayoutRect::RectNoSync() const { return RectOfSize(SizeNoSync()); }

LayoutRectF LayoutRect::Rect() { return RectOfSize(SyncChain()); }

std::array<Vec3, 4> LayoutRect::GetWorldCorners() {
  // Rect must run before the points are transformed, since it brings the Transforms up to date.
  LayoutRectF r = Rect();
  const Transform& t = transform();
  return {t.TransformPoint(Vec3(r.x, r.y, 0)), t.TransformPoint(Vec3(r.x, r.y + r.height, 0)),
          t.TransformPoint(Vec3(r.x + r.width, r.y + r.height, 0)), t.TransformPoint(Vec3(r.x + r.width, r.y, 0))};
}

std::array<Vec2, 4> LayoutRect::GetScreenCorners() {
  std::array<Vec2, 4> out{};
  Canvas* canvas = GetCanvas();
  if (!canvas) return out;
  auto world = GetWorldCorners();
  const CanvasProjection projection = canvas->Projection();
  for (int i = 0; i < 4; ++i) {
    Vec3 s;
    // A partly projected quad would be misleading, so one failure zeroes all corners, and
    // PointInQuad then rejects every point.
    if (!projection.ToScreen(world[i], &s)) return std::array<Vec2, 4>{};
    out[i] = Vec2(s);
  }
  return out;
}

namespace {
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

bool PointInQuad(const std::array<Vec2, 4>& q, Vec2 p) {
  // Convex quad, either winding: p must be on the same side of all four edges (edges included).
  bool hasPos = false, hasNeg = false;
  for (int i = 0; i < 4; ++i) {
    float c = Cross(q[(i + 1) % 4] - q[i], p - q[i]);
    if (c > 0) hasPos = true;
    if (c < 0) hasNeg = true;
  }
  // The cross product of the diagonals is twice the signed area. Without this test a quad
  // collapsed to one point would yield only zero crosses and contain everything.
  float area = Cross(q[2] - q[0], q[3] - q[1]);
  return area != 0.0f && !(hasPos && hasNeg);
}

bool LayoutRect::ContainsScreenPoint(Vec2 screen) { return PointInQuad(GetScreenCorners(), screen); }

}  // namespace engine
