/*
 * Checks interface layout, group state, draw order and camera canvases against numbers worked out
 * by hand for a 1080x1920 reference screen. Most tests build a canvas and a few elements with the
 * shared helpers, then read corners or rects straight back, with no frame run in between. Those
 * that look at drawing install the interface first and run a frame, because the quads they read
 * from the shared frame draw list are built there. The screen size is global state, so tests that
 * change it partway expect later reads to follow it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/transform.h"
#include "engine/platform/platform.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "tests/engine/ui/ui_test_util.h"

using namespace engine;
using namespace uitest;

namespace {

// Compares x and y only; depth is ignored, so it serves for flat layouts.
void ExpectNear(Vec3 a, Vec2 b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
}

struct LayoutCase {
  const char* name;
  // An element's size is the span between its anchors plus sizeDelta, and pos offsets its pivot
  // from the anchor reference. For "stretch inset" the parent is 1080x960, so the size is 980x760
  // and the corners are (50, 100) and (1030, 860).
  Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
  Vec2 worldMin, worldMax;  // expected bottom-left and top-right at 1080x1920
};

// A child of a parent covering the bottom half of the screen, so nested anchors are exercised.
const LayoutCase kCases[] = {
    {"centre", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {440, 430}, {640, 530}},
    {"bottom-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {110, 70}},
    {"stretch inset", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-100, -200}, {50, 100}, {1030, 860}},
    {"top-right pivot", {1, 1}, {1, 1}, {1, 1}, {-30, -40}, {100, 100}, {950, 820}, {1050, 920}},
    {"top-centre off-centre pivot", {.5f, 1}, {.5f, 1}, {.5f, 0}, {0, -100}, {100, 50}, {490, 860}, {590, 910}},
    {"stretch x only", {0, .5f}, {1, .5f}, {.5f, .5f}, {0, 0}, {0, 40}, {0, 460}, {1080, 500}},
};

TEST(LayoutRect, AnchorsAndPivotGiveTheSameLayoutAtHalfSizeOn540x960) {
  Application app;
  for (const LayoutCase& c : kCases) {
    // The previous case left the screen at 540x960, so the full size is set again before anything
    // is measured.
    Screen::SetSize(1080, 1920);
    Canvas& canvas = MakeCanvas();
    LayoutRect& half = MakeRect("Half", canvas.transform(), {0, 0}, {1, .5f}, {.5f, .5f}, {0, 0}, {0, 0});
    LayoutRect& r = MakeRect(c.name, half.transform(), c.anchorMin, c.anchorMax, c.pivot, c.pos, c.sizeDelta);
    auto w = r.GetWorldCorners();
    ExpectNear(w[0], c.worldMin, std::string(c.name) + " min @1080");
    ExpectNear(w[2], c.worldMax, std::string(c.name) + " max @1080");
    // Corners run from bottom-left to top-left to top-right, so index 1 mixes the smallest x with
    // the largest y.
    ExpectNear(w[1], {c.worldMin.x, c.worldMax.y}, std::string(c.name) + " top-left");
    LayoutRectF local1080 = r.Rect();

    Screen::SetSize(540, 960);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), 0.5f);
    w = r.GetWorldCorners();
    ExpectNear(w[0], c.worldMin * 0.5f, std::string(c.name) + " min @540");
    ExpectNear(w[2], c.worldMax * 0.5f, std::string(c.name) + " max @540");
    auto s = r.GetScreenCorners();  // overlay: screen = world
    EXPECT_NEAR(s[2].x, c.worldMax.x * 0.5f, 1e-3f);
    LayoutRectF local540 = r.Rect();
    // Rect is in canvas units, which the scale factor hides from: halving the screen halves world
    // corners but leaves the local size and the anchored position alone.
    EXPECT_FLOAT_EQ(local540.width, local1080.width) << c.name;
    EXPECT_FLOAT_EQ(local540.height, local1080.height) << c.name;
    EXPECT_EQ(r.AnchoredPosition(), c.pos) << c.name;
    // The canvas goes with its children, so each case starts without the elements of the one
    // before.
    DestroyImmediate(&canvas.gameObject());
  }
}

TEST(LayoutRect, OtherAspectRatiosMatchWidthAndHeightHalfway) {
  Application app;
  Screen::SetSize(1080, 2400);
  Canvas& canvas = MakeCanvas();
  // The halfway match is the geometric mean of the two ratios: width 1080/1080 = 1 and height
  // 2400/1920 = 1.25 give about 1.118. The canvas is then about 966 by 2147 units, narrower and
  // taller than the reference.
  float s = std::sqrt(2400.0f / 1920.0f);
  EXPECT_NEAR(canvas.ScaleFactor(), s, 1e-5f);
  LayoutRectF r = canvas.Rect()->Rect();
  EXPECT_NEAR(r.width, 1080.0f / s, 1e-2f);
  EXPECT_NEAR(r.height, 2400.0f / s, 1e-2f);
  canvas.SetMatchWidthOrHeight(0.0f);  // match width: always 1080 units wide
  EXPECT_NEAR(canvas.Rect()->Rect().width, 1080.0f, 1e-2f);
}

TEST(LayoutRect, MovingTheTransformMovesTheAnchoredPositionAndResizeKeepsIt) {
  Application app;
  Canvas& canvas = MakeCanvas();
  LayoutRect& r = MakeRect("E", canvas.transform(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100});
  r.transform().SetPosition(Vec3(100, 200, 5));
  // The anchor reference is the screen centre (540, 960), so world (100, 200) reads back as (100 -
  // 540, 200 - 960).
  EXPECT_EQ(r.AnchoredPosition(), Vec2(-440, -760));
  EXPECT_FLOAT_EQ(r.AnchoredPosition3D().z, 5.0f);

  r.SetAnchoredPosition(Vec2(10, 20));  // keeps depth
  // Local and anchored positions agree here only because the centre anchor coincides with the
  // canvas's own pivot.
  EXPECT_EQ(r.transform().LocalPosition(), Vec3(10, 20, 5));
  Screen::SetSize(540, 960);
  EXPECT_EQ(r.AnchoredPosition(), Vec2(10, 20));
  // Canvas units (550, 980) are halved by the new scale factor, giving pixels (275, 490).
  ExpectNear(r.transform().Position(), {(540 + 10) * 0.5f, (960 + 20) * 0.5f}, "after resize");

  // Changing anchors keeps the anchored position; the element moves with its reference point.
  r.SetAnchors({0, 0}, {0, 0}, {0, 0});
  EXPECT_EQ(r.AnchoredPosition(), Vec2(10, 20));
  // With the pivot also at zero, corner 0 is the pivot itself: (10, 20) units from the
  // bottom-left, times 0.5.
  ExpectNear(r.GetWorldCorners()[0], {5, 10}, "bottom-left anchored");
}

TEST(LayoutRect, OffsetsAndSetSize) {
  Application app;
  Canvas& canvas = MakeCanvas();
  LayoutRect& r = MakeRect("E", canvas.transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  r.SetOffsetMin({10, 20});
  // Offsets are measured from the matching anchor corner, so the top-right one is negative to move
  // inward: 1080 - 30 = 1050 and 1920 - 40 = 1880.
  r.SetOffsetMax({-30, -40});
  auto w = r.GetWorldCorners();
  ExpectNear(w[0], {10, 20}, "offset min");
  ExpectNear(w[2], {1050, 1880}, "offset max");
  // SetSize asks for a final size whatever the anchors are. On this fully stretched element that
  // amounts to a size delta of (500 - 1080, 600 - 1920) = (-580, -1320).
  r.SetSize({500, 600});
  EXPECT_FLOAT_EQ(r.Rect().width, 500);
  EXPECT_FLOAT_EQ(r.Rect().height, 600);
}

TEST(CanvasGroup, NestedGroupsMultiplyAlphaAndAndTheirFlags) {
  Application app;
  ui::Install(app);
  Canvas& canvas = MakeCanvas();
  LayoutRect& outer = MakeRect("Outer", canvas.transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  LayoutRect& inner = MakeRect("Inner", outer.transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  Image& img = inner.gameObject().AddComponent<Image>();
  img.SetColor({1, 0, 0, 0.8f});
  CanvasGroup& g1 = outer.gameObject().AddComponent<CanvasGroup>();
  CanvasGroup& g2 = inner.gameObject().AddComponent<CanvasGroup>();

  // Suffix 1 is the outer group and 2 the inner one; the last three fields are the state expected
  // at the inner element. Both groups are reused from case to case, so the loop sets every listed
  // property each time.
  struct Case {
    const char* name;
    float a1, a2;
    bool i1, i2, b1, b2, ignore2, enabled1;
    float alpha;
    bool interactable, blocks;
  };
  const Case cases[] = {
      {"all default", 1, 1, true, true, true, true, false, true, 1, true, true},
      {"alphas multiply", .5f, .5f, true, true, true, true, false, true, .25f, true, true},
      {"outer not interactable", 1, 1, false, true, true, true, false, true, 1, false, true},
      {"inner lets touches through", 1, 1, true, true, true, false, false, true, 1, true, false},
      {"outer lets touches through", .5f, 1, true, true, false, true, false, true, .5f, true, false},
      {"inner ignores parents", .5f, .4f, false, true, false, true, true, true, .4f, true, true},
      {"disabled outer counts for nothing", .1f, .5f, false, true, false, true, false, false, .5f, true, true},
  };
  for (const Case& c : cases) {
    g1.SetAlpha(c.a1);
    g2.SetAlpha(c.a2);
    g1.SetInteractable(c.i1);
    g2.SetInteractable(c.i2);
    g1.SetBlocksRaycasts(c.b1);
    g2.SetBlocksRaycasts(c.b2);
    g2.SetIgnoreParentGroups(c.ignore2);
    g1.SetEnabled(c.enabled1);
    GroupState s = ComputeGroupState(inner.transform());
    EXPECT_NEAR(s.alpha, c.alpha, 1e-6f) << c.name;
    EXPECT_EQ(s.interactable, c.interactable) << c.name;
    EXPECT_EQ(s.blocksRaycasts, c.blocks) << c.name;
    // The drawn quad carries the image alpha times the group alpha.
    app.RunFrames(1);
    ASSERT_EQ(ui::FrameDrawList().Quads().size(), 1u) << c.name;
    // For "alphas multiply" the groups give 0.5 * 0.5 = 0.25, and the image's own 0.8 brings the
    // quad to 0.2.
    EXPECT_NEAR(ui::FrameDrawList().Quads()[0].color.a, 0.8f * c.alpha, 1e-6f) << c.name;
    // Only the blocking flag decides whether the element is hit; a group that is not interactable
    // still returns it.
    EXPECT_EQ(EventSystem::RaycastAll({540, 960}).size(), c.blocks ? 1u : 0u) << c.name;
  }
  // Fully transparent groups draw nothing.
  g1.SetEnabled(true);
  // The last case left the outer group disabled, and a disabled group's alpha is not counted, so
  // it had to be enabled again for this zero to take effect.
  g1.SetAlpha(0);
  g2.SetIgnoreParentGroups(false);
  app.RunFrames(1);
  EXPECT_TRUE(ui::FrameDrawList().Quads().empty());
}

TEST(UiDraw, CanvasesInSortOrderThenHierarchyOrder) {
  Application app;
  ui::Install(app);
  Canvas& top = MakeCanvas("Top", 5);
  Canvas& bottom = MakeCanvas("Bottom", -1);
  // The red value serves as a label: reading it back from the quads tells which element each one
  // came from.
  auto add = [](Canvas& c, const char* name, float red) {
    LayoutRect& r = MakeRect(name, c.transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    r.gameObject().AddComponent<Image>().SetColor({red, 0, 0, 1});
    return &r;
  };
  add(top, "T1", 0.1f);
  LayoutRect* t2 = add(top, "T2", 0.2f);
  // The lower canvas is created and filled after the upper one, so creation order alone could not
  // put B1 first.
  add(bottom, "B1", 0.3f);
  app.RunFrames(1);
  std::vector<float> order;
  for (auto& q : ui::FrameDrawList().Quads()) order.push_back(q.color.r);
  EXPECT_EQ(order, (std::vector<float>{0.3f, 0.1f, 0.2f}));
  // Reordering siblings swaps T1 and T2 inside their canvas but cannot move either below B1, which
  // belongs to a lower canvas.
  t2->transform().SetAsFirstSibling();
  app.RunFrames(1);
  order.clear();
  for (auto& q : ui::FrameDrawList().Quads()) order.push_back(q.color.r);
  EXPECT_EQ(order, (std::vector<float>{0.3f, 0.2f, 0.1f}));
  // Corners are in pixels: full-screen quad at 1080x1920.
  EXPECT_EQ(ui::FrameDrawList().Quads()[0].corners[2], Vec2(1080, 1920));
}

}  // namespace

#include "engine/render/camera.h"

namespace {

TEST(Canvas, CameraCanvasStandsAtItsPlaneDistanceAndLooksLikeTheOverlay) {
  for (bool ortho : {false, true}) {
    Application app;
    ui::Install(app);
    SceneObject* camObj = SceneObject::Create("UICamera");
    // An off-origin, turned camera makes world axes differ from screen axes, so a canvas that
    // ignored the camera's position or rotation would fail.
    camObj->transform().SetPosition(Vec3(10, 20, -30));
    camObj->transform().SetEulerAngles(Vec3(0, 30, 0));
    Camera& cam = camObj->AddComponent<Camera>();
    cam.SetOrthographic(ortho);
    Canvas& canvas = MakeCanvas();
    canvas.SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas.SetWorldCamera(&cam);
    canvas.SetPlaneDistance(100);
    LayoutRect& r = MakeRect("E", canvas.transform(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100});
    r.gameObject().AddComponent<Image>();

    EXPECT_EQ(canvas.EffectiveMode(), RenderMode::ScreenSpaceCamera);
    Vec3 centre = canvas.transform().Position();
    Vec3 expectCentre = camObj->transform().Position() + camObj->transform().Forward() * 100.0f;
    EXPECT_NEAR(glm::length(centre - expectCentre), 0.0f, 1e-3f) << ortho;
    // The interface point has a world position the camera maps back to the same pixels.
    auto world = r.GetWorldCorners();
    Vec3 s0 = cam.WorldToScreenPoint(world[0]);
    // A 200x100 element centred on (540, 960) starts at (440, 910), as it would in an overlay. The
    // z value is the distance in front of the camera, equal to the plane distance.
    EXPECT_NEAR(s0.x, 440, 0.05f) << ortho;
    EXPECT_NEAR(s0.y, 910, 0.05f) << ortho;
    EXPECT_NEAR(s0.z, 100, 1e-2f) << ortho;
    auto screen = r.GetScreenCorners();
    EXPECT_NEAR(screen[2].x, 640, 0.05f);
    EXPECT_NEAR(screen[2].y, 1010, 0.05f);
    Vec3 back;
    // The reverse trip: the pixel of the bottom-left corner must land on that corner's world
    // position, on the canvas plane.
    ASSERT_TRUE(canvas.ScreenToWorld(Vec2(440, 910), &back));
    EXPECT_NEAR(glm::length(back - world[0]), 0.0f, 1e-2f);
    app.RunFrames(1);
    ASSERT_EQ(ui::FrameDrawList().Quads().size(), 1u);
    EXPECT_NEAR(ui::FrameDrawList().Quads()[0].corners[2].x, 640, 0.05f);
    EXPECT_EQ(EventSystem::RaycastAll(Vec2(540, 960)).size(), 1u);
    // x = 300 lies left of the element's edge at 440, so the ray meets nothing.
    EXPECT_TRUE(EventSystem::RaycastAll(Vec2(300, 960)).empty());

    // Without its camera the canvas falls back to the overlay.
    DestroyImmediate(camObj);
    EXPECT_EQ(canvas.EffectiveMode(), RenderMode::ScreenSpaceOverlay);
    // World positions are pixels again once the overlay takes over, so the corner is back at 440
    // itself.
    EXPECT_NEAR(r.GetWorldCorners()[0].x, 440, 1e-3f);
  }
}

}  // namespace

// The null renderer never draws the interface, so the Render phase does not build its list; with
// a renderer that draws (or none installed, as in these tests) it is built every frame.
TEST(UiDraw, HeadlessFramesBuildNoInterfaceList) {
  Application app;
  ui::Install(app);
  Canvas& canvas = MakeCanvas();
  LayoutRect& r = MakeRect("Box", canvas.transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  r.gameObject().AddComponent<Image>();
  {
    // The returned handle has to stay alive through the frame; leaving the block releases it and
    // with it the null renderer.
    auto headless = platform::Install(app, /*headless=*/true);
    app.RunFrames(1);
    EXPECT_TRUE(ui::FrameDrawList().Quads().empty());
  }
  app.RunFrames(1);
  EXPECT_EQ(ui::FrameDrawList().Quads().size(), 1u) << "built again once the null renderer is gone";
}

