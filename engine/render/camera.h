#pragma once
// Camera: a view of the world onto the screen.
//
// Conventions. The world is left-handed with y up; a camera looks along its Transform's
// +z with +y up. Screen points are pixels with the origin at the bottom-left of the
// screen (Screen::Width() x Screen::Height()); their z is the depth in front of the
// camera in world units, measured along its forward axis. Viewport points are the same
// in 0..1 units of the screen. OpenGL's eye space is right-handed and looks along -z, so
// the view matrix mirrors z; the projection matrices are OpenGL's (clip z in -1..1).
// The camera's scale is ignored.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
 public:
  // Perspective (the default) or orthographic.
  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool v) { orthographic_ = v; }
  // Vertical field of view in degrees (perspective), clamped to 0.01..179.
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  // Half the view's height in world units (orthographic); at least 1e-4.
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float size);
  // Clip planes in world units in front of the camera; near > 0 and far > near are kept.
  float NearClipPlane() const { return near_; }
  float FarClipPlane() const { return far_; }
  void SetNearClipPlane(float d);
  void SetFarClipPlane(float d);
  // Cameras draw in ascending depth; the lowest one clears the screen with its colour.
  float Depth() const { return depth_; }
  void SetDepth(float d) { depth_ = d; }
  const Color& BackgroundColor() const { return background_; }
  void SetBackgroundColor(const Color& c) { background_ = c; }

  // Screen width / height (the camera covers the whole screen).
  static float Aspect();
  static int PixelWidth();
  static int PixelHeight();

  // OpenGL matrices: world -> eye (z mirrored) and eye -> clip for the current screen.
  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix() const;
  Mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }

  // World -> (pixels x, y, depth in front). A point behind the camera still gets a depth
  // (negative) and the mirrored x, y of a perspective projection; depth 0 gives the centre.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;
  // (pixels x, y, depth) -> the world point at that depth in front of the camera.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 ScreenToViewportPoint(const Vec3& screen) const;
  Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
  // The ray from the near plane through a pixel (z ignored), pointing away from the camera.
  Ray ScreenPointToRay(const Vec3& screen) const;
  Ray ViewportPointToRay(const Vec3& viewport) const;

  // The first enabled camera on an active object tagged "MainCamera" or "MAINCamera".
  static Camera* Main();
  // The first enabled camera on an active object carrying `tag`; nullptr if none.
  static Camera* FindByTag(const std::string& tag);
  // Enabled cameras on active objects, sorted by depth (stable: ties keep enable order).
  static std::vector<Camera*> AllCameras();

  void OnEnable() override;
  void OnDisable() override;

 private:
  // World -> camera space (left-handed: +z forward).
  Vec3 ToCameraSpace(const Vec3& world) const;
  Vec3 FromCameraSpace(const Vec3& local) const;

  bool orthographic_ = false;
  float fieldOfView_ = 60.0f;
  float orthographicSize_ = 5.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  float depth_ = 0.0f;
  Color background_{0.19f, 0.30f, 0.47f, 1.0f};
};

}  // namespace engine
