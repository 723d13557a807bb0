/*
 * Starts tweens on UI elements, runs frames and checks the values on the way, at the end and after
 * the target is gone. The tween system must be installed first, and values move only as frames
 * run. The count of tweens shows whether finished or ended ones have been removed.
 */
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_tweens.h"
#include "tests/engine/ui/ui_test_util.h"

using namespace engine;
using namespace uitest;

namespace {

TEST(UiTweens, FadeColourAndAnchoredPositionRunOverTheirDuration) {
  Application app;  // 1/60 s frames
  tween::Install(app);
  ui::Install(app);
  Canvas& canvas = MakeCanvas();
  LayoutRect& r = MakeRect("E", canvas.transform(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, -250}, {100, 100});
  r.SetAnchoredPosition3D(Vec3(0, -250, 7));
  CanvasGroup& g = r.gameObject().AddComponent<CanvasGroup>();
  Image& img = r.gameObject().AddComponent<Image>();
  DOFade(&g, 0.0f, 0.5f).SetEase(Ease::Linear);
  DOColor(&img, Color(0, 1, 0, 0.5f), 0.5f).SetEase(Ease::Linear);
  DOAnchorPos(&r, Vec2(0, 0), 0.5f).SetEase(Ease::Linear);
  DOSizeDelta(&r, Vec2(300, 100), 0.5f).SetEase(Ease::Linear);
  app.RunFrames(15);  // 0.25 s
  // Half of the half second is over, so each value is halfway: the group's alpha from 1 to 0.5,
  // the image's alpha from 1 to 0.75 and y from -250 to -125.
  EXPECT_NEAR(g.Alpha(), 0.5f, 0.02f);
  EXPECT_NEAR(img.Color().r, 0.5f, 0.02f);
  EXPECT_NEAR(img.Color().a, 0.75f, 0.02f);
  EXPECT_NEAR(r.AnchoredPosition().y, -125.0f, 5.0f);
  EXPECT_FLOAT_EQ(r.AnchoredPosition3D().z, 7.0f);  // depth kept
  // Together 31 frames, one more than the 30 that half a second needs, so rounding in the frame
  // times cannot leave a tween unfinished.
  app.RunFrames(16);
  EXPECT_FLOAT_EQ(g.Alpha(), 0.0f);
  EXPECT_EQ(img.Color(), Color(0, 1, 0, 0.5f));
  EXPECT_EQ(r.AnchoredPosition(), Vec2(0, 0));
  EXPECT_EQ(r.SizeDelta(), Vec2(300, 100));
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST(UiTweens, KilledByTargetAndEndedWhenTheTargetIsDestroyed) {
  Application app;
  tween::Install(app);
  Canvas& canvas = MakeCanvas();
  LayoutRect& r = MakeRect("E", canvas.transform(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100});
  CanvasGroup& g = r.gameObject().AddComponent<CanvasGroup>();
  DOFade(&g, 0.0f, 1.0f);
  DOAnchorPos(&r, Vec2(100, 0), 1.0f);
  app.RunFrames(2);
  // Only the fade belongs to the group; the move targets the rectangle and goes on until that is
  // destroyed.
  EXPECT_EQ(Tweens::KillTarget(&g), 1);
  EXPECT_TRUE(DOFade(static_cast<CanvasGroup*>(nullptr), 0, 1).IsActive() == false);
  DestroyImmediate(&r.gameObject());
  app.RunFrames(2);
  EXPECT_EQ(Tweens::Count(), 0);
}

}  // namespace