// Every read syncs an element with all of its parents; a tree deeper than the walk keeps inline
// must come out the same, also after a parent far up resizes.
TEST(LayoutRect, DeepTreesLayOutThroughEveryLevel) {
  Application app;
  Screen::SetSize(1080, 1920);
  Canvas& canvas = MakeCanvas();
  // Each level takes 20 units off both dimensions, so 45 levels leave 180x1020, and 80 wide after
  // the later resize. A much deeper chain would drive the width below zero.
  const int kDepth = 45;
  // Each level stretches inside its parent, inset by 10 units on every side, shifted 1 unit
  // right, with its pivot alternating left and right of the centre (so each anchor reference
  // depends on the parent's size and pivot).
  auto pivotOf = [](int level) { return Vec2(level % 2 ? 0.25f : 0.75f, 0.5f); };
  std::vector<LayoutRect*> chain;
  Transform* parent = &canvas.transform();
  for (int i = 0; i < kDepth; ++i) {
    chain.push_back(&MakeRect("Level", *parent, {0, 0}, {1, 1}, pivotOf(i), {1, 0}, {-20, -20}));
    parent = &chain.back()->transform();
  }
  // The same layout worked out level by level: the pivot's place on the canvas and the size.
  auto expectDeepest = [&](const std::string& what) {
    Vec2 size = Vec2(1080, 1920), pivotAt = size * 0.5f, parentPivot(0.5f);
    for (int i = 0; i < kDepth; ++i) {
      const Vec2 p = pivotOf(i);
      // The third level's width change is read live, so the same calculation serves before and
      // after the resize.
      const float inset = i == 2 ? chain[2]->SizeDelta().x : -20.0f;
      // Goes from the parent's pivot to its bottom-left corner, then to the anchor reference, then
      // 1 unit right. It needs the parent's size, so size is updated only afterwards. At level 0,
      // x is 540 - 540 + 810 + 1 = 811; with width 1060 and pivot 0.75 the element spans 16 to
      // 1076.
      pivotAt += -parentPivot * size + p * size + Vec2(1, 0);
      size += Vec2(inset, -20);
      parentPivot = p;
    }
    auto w = chain.back()->GetWorldCorners();
    ExpectNear(w[0], pivotAt - parentPivot * size, what + " min");
    ExpectNear(w[2], pivotAt + (Vec2(1.0f) - parentPivot) * size, what + " max");
    EXPECT_NEAR(chain.back()->Rect().width, size.x, 1e-3f) << what;
  };
  expectDeepest("first read");
  // Only an ancestor changes here, and the deepest element is read without being touched, so a
  // stale cached layout would show up.
  chain[2]->SetSizeDelta({-120, -20});  // 100 narrower from the third level down
  expectDeepest("after a resize far up");
}
