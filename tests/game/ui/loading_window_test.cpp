// The loading window's fades and the loaders' contract over each loading type; the safe area.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tasks/task_system.h"
#include "game/ui/windows/loading_window.h"
#include "game/ui/windows/safe_area.h"
#include "game/ui/windows/static_main_canvas.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

using vorn::LoadingType;
using vorn::LoadingWindow;

class LoadingWindowTest : public UiTest {
 protected:
  // Runs one frame before handing the window over, so each test begins with a window that has been
  // through its first frame.
  LoadingWindow& MakeLoading() {
    auto& w = MakeWindow<LoadingWindow>("Loading");
    Frames(1);
    return w;
  }
};

// Follows one full showing: alpha 0 at Appear, 1 when visible, still 1 at the call to Disappear,
// and 0 once hidden.
TEST_F(LoadingWindowTest, FadesInOverThreeTenthsAndKeepsCatchingTouchesWhileFadingOut) {
  LoadingWindow& w = MakeLoading();
  EXPECT_FLOAT_EQ(w.CanvasGroup()->Alpha(), 1.0f) << "initialised opaque";
  w.Appear();
  // Read before any frame runs, so Appear itself has to clear the alpha; otherwise the opaque
  // start value would flash for a frame.
  EXPECT_FLOAT_EQ(w.CanvasGroup()->Alpha(), 0.0f);
  Frames(10);  // one frame of the sequence, then 9/60 s of the 0.3 s fade
  // 9/60 s is 0.15 s, half of 0.3 s, hence 0.5. The tolerance of 0.1 stands for 0.03 s, a little
  // under two frames.
  EXPECT_NEAR(w.CanvasGroup()->Alpha(), 0.5f, 0.1f);
  const int frames = FramesUntil([&] { return w.IsVisible(); });
  EXPECT_FLOAT_EQ(w.CanvasGroup()->Alpha(), 1.0f);
  // More than zero frames means the window did not yet count as visible halfway through the fade.
  EXPECT_GT(frames, 0);
  w.Disappear();
  EXPECT_FLOAT_EQ(w.CanvasGroup()->Alpha(), 1.0f);
  Frames(2);
  EXPECT_TRUE(w.CanvasGroup()->BlocksRaycasts()) << "the cover still catches touches while it fades out";
  FramesUntil([&] { return !w.IsVisible(); });
  EXPECT_FLOAT_EQ(w.CanvasGroup()->Alpha(), 0.0f);
  EXPECT_FALSE(w.CanvasGroup()->BlocksRaycasts());
  EXPECT_TRUE(w.gameObject().ActiveSelf()) << "a load hides it without deactivating it";
}

// A loader drives the window through the contract; one row per loading type and window.
struct LoaderCase {
  // The two flags are what the test expects to see, not input to the loader: NoWindow asks for
  // InAndOut, yet both are false because there is nothing to fade.
  const char* name;
  LoadingType type;
  bool withWindow;
  bool fadesIn;
  bool fadesOut;
};

class LoaderTest : public LoadingWindowTest, public ::testing::WithParamInterface<LoaderCase> {};

// Notes the window's state after each half. The reference is tested before use since it may be
// empty, and steps points into the caller's frame, so the caller has to wait for the task to end
// before its vector goes.
engine::Task AppearThenDisappear(engine::Ref<LoadingWindow> w, LoadingType type, std::vector<std::string>* steps) {
  co_await vorn::AppearLoadingWindowTask(w, type);
  steps->push_back(w && w->IsVisible() ? "in:visible" : "in:hidden");
  co_await vorn::DisappearLoadingWindowTask(w, type);
  steps->push_back(w && w->IsVisible() ? "out:visible" : "out:hidden");
}

TEST_P(LoaderTest, FadesTheHalvesItsTypeNames) {
  const LoaderCase& c = GetParam();
  LoadingWindow* w = c.withWindow ? &MakeLoading() : nullptr;
  // Starting inactive makes the last check meaningful: the object can only be active at the end if
  // the loader activated it.
  if (w) w->SetActive(false);
  std::vector<std::string> steps;
  auto handle = engine::Scheduler::Run(AppearThenDisappear(w, c.type, &steps));
  // With None or without a window neither half waits, so both entries must be there when Run
  // returns, before a single frame.
  if (!c.fadesIn && !c.fadesOut) {
    EXPECT_EQ(steps.size(), 2u) << "ends at once, inside the call";
  }
  FramesUntil([&] { return !engine::TaskSystem::IsRunning(handle); });
  ASSERT_EQ(steps.size(), 2u);
  const bool shownAfterIn = steps[0] == "in:visible";
  EXPECT_EQ(shownAfterIn, c.fadesIn);
  // Only InOnly ends visible. InAndOut hides what it showed, and OutOnly finds a window that was
  // never shown, so it reads hidden in both halves.
  EXPECT_EQ(steps[1], (c.fadesIn && !c.fadesOut) ? "out:visible" : "out:hidden");
  if (w) {
    // InAndOut and InOnly leave the object active, even after a fade out; None and OutOnly leave
    // it inactive, as the test set it.
    EXPECT_EQ(w->gameObject().ActiveSelf(), c.fadesIn) << "an untouched window stays as it was";
  }
}

