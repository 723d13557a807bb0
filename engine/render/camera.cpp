/*
 * Converts points between world, viewport and screen space and builds the matrices for drawing.
 * Point conversions pass through camera space, where z is the distance ahead, and the screen
 * versions only add scaling by the pixel size on top of the viewport ones. Enabled cameras
 * register themselves in a list held by the current EngineState, and the lookups search that list
 * in enable order.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/screen.h"
#include "engine/core/engine_state.h"

namespace engine {
namespace {
struct Cameras {
  std::vector<Camera*> all;
};
std::vector<Camera*>& Registry() { return EngineState::Current().Get<Cameras>().all; }
}  // namespace

// The limits keep the half-angle's tangent finite and above zero, which the viewport conversions
// divide by.
void Camera::SetFieldOfView(float degrees) { fieldOfView_ = Clamp(degrees, 0.01f, 179.0f); }
void Camera::SetOrthographicSize(float size) { orthographicSize_ = std::max(size, 1e-4f); }
// Raising near past far pushes far along: near 5 with far 3 gives far 5.001. SetFarClipPlane
// leaves near alone and clamps far instead, so far 0.1 with near 0.3 becomes 0.301.
void Camera::SetNearClipPlane(float d) {
  near_ = std::max(d, 1e-4f);
  if (far_ <= near_) far_ = near_ + 1e-3f;
}
void Camera::SetFarClipPlane(float d) { far_ = std::max(d, near_ + 1e-3f); }

float Camera::Aspect() { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }
// At least 1, so Aspect and the screen conversions do not divide by zero while the screen has no
// size.
int Camera::PixelWidth() { return std::max(1, Screen::Width()); }
int Camera::PixelHeight() { return std::max(1, Screen::Height()); }

Vec3 Camera::ToCameraSpace(const Vec3& world) const {
  const Transform& t = transform();
  return glm::inverse(t.Rotation()) * (world - t.Position());
}
Vec3 Camera::FromCameraSpace(const Vec3& local) const {
  const Transform& t = transform();
  return t.Position() + t.Rotation() * local;
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  // Built from position and rotation only, leaving out scale to match ToCameraSpace.
  Mat4 camToWorld = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  // Mirror z: our cameras look along +z, OpenGL's eye looks along -z.
  return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(camToWorld);
}

Mat4 Camera::ProjectionMatrix() const {
  float aspect = Aspect();
  if (orthographic_) {
    // Size 5 at aspect 2 shows x from -10 to 10 and y from -5 to 5.
    float h = orthographicSize_, w = h * aspect;
    return glm::ortho(-w, w, -h, h, near_, far_);
  }
  return glm::perspective(fieldOfView_ * Deg2Rad, aspect, near_, far_);
}

// With a 90 degree field of view halfH is 1, and at aspect 2 halfW is 2. The camera-space point
// (4, 2, 4) divides to (1, 0.5), which gives the viewport point (0.75, 0.75, 4).
Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  Vec3 c = ToCameraSpace(world);
  float halfH = orthographic_ ? orthographicSize_ : std::tan(fieldOfView_ * 0.5f * Deg2Rad);
  float halfW = halfH * Aspect();
  float x = c.x, y = c.y;
  if (!orthographic_) {
    // In the camera's own plane the perspective divide has no usable result, so the centre is
    // returned.
    if (std::abs(c.z) < 1e-12f) return Vec3(0.5f, 0.5f, c.z);
    x /= c.z;
    y /= c.z;
  }
  return Vec3(0.5f + 0.5f * x / halfW, 0.5f + 0.5f * y / halfH, c.z);
}

// Reverses WorldToViewportPoint: (0.75, 0.75, 4) with the same camera gives (1, 0.5), multiplied
// by depth 4 to (4, 2, 4). At depth 0 a perspective camera maps every viewport point to its own
// position.
Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
  float halfH = orthographic_ ? orthographicSize_ : std::tan(fieldOfView_ * 0.5f * Deg2Rad);
  float halfW = halfH * Aspect();
  float x = (viewport.x - 0.5f) * 2.0f * halfW;
  float y = (viewport.y - 0.5f) * 2.0f * halfH;
  if (!orthographic_) {
    x *= viewport.z;
    y *= viewport.z;
  }
  return FromCameraSpace(Vec3(x, y, viewport.z));
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
  return Vec3(s.x / static_cast<float>(PixelWidth()), s.y / static_cast<float>(PixelHeight()), s.z);
}
Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
  return Vec3(v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z);
}
Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}
Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// Takes the direction from two points one unit of depth apart, which serves both projections:
// perspective rays spread out from the camera, orthographic ones run parallel.
Ray Camera::ViewportPointToRay(const Vec3& viewport) const {
  Vec3 a = ViewportToWorldPoint(Vec3(viewport.x, viewport.y, near_));
  Vec3 b = ViewportToWorldPoint(Vec3(viewport.x, viewport.y, near_ + 1.0f));
  return Ray{a, glm::normalize(b - a)};
}
Ray Camera::ScreenPointToRay(const Vec3& screen) const { return ViewportPointToRay(ScreenToViewportPoint(screen)); }

void Camera::OnEnable() { Registry().push_back(this); }
void Camera::OnDisable() { std::erase(Registry(), this); }

// Returns a new vector, so a caller may enable or disable cameras while walking it without
// disturbing the registry.
std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> out;
  for (Camera* c : Registry())
    if (c->IsActiveAndEnabled()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth_ < b->depth_; });
  return out;
}

Camera* Camera::FindByTag(const std::string& tag) {
  for (Camera* c : Registry())
    if (c->IsActiveAndEnabled() && c->gameObject().CompareTag(tag)) return c;
  return nullptr;
}

// Both tags count equally; among matches the earliest enabled camera wins, whatever its depth.
Camera* Camera::Main() {
  for (Camera* c : Registry())
    if (c->IsActiveAndEnabled() && (c->gameObject().CompareTag("MainCamera") || c->gameObject().CompareTag("MAINCamera")))
      return c;
  return nullptr;
}

}  // namespace engine
