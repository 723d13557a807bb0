/*
 * Keeps the list of enabled canvases, sizes and places root canvases for the screen, and converts
 * points between screen and world. Most questions are first passed to the topmost enabled canvas
 * above, whose mode, camera and match value decide for the whole tree. EffectiveMode then turns
 * camera mode without a camera into an overlay, and the placement and conversion code branches on
 * that result. The list and its counter live in the current EngineState.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/screen.h"
#include "engine/ui/final_component.h"
#include "engine/ui/layout_rect.h"

#include "engine/render/camera.h"
#include "engine/core/engine_state.h"

namespace engine {
namespace {
struct Canvases {
  std::vector<Canvas*> all;
  uint64_t enableSeq = 0;  // order in which canvases were enabled
};
Canvases& State() { return EngineState::Current().Get<Canvases>(); }
std::vector<Canvas*>& Registry() { return State().all; }
}  // namespace

// This is the live list, so enabling or disabling a canvas while iterating over it invalidates the
// iteration.
const std::vector<Canvas*>& Canvas::All() { return Registry(); }

void Canvas::OnCreate() {
  if (!GetComponent<LayoutRect>()) gameObject().AddComponent<LayoutRect>();
}

void Canvas::OnEnable() {
  // The counter is raised first, so 0 means never enabled. Enabling again takes a new, higher
  // number and a place at the end, which keeps the list sorted by enableSeq_.
  enableSeq_ = ++State().enableSeq;
  Registry().push_back(this);
}

void Canvas::OnDisable() { std::erase(Registry(), this); }

LayoutRect* Canvas::Rect() const { return FinalComponent<LayoutRect>(gameObject()); }

Camera* Canvas::WorldCamera() const { return dynamic_cast<Camera*>(worldCamera_.Get()); }
void Canvas::SetWorldCamera(Camera* camera) { worldCamera_ = static_cast<Component*>(camera); }

bool Canvas::IsRootCanvas() const {
  // Disabled canvases above are skipped, so a nested canvas becomes a root once those above it are
  // disabled.
  for (Transform* t = transform().Parent(); t; t = t->Parent())
    if (auto* c = FinalComponent<Canvas>(t->gameObject()); c && c->Enabled()) return false;
  return true;
}

Canvas* Canvas::RootCanvas() {
  // The walk doesn't stop at the first match, so the topmost enabled canvas wins. For A > B > C, C
  // gets A, or B while A is disabled.
  Canvas* root = this;
  for (Transform* t = transform().Parent(); t; t = t->Parent())
    if (auto* c = FinalComponent<Canvas>(t->gameObject()); c && c->Enabled()) root = c;
  return root;
}

Camera* Canvas::CameraForView() {
  Canvas* root = RootCanvas();
  // No fallback to the main camera here: null is what makes EffectiveMode treat this canvas as an
  // overlay.
  if (root->renderMode_ == engine::RenderMode::ScreenSpaceCamera) return root->WorldCamera();
  if (root->renderMode_ == engine::RenderMode::WorldSpace) {
    if (Camera* c = root->WorldCamera()) return c;
    return Camera::Main();
  }
  return nullptr;
}

engine::RenderMode Canvas::EffectiveMode() {
  Canvas* root = RootCanvas();
  if (root->renderMode_ == engine::RenderMode::ScreenSpaceCamera && !root->WorldCamera()) return engine::RenderMode::ScreenSpaceOverlay;
  return root->renderMode_;
}

float Canvas::ScaleFactor() const {
  const Canvas* root = const_cast<Canvas*>(this)->RootCanvas();
  if (root->renderMode_ == engine::RenderMode::WorldSpace) return 1.0f;
  // At least one pixel keeps the logarithms finite when the screen reports zero size.
  float w = static_cast<float>(std::max(1, Screen::Width()));
  float h = static_cast<float>(std::max(1, Screen::Height()));
  float lw = std::log2(w / kReferenceResolution.x);
  float lh = std::log2(h / kReferenceResolution.y);
  // Blending logarithms averages the ratios evenly: 1080x960 gives 0 and -1, so match 0.5 yields
  // 2^-0.5, about 0.71. For 540x960 both are -1 and the scale is 0.5.
  return std::exp2(lw + (lh - lw) * root->match_);
}

// Has to be called on a root canvas, since it mixes the root's scale and mode with this canvas's
// own camera and plane distance.
void Canvas::PlaceRoot(LayoutRect& rect) {
  float s = ScaleFactor();
  float w = static_cast<float>(Screen::Width());
  float h = static_cast<float>(Screen::Height());
  rect.anchorMin_ = rect.anchorMax_ = Vec2(0.0f);
  rect.pivot_ = Vec2(0.5f);
  rect.sizeDelta_ = Vec2(w / s, h / s);
  Transform& t = transform();
  Vec3 pos(w * 0.5f, h * 0.5f, 0.0f);
  Quat rot = QuatIdentity;
  Vec3 scale(s);
  // The effective mode is tested rather than renderMode_, which guarantees a camera for a root
  // canvas.
  if (EffectiveMode() == engine::RenderMode::ScreenSpaceCamera) {
    Camera* cam = WorldCamera();
    float d = planeDistance_;
    Vec3 left = cam->ScreenToWorldPoint(Vec3(0.0f, h * 0.5f, d));
    Vec3 right = cam->ScreenToWorldPoint(Vec3(w, h * 0.5f, d));
    pos = cam->ScreenToWorldPoint(Vec3(w * 0.5f, h * 0.5f, d));
    rot = cam->transform().Rotation();
    // World width of the view at the plane, per pixel, times pixels per unit. If 540 pixels span
    // 5.4 world units and s is 0.5, the scale is 0.005, and the 1080 units of layout fill 5.4
    // again.
    scale = Vec3(glm::length(right - left) / std::max(1.0f, w) * s);
  }
  // Written only when different, so the Transform's change flag stays quiet on a still screen.
  if (t.Position() != pos) t.SetPosition(pos);
  if (t.Rotation() != rot) t.SetRotation(rot);
  if (t.LocalScale() != scale) t.SetLocalScale(scale);
}

// The result is a snapshot holding a raw camera pointer; take a new one after the mode, camera or
// hierarchy changes.
CanvasProjection Canvas::Projection() {
  if (EffectiveMode() == engine::RenderMode::ScreenSpaceOverlay) return CanvasProjection(true, nullptr);
  return CanvasProjection(false, CameraForView());
}

// ToScreen checks camera_ for null before calling this.
bool CanvasProjection::CameraToScreen(const Vec3& world, Vec3* screen) const {
  *screen = camera_->WorldToScreenPoint(world);
  return true;
}

bool Canvas::ScreenToWorld(Vec2 screen, Vec3* world) {
  engine::RenderMode mode = EffectiveMode();
  if (mode == engine::RenderMode::ScreenSpaceOverlay) {
    *world = Vec3(screen.x, screen.y, 0.0f);
    return true;
  }
  if (Camera* cam = CameraForView()) {
    // Intersect the view ray through the pixel with the canvas plane.
    Canvas* root = RootCanvas();
    Vec3 n = root->transform().Forward();
    Vec3 o = root->transform().Position();
    // Two depths on the same pixel give the ray without needing the camera's position or
    // projection type.
    Vec3 a = cam->ScreenToWorldPoint(Vec3(screen, 1.0f));
    Vec3 b = cam->ScreenToWorldPoint(Vec3(screen, 2.0f));
    Vec3 dir = b - a;
    float denom = glm::dot(n, dir);
    // A ray parallel to the plane has no single crossing point. *world is left unwritten, so
    // callers must check the result.
    if (std::abs(denom) < 1e-8f) return false;
    // t counts steps of one depth unit starting from depth 1, so a plane facing the camera at
    // distance 100 gives t = 99.
    float t = glm::dot(n, o - a) / denom;
    *world = a + dir * t;
    return true;
  }
  return false;
}

}  // namespace engine