INSTANTIATE_TEST_SUITE_P(Types, LoaderTest,
                         ::testing::Values(LoaderCase{"None", LoadingType::None, true, false, false},
                                           LoaderCase{"InAndOut", LoadingType::InAndOut, true, true, true},
                                           LoaderCase{"InOnly", LoadingType::InOnly, true, true, false},
                                           LoaderCase{"OutOnly", LoadingType::OutOnly, true, false, true},
                                           LoaderCase{"NoWindow", LoadingType::InAndOut, false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

class SafeAreaTest : public UiTest {
 protected:
  // A main canvas with its safe-area container filling it.
  vorn::SafeArea& MakeArea() {
    engine::ActivationBatch batch;
    auto* canvas = engine::SceneObject::Create("Main Canvas");
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::LayoutRect>();
    canvas->AddComponent<engine::CanvasGroup>();
    canvas->AddComponent<vorn::StaticMainCanvas>();
    auto* area = engine::SceneObject::Create("SafeArea", &canvas->transform());
    auto& rect = area->AddComponent<engine::LayoutRect>();
    // The container starts out filling the canvas, so its anchors can be read directly as
    // fractions of the screen.
    rect.SetAnchors({0, 0}, {1, 1}, {0.5f, 0.5f});
    rect.SetSizeDelta({0, 0});
    return area->AddComponent<vorn::SafeArea>();
  }
};

TEST_F(SafeAreaTest, ANotchAtTheTopMovesTheContainerDown) {
  engine::Screen::SetSize(1080, 1920);
  vorn::SafeArea& area = MakeArea();
  Frames(1);
  // The container is a direct child of the main canvas, so its parent must be the object that
  // reports it as the safe-area container.
  auto* main = area.gameObject().transform().Parent()->gameObject().GetComponent<vorn::StaticMainCanvas>();
  ASSERT_EQ(main->SafeAreaContainer(), area.Panel());
  const float topBefore = area.Panel()->GetWorldCorners()[1].y;
  // The rectangle starts at the bottom and is 80 short of the height of 1920, so the strip is lost
  // at the top: the upper anchor becomes 1840/1920, about 0.958, and the lower one stays 0.
  engine::Screen::SetSafeArea({0, 0, 1080, 1840});
  Frames(1);
  EXPECT_FLOAT_EQ(area.Panel()->AnchorMax().y, 1840.0f / 1920.0f);
  EXPECT_FLOAT_EQ(area.Panel()->AnchorMin().y, 0.0f);
  EXPECT_LT(area.Panel()->GetWorldCorners()[1].y, topBefore) << "the container's top edge moved below the notch";
}

// Covers one axis left out of the fitting, then the three cases that decide whether the area is
// applied: nothing changed, only the orientation changed, and unusable numbers.
TEST_F(SafeAreaTest, ConformAndChangeDetection) {
  engine::Screen::SetSize(1080, 1920);
  vorn::SafeArea& area = MakeArea();
  area.ConformX = false;
  area.Logging = true;
  Frames(1);
  // With ConformX off, the 40 and 1000 are replaced by 0 and 1080, while y keeps 100 and 1700. The
  // lower anchor is therefore (0, 100/1920), and the log line shows the replaced values.
  engine::Screen::SetSafeArea({40, 100, 1000, 1700});
  Frames(1);
  EXPECT_EQ(area.Panel()->AnchorMin(), engine::Vec2(0, 100.0f / 1920.0f)) << "stretched over the full width";
  EXPECT_FLOAT_EQ(area.Panel()->AnchorMax().x, 1.0f);
  EXPECT_TRUE(log.Contains("New safe area applied to SafeArea: x=0, y=100, w=1080, h=1700 on full extents w=1080, h=1920"));
  // Emptied so that the counts below cover only what happens from here on.
  log.Clear();
  Frames(3);
  EXPECT_EQ(log.Count("New safe area applied"), 0) << "nothing changed, nothing applied";
  engine::Screen::SetOrientation(engine::ScreenOrientation::PortraitUpsideDown);
  Frames(1);
  EXPECT_EQ(log.Count("New safe area applied"), 1) << "a rotation applies again with the same rectangle";
  // These anchors differ from the ones last applied, so any write by the call below would show.
  area.Panel()->SetAnchorMin({0.1f, 0.1f});
  area.ApplySafeArea({-50, 0, 1080, std::nanf("")});
  EXPECT_EQ(area.Panel()->AnchorMin(), engine::Vec2(0.1f, 0.1f)) << "a NaN anchor leaves the anchors alone";
}

TEST_F(SafeAreaTest, WithoutALayoutRectangleItIsLoggedAndRemoved) {
  // Made without a LayoutRect on purpose. One frame is enough for both the error and the removal,
  // after which the name is no longer found.
  auto* o = engine::SceneObject::Create("Loose");
  o->AddComponent<vorn::SafeArea>();
  Frames(1);
  EXPECT_TRUE(log.Contains(engine::LogType::Error,
                           "SafeArea on 'Loose' has no layout rectangle: the safe area cannot be applied; the object is "
                           "removed."));
  EXPECT_EQ(engine::SceneManager::FindObjectByName("Loose"), nullptr);
}

}  // namespace
}  // namespace uitest
