/*
 * Builds the demo scene and writes the small test picture. BuildDemoScene places the camera first,
 * because the later loop measures from it, then the solids through Shape, the trousers by hand,
 * and the canvas items through Rect. The DemoScene it returns carries plain pointers into the
 * active scene plus, for each listed shape, a colour and a world point that a caller can compare
 * with rendered pixels. WriteDemoPicture stands apart: it fills a pixel buffer from the quadrant
 * table in the header and hands it to the PNG writer.
 */
#include "tests/support/demo_scene.h"

#include <memory>

#include "engine/anim/blend_shapes.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render.h"
#include "engine/render/shape_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text.h"

namespace engine {
namespace {
// The centre is stored as the provisional visiblePoint, which BuildDemoScene later shifts towards
// the camera. Planes get an object but no list entry.
SceneObject* Shape(DemoScene& demo, const char* name, PrimitiveType type, Vec3 pos, Vec3 scale, Color color) {
  SceneObject* o = SceneObject::Create(name);
  o->transform().SetPosition(pos);
  o->transform().SetLocalScale(scale);
  o->AddComponent<ShapeRenderer>(type, color);
  if (type != PrimitiveType::Plane) demo.shapes.push_back({name, o, color, pos});
  return o;
}

// Reuses a LayoutRect that is already on the object and adds one only if there is none, so an
// object never gets a second from here.
LayoutRect& Rect(SceneObject* o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos, Vec2 size) {
  LayoutRect* r = o->GetComponent<LayoutRect>();
  if (!r) r = &o->AddComponent<LayoutRect>();
  r->SetAnchors(anchorMin, anchorMax, pivot);
  r->SetAnchoredPosition(pos);
  r->SetSizeDelta(size);
  return *r;
}
}  // namespace

DemoScene BuildDemoScene(const std::string& picturePath) {
  DemoScene demo;
  SceneObject* camObj = SceneObject::Create("Main Camera");
  camObj->SetTag("MAINCamera");
  camObj->transform().SetPositionAndRotation(Vec3(0, 3.2f, -6.5f), Euler(18, 0, 0));
  demo.camera = &camObj->AddComponent<Camera>();
  demo.camera->SetFieldOfView(60);
  demo.camera->SetBackgroundColor(Color(0.55f, 0.75f, 0.95f, 1));

  demo.ground = Shape(demo, "Ground", PrimitiveType::Plane, Vec3(0, 0, 4), Vec3(0.7f, 1, 2), Color(0.5f, 0.5f, 0.52f, 1));
  demo.shapes.clear();
  Shape(demo, "Box", PrimitiveType::Box, Vec3(-1.7f, 0.5f, 0.5f), Vec3(1), Color(0.9f, 0.15f, 0.1f, 1));
  Shape(demo, "Sphere", PrimitiveType::Sphere, Vec3(0, 0.6f, -0.5f), Vec3(1.2f), Color(0.15f, 0.8f, 0.2f, 1));
  Shape(demo, "Capsule", PrimitiveType::Capsule, Vec3(1.7f, 1.0f, 0.5f), Vec3(1), Color(0.15f, 0.3f, 0.95f, 1));
  Shape(demo, "Cylinder", PrimitiveType::Cylinder, Vec3(0, 1.0f, 5.0f), Vec3(1.2f, 1, 1.2f), Color(0.95f, 0.8f, 0.1f, 1));
  // Runs before the trousers are listed, so their hand-set point is left alone. On entry each
  // visiblePoint is still the shape's centre.
  for (DemoShape& s : demo.shapes) {
    // The surface point nearest the camera along the line to its centre.
    Vec3 toCam = Normalized(demo.camera->transform().Position() - s.visiblePoint);
    // The point stays on the line from centre to camera, so it lands on the same pixel as the
    // centre. For the sphere, (0, 0.6, -0.5) becomes about (0, 0.70, -0.73).
    s.visiblePoint += toCam * 0.25f;
  }

  // Trousers, their blend shape at 60 of 100 so they hang half dropped.
  SceneObject* trousers = SceneObject::Create("Trousers");
  trousers->transform().SetPosition(Vec3(-0.9f, 0.0f, 2.5f));
  trousers->transform().SetLocalScale(Vec3(1.5f));
  auto& weights = trousers->AddComponent<BlendShapeMesh>();
  weights.SetShapes({"TrousersDown"});
  // Weights pair with the shape names by index, so both lists have one entry.
  weights.SetWeights({60});
  trousers->AddComponent<BlendShapeMeshRenderer>(std::make_shared<const Mesh>(Mesh::MakeTrousers()))
      .SetColor(Color(0.55f, 0.2f, 0.75f, 1));
  // Listed by hand because Shape did not make this object. The colour must match the one given to
  // the renderer above.
  demo.shapes.push_back({"Trousers", trousers, Color(0.55f, 0.2f, 0.75f, 1), Vec3(-0.9f, 0.25f, 2.2f)});

  // Interface: an overlay canvas in reference units (1080x1920).
  SceneObject* canvasObj = SceneObject::Create("Canvas");
  canvasObj->AddComponent<Canvas>();
  SceneObject* panel = SceneObject::Create("TitlePanel", &canvasObj->transform());
  Rect(panel, Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0.5f, 1), Vec2(0, -80), Vec2(900, 200));
  demo.panel = &panel->AddComponent<Image>();
  demo.panel->SetColor(Color(0.05f, 0.05f, 0.1f, 0.75f));
  SceneObject* title = SceneObject::Create("Title", &panel->transform());
  // Anchors at opposite corners with zero offset and size make the title fill its panel.
  Rect(title, Vec2(0), Vec2(1), Vec2(0.5f), Vec2(0), Vec2(0));
  demo.title = &title->AddComponent<Text>();
  demo.title->SetText("BeltRunner");
  demo.title->SetFontSize(120);
  demo.title->SetAlignment(HorizontalAlignment::Center, VerticalAlignment::Middle);
  demo.title->SetColor(Color(1, 1, 1, 1));
  // With an empty path no object is made and demo.picture stays null, so callers must test it.
  if (!picturePath.empty()) {
    SceneObject* pic = SceneObject::Create("Picture", &canvasObj->transform());
    Rect(pic, Vec2(0), Vec2(0), Vec2(0), Vec2(60, 60), Vec2(320, 320));
    demo.picture = &pic->AddComponent<Image>();
    demo.picture->SetSprite(picturePath);
  }
  return demo;
}

bool WriteDemoPicture(const std::string& file) {
  const int n = 64;
  std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Rows top-down: y < n/2 is the top half.
      const Color& c = kDemoPictureQuadrants[(y < n / 2 ? 0 : 2) + (x < n / 2 ? 0 : 1)];
      // Four bytes a pixel, row by row. For x = 10, y = 40 the offset is (40 * 64 + 10) * 4 =
      // 10280, and the colour index is 2, bottom-left.
      uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
      // The cast truncates, but the quadrant channels are only 0 or 1, so the bytes are exactly 0
      // or 255.
      for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(c[k] * 255.0f);
    }
  std::string error;
  return render::WritePng(file, n, n, px, &error);
}

}  // namespace engine
