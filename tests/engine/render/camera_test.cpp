#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/render/screen.h"

namespace engine {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

Camera& MakeCamera(Vec3 pos, Quat rot, bool ortho) {
  SceneObject* o = SceneObject::Create("Camera");
  o->transform().SetPositionAndRotation(pos, rot);
  Camera& c = o->AddComponent<Camera>();
  c.SetOrthographic(ortho);
  c.SetFieldOfView(60);
  c.SetOrthographicSize(5);
  return c;
}

TEST(CameraTest, KnownScreenPoints) {
  Application app;
  Screen::SetSize(1080, 1920);
  Camera& persp = MakeCamera(Vec3(0, 0, -10), QuatIdentity, false);
  // Straight ahead lands in the centre; depth is the distance along the view axis.
  ExpectNear(persp.WorldToScreenPoint(Vec3(0, 0, 0)), Vec3(540, 960, 10), 1e-3f, "centre");
  // tan(30 deg) * 10 up at depth 10 is the top edge; +x is to the right.
  ExpectNear(persp.WorldToScreenPoint(Vec3(0, 10 * std::tan(30 * Deg2Rad), 0)), Vec3(540, 1920, 10), 1e-2f, "top");
  EXPECT_GT(persp.WorldToScreenPoint(Vec3(1, 0, 0)).x, 540.0f);
  // Behind the camera: negative depth.
  EXPECT_LT(persp.WorldToScreenPoint(Vec3(0, 0, -20)).z, 0.0f);

  Camera& ortho = MakeCamera(Vec3(0, 0, -10), QuatIdentity, true);
  // Orthographic size 5 is half the height; half the width is 5 * 1080/1920.
  ExpectNear(ortho.WorldToScreenPoint(Vec3(5 * 1080.0f / 1920.0f, -5, 3)), Vec3(1080, 0, 13), 1e-2f, "corner");
}

TEST(CameraTest, WorldScreenRoundTrips) {
  Application app;
  struct Case {
    const char* name;
    bool ortho;
    Vec3 pos;
    Quat rot;
    int w, h;
    Vec3 world;
  };
  const Case cases[] = {
      {"persp identity", false, Vec3(0), QuatIdentity, 1080, 1920, Vec3(1, 2, 8)},
      {"persp pitched follow cam", false, Vec3(0, 2, -5), Euler(15, 0, 0), 540, 960, Vec3(-0.7f, 0.3f, 4)},
      {"persp yawed rolled", false, Vec3(3, -1, 2), Euler(10, 120, 30), 1280, 720, Vec3(6, 0, 0)},
      {"persp far point", false, Vec3(0), Euler(0, 45, 0), 1080, 1920, Vec3(300, 5, 300)},
      {"ortho identity", true, Vec3(0), QuatIdentity, 1080, 1920, Vec3(-2, 4, 50)},
      {"ortho rotated", true, Vec3(1, 1, 1), Euler(90, 0, 0), 540, 960, Vec3(2, -10, 0.5f)},
      {"ortho landscape", true, Vec3(0, 0, -3), Euler(0, -30, 5), 1920, 1080, Vec3(-4, 1, 2)},
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    Camera& cam = MakeCamera(c.pos, c.rot, c.ortho);
    Vec3 s = cam.WorldToScreenPoint(c.world);
    ExpectNear(cam.ScreenToWorldPoint(s), c.world, 1e-3f * std::max(1.0f, Distance(c.world, c.pos)), c.name);
    // Depth is the distance along the camera's forward axis.
    EXPECT_NEAR(s.z, glm::dot(c.world - c.pos, cam.transform().Forward()), 1e-3f) << c.name;
    // The other way: a pixel at a depth comes back as the same pixel and depth.
    Vec3 px(c.w * 0.25f, c.h * 0.8f, 7.5f);
    ExpectNear(cam.WorldToScreenPoint(cam.ScreenToWorldPoint(px)), px, 1e-2f, c.name);
    ExpectNear(cam.ViewportToWorldPoint(Vec3(0.25f, 0.8f, 7.5f)), cam.ScreenToWorldPoint(px), 1e-3f, c.name);
    // The OpenGL matrices put the point on the same pixel (catches a missing z mirror).
    Vec4 clip = cam.ViewProjectionMatrix() * Vec4(c.world, 1.0f);
    Vec3 ndc = Vec3(clip) / clip.w;
    EXPECT_GT(clip.w, 0.0f) << c.name;
    EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * c.w, s.x, 0.05f) << c.name;
    EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * c.h, s.y, 0.05f) << c.name;
    EXPECT_GT(ndc.z, -1.0f) << c.name;
    EXPECT_LT(ndc.z, 1.0f) << c.name;
    // A ray through the pixel passes through the world point.
    Ray r = cam.ScreenPointToRay(s);
    Vec3 toPoint = c.world - r.origin;
    EXPECT_NEAR(glm::length(glm::cross(toPoint, r.direction)), 0.0f, 1e-3f * glm::length(toPoint)) << c.name;
    EXPECT_GT(glm::dot(toPoint, r.direction), 0.0f) << c.name;
    DestroyImmediate(&cam.gameObject());
  }
}

TEST(CameraTest, FoundByTagWhenActiveAndEnabled) {
  Application app;
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera& ui = MakeCamera(Vec3(0), QuatIdentity, true);
  ui.gameObject().SetTag("UICamera");
  Camera& main = MakeCamera(Vec3(0), QuatIdentity, false);
  main.gameObject().SetTag("MAINCamera");
  EXPECT_EQ(Camera::Main(), &main);
  EXPECT_EQ(Camera::FindByTag("UICamera"), &ui);
  main.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), nullptr);
  main.SetEnabled(true);
  ui.gameObject().SetActive(false);
  EXPECT_EQ(Camera::FindByTag("UICamera"), nullptr);
  DestroyImmediate(&main.gameObject());
  EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace
}  // namespace engine
