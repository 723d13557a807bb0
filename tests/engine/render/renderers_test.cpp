/*
 * Checks meshes and renderers without opening a window. The mesh tests measure generated geometry
 * directly, while the blend-shape tests set weights on one component and look at the mesh that a
 * second component on the same object chooses to draw. The visibility tests watch the shared list
 * of renderers as components and objects are switched on, off or destroyed. The last test installs
 * the headless platform and follows a screenshot request that cannot be met.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/blend_shapes.h"
#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/render/mesh.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/render/shape_renderer.h"

namespace engine {
namespace {

TEST(MeshTest, PrimitivesAreWellFormedWithTheirSizes) {
  struct Case {
    PrimitiveType type;
    Vec3 min, max;
  };
  // Expected bounds at unit scale: the capsule and cylinder are 2 tall and 1 wide, and the plane
  // is 10 by 10 with no thickness.
  const Case cases[] = {
      {PrimitiveType::Box, Vec3(-0.5f), Vec3(0.5f)},
      {PrimitiveType::Sphere, Vec3(-0.5f), Vec3(0.5f)},
      {PrimitiveType::Capsule, Vec3(-0.5f, -1, -0.5f), Vec3(0.5f, 1, 0.5f)},
      {PrimitiveType::Cylinder, Vec3(-0.5f, -1, -0.5f), Vec3(0.5f, 1, 0.5f)},
      {PrimitiveType::Plane, Vec3(-5, 0, -5), Vec3(5, 0, 5)},
  };
  for (const Case& c : cases) {
    auto m = Mesh::Primitive(c.type);
    std::string why;
    EXPECT_TRUE(m->IsValid(&why)) << static_cast<int>(c.type) << ": " << why;
    EXPECT_FALSE(m->indices.empty());
    Vec3 lo, hi;
    m->Bounds(&lo, &hi);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(lo[k], c.min[k], 1e-4f) << static_cast<int>(c.type);
      EXPECT_NEAR(hi[k], c.max[k], 1e-4f) << static_cast<int>(c.type);
    }
    // Normals are unit length and point away from the centre (outwards) on closed shapes.
    for (size_t i = 0; i < m->positions.size(); ++i) {
      EXPECT_NEAR(glm::length(m->normals[i]), 1.0f, 1e-4f);
      // The position can stand in for the outward direction only because these shapes are centred
      // on the origin. The flat plane has no inside, so it is left out.
      if (c.type != PrimitiveType::Plane) {
        EXPECT_GE(glm::dot(m->normals[i], m->positions[i]), 0.0f);
      }
    }
  }
  // A copy is a different mesh to the GPU cache.
  Mesh a = Mesh::MakeBox();
  Mesh b = a;
  EXPECT_NE(a.Id(), b.Id());
}

// Covers the choice CurrentMesh makes: the authored mesh itself when there is no store or the
// weight has no effect, otherwise a deformed copy.
TEST(BlendShapeRendererTest, DrawsTheWeightsOfTheBlendShapeStore) {
  Application app;
  SceneObject* o = SceneObject::Create("Victim");
  auto mesh = std::make_shared<const Mesh>(Mesh::MakeTrousers());
  auto& r = o->AddComponent<BlendShapeMeshRenderer>(mesh);
  // No weights store: drawn as authored.
  EXPECT_EQ(r.CurrentMesh(), mesh.get());

  auto& store = o->AddComponent<BlendShapeMesh>();
  store.SetShapes({"TrousersDown"});
  Vec3 lo, hi;
  mesh->Bounds(&lo, &hi);
  ASSERT_NEAR(hi.y, 1.0f, 1e-5f);
  struct Case {
    float weight;
    float expectTop;  // the waist's height
  };
  // Dropped fully, the waist (y = 1) lands at 0.02 + 0.1 = 0.12.
  const Case cases[] = {{0, 1.0f}, {100, 0.12f}, {50, 0.56f}, {250, 0.12f}, {-5, 1.0f}};
  for (const Case& c : cases) {
    store.SetBlendShapeWeight(0, c.weight);
    const Mesh* drawn = r.CurrentMesh();
    ASSERT_NE(drawn, nullptr);
    drawn->Bounds(&lo, &hi);
    EXPECT_NEAR(hi.y, c.expectTop, 1e-4f) << "weight " << c.weight;
    // Compares pointers, not shapes: at an effective weight of zero no copy may be drawn.
    if (c.expectTop == 1.0f) {
      EXPECT_EQ(drawn, mesh.get()) << "weight " << c.weight;
    }
  }
  // The deformed copy is rebuilt only when a weight changes (its version stays).
  store.SetBlendShapeWeight(0, 30);
  // Asking twice with the same weight must give the same version, while the small step from 30 to
  // 31 must already give a new one.
  uint64_t v = r.CurrentMesh()->Version();
  EXPECT_EQ(r.CurrentMesh()->Version(), v);
  store.SetBlendShapeWeight(0, 31);
  EXPECT_NE(r.CurrentMesh()->Version(), v);
  // The authored mesh is never changed.
  mesh->Bounds(&lo, &hi);
  EXPECT_NEAR(hi.y, 1.0f, 1e-5f);
}

TEST(BlendShapeRendererTest, RefusesAMalformedMesh) {
  Application app;
  LogCapture logs;
  Mesh bad = Mesh::MakeBox();
  // One position delta against the box's 24 vertices (six faces of four corners) makes the shape
  // unusable, since each vertex needs its own delta.
  bad.blendShapes.push_back({"Broken", {Vec3(0)}, {}});
  auto& r = SceneObject::Create("Obj")->AddComponent<BlendShapeMeshRenderer>();
  r.SetSharedMesh(std::make_shared<const Mesh>(bad));
  // A refused mesh leaves the renderer with nothing to draw, and CurrentMesh answers null instead
  // of failing.
  EXPECT_EQ(r.SharedMesh(), nullptr);
  EXPECT_EQ(r.CurrentMesh(), nullptr);
  EXPECT_TRUE(logs.Contains(LogType::Error, "Mesh refused by the blend-shape renderer: blend shape \"Broken\" has 1 deltas for 24 vertices"));
}

TEST(RendererTest, VisibleWhileEnabledOnAnActiveObject) {
  Application app;
  SceneObject* parent = SceneObject::Create("Parent");
  SceneObject* o = SceneObject::Create("Box", &parent->transform());
  auto& r = o->AddComponent<ShapeRenderer>(PrimitiveType::Box);
  // Looks the renderer up by address in the shared list, fetching the list anew on each call.
  auto visible = [&] {
    const auto& all = Renderer::AllVisible();
    return std::find(all.begin(), all.end(), &r) != all.end();
  };
  EXPECT_TRUE(visible());
  r.SetEnabled(false);
  EXPECT_FALSE(visible());
  EXPECT_TRUE(o->ActiveSelf());  // switching the renderer off leaves the object alone
  r.SetEnabled(true);
  // The renderer's own enabled flag stays on here; it leaves the list because its parent is
  // inactive, and returns with the parent.
  parent->SetActive(false);
  EXPECT_FALSE(visible());
  parent->SetActive(true);
  EXPECT_TRUE(visible());
  DestroyImmediate(o);
  // The renderer died with its object, so the list itself is checked instead of searching for a
  // dead address.
  EXPECT_TRUE(Renderer::AllVisible().empty());
}

// Switched off in any mix (one, most, then back on), the others stay in the order they were
// switched on; one switched on again joins at the end.
TEST(RendererTest, VisibleListKeepsTheOrderOfSwitchingOn) {
  Application app;
  std::vector<ShapeRenderer*> r;
  for (int i = 0; i < 8; ++i)
    r.push_back(&SceneObject::Create(std::to_string(i))->AddComponent<ShapeRenderer>(PrimitiveType::Box));
  // Each object is named after its index, so the joined names spell out the list's order.
  auto order = [] {
    std::string names;
    for (Renderer* v : Renderer::AllVisible()) names += v->gameObject().Name();
    return names;
  };
  r[2]->SetEnabled(false);
  EXPECT_EQ(order(), "0134567");
  // Only 1 and 4 stay on. Adding 2 and then 6 gives 1426, not the order of creation.
  for (int i : {0, 3, 5, 6, 7}) r[i]->SetEnabled(false);  // more holes than renderers
  r[2]->SetEnabled(true);
  r[6]->SetEnabled(true);
  EXPECT_EQ(order(), "1426");
  // Destroying an object in the middle closes its gap without moving the others: 1426 becomes 126,
  // and 0 then joins at the end.
  DestroyImmediate(&r[4]->gameObject());
  r[0]->SetEnabled(true);
  EXPECT_EQ(order(), "1260");
}

TEST(NullRendererTest, DrawsNothingAndReportsAScreenshotItCannotTake) {
  Application app;
  LogCapture logs;
  auto platform = platform::Install(app, /*headless=*/true);
  ASSERT_TRUE(platform);
  EXPECT_FALSE(platform->HasWindow());
  std::string file = ::testing::TempDir() + "null_shot.png";
  // A file left by an earlier run would make the later check that none was written fail.
  std::remove(file.c_str());
  render::RequestScreenshot(file);
  app.RunFrames(3);
  EXPECT_EQ(platform->FramesDrawn(), 0);
  // The failed write also has to leave no request pending, which the last check confirms.
  EXPECT_FALSE(render::WriteScreenshot());
  EXPECT_TRUE(logs.Contains(LogType::Error,
                            "Screenshot " + file + " not written: no frame was drawn (headless runs draw nothing)"));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(render::IsScreenshotRequested());
}

}  // namespace
}  // namespace engine
