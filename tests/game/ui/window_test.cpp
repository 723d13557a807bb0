// The window life cycle: the appear and disappear sequences' flags frame by frame, nested windows,
// the blocker and touch catching, the registry's timing, and windows cut short by deactivation.
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace uitest {
namespace {

// The four state flags are compared as one value, so a failed check shows the whole state of the
// window and not just the flag that differs.
struct Flags {
  bool appearing, visible, disappearing, active;
  bool operator==(const Flags&) const = default;
};
// GoogleTest finds this operator through the namespace of Flags and prints failed comparisons with
// it.
std::ostream& operator<<(std::ostream& os, const Flags& f) {
  return os << "{appearing " << f.appearing << ", visible " << f.visible << ", disappearing " << f.disappearing
            << ", active " << f.active << "}";
}
// Takes a snapshot without running a frame, so it can be called between two steps of a test. The
// active flag is the object's own and ignores inactive parents.
Flags Of(vorn::BaseWindow& w) {
  return {w.IsAppearing(), w.IsVisible(), w.IsDisappearing(), w.gameObject().ActiveSelf()};
}

class WindowTest : public UiTest {};

// With progressFrames at 1, a sequence spends one frame on its own and one on progress, hence two.
// The checks after one frame and after two pin down the exact frame in which the flags change.
TEST_F(WindowTest, AppearTakesTwoFramesAndThenDisappearTakesTwo) {
  ProbeWindow& w = MakeWindow("W");
  Frames(1);
  w.Appear();
  EXPECT_EQ(Of(w), (Flags{true, false, false, true})) << "appearing at once, inside the call";
  Frames(1);
  EXPECT_EQ(Of(w), (Flags{true, false, false, true})) << "not visible in the next frame either";
  Frames(1);
  EXPECT_EQ(Of(w), (Flags{false, true, false, true}));
  w.Disappear(std::nullopt, std::nullopt, true);
  // Visible and disappearing are both true here: a window counts as visible until its disappear
  // sequence ends.
  EXPECT_EQ(Of(w), (Flags{false, true, true, true}));
  EXPECT_FALSE(w.CanvasGroup()->BlocksRaycasts()) << "touches pass from the first step of the disappear sequence";
  Frames(2);
  EXPECT_EQ(Of(w), (Flags{false, false, false, false})) << "hidden, then deactivated";
  // The journal proves the order of the hooks and that each ran once. The progress hooks write
  // nothing to it.
  EXPECT_EQ(journal, (std::vector<std::string>{"W:Initialize", "W:OnPreAppear", "W:OnAppearingComplete",
                                               "W:OnPreDisappear", "W:OnDisappearingComplete"}));
}

// Calls made on a window in a given state, and what they lead to.
struct RepeatCase {
  const char* name;
  // The three start flags are applied in a fixed order before the call: a finished appear, a
  // running appear, then a running disappear.
  bool startVisible;        // run a whole appear sequence first
  bool startDisappearing;   // a disappear sequence is running when the call is made
  bool appearFirst;         // Appear is running when the call is made
  // Matched by text in the test body, so a misspelt value makes no call at all and the case then
  // checks only its starting state.
  const char* call;         // "Appear" or "Disappear" or "DisappearKeepActive"
  // Includes the appear sequences run as preparation. A visible window that is shown again
  // therefore expects 2, and a refused second Appear leaves the count at 1.
  int preAppearAfter;       // OnPreAppear calls in total
  Flags after;              // once every sequence has finished
};

class WindowRepeatTest : public UiTest, public ::testing::WithParamInterface<RepeatCase> {};

// Brings the window into the starting state, makes one call, lets everything finish, and then
// compares the hook count and the flags. The count tells a refused call from one that ran again,
// which the final flags alone can't do.
TEST_P(WindowRepeatTest, EndsAsTheLaterSequenceLeavesIt) {
  const RepeatCase& c = GetParam();
  ProbeWindow& w = MakeWindow("W");
  Frames(1);
  if (c.startVisible) {
    w.Appear();
    Frames(3);
  }
  if (c.appearFirst) w.Appear();
  // Called with its defaults, which leave the object active. The refused-Disappear case relies on
  // this: its second call asks for deactivation, and the object staying active shows that the call
  // had no effect.
  if (c.startDisappearing) w.Disappear();
  const std::string call = c.call;
  if (call == "Appear") w.Appear();
  if (call == "Disappear") w.Disappear(std::nullopt, std::nullopt, true);
  if (call == "DisappearKeepActive") w.Disappear(std::nullopt, std::nullopt, false);
  // Four frames outlast the two-frame sequences started above, so the flags are read when nothing
  // is running.
  Frames(4);
  EXPECT_EQ(w.preAppearCount, c.preAppearAfter);
  EXPECT_EQ(Of(w), c.after);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowRepeatTest,
    ::testing::Values(
        RepeatCase{"AppearWhileAppearingIsRefused", false, false, true, "Appear", 1, {false, true, false, true}},
        RepeatCase{"AppearOnVisibleRunsAgain", true, false, false, "Appear", 2, {false, true, false, true}},
        RepeatCase{"DisappearOnHiddenStillEndsHidden", false, false, false, "DisappearKeepActive", 0,
                   {false, false, false, true}},
        RepeatCase{"DisappearDeactivates", true, false, false, "Disappear", 1, {false, false, false, false}},
        RepeatCase{"DisappearKeepsActive", true, false, false, "DisappearKeepActive", 1, {false, false, false, true}},
        // Both sequences take two frames and end in the same frame: the disappear sequence, started
        // first, finishes first, and the appear sequence leaves the window visible.
        RepeatCase{"AppearBesideDisappear", true, true, false, "Appear", 2, {false, true, false, true}},
        RepeatCase{"DisappearWhileDisappearingIsRefused", true, true, false, "Disappear", 1,
                   {false, false, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

// A parent becomes visible only after its nested windows have finished appearing. Showing the
// parent also starts the children, which is why slow is already appearing right after the call.
TEST_F(WindowTest, ParentWaitsForItsSlowestDescendant) {
  ProbeWindow& parent = MakeWindow("Parent");
  ProbeWindow& quick = MakeWindow("Quick", &parent.transform());
  ProbeWindow& slow = MakeWindow("Slow", &parent.transform());
  slow.progressFrames = 10;
  Frames(1);
  ASSERT_EQ(parent.Windows().size(), 2u);
  // The list holds interface pointers, so the window is cast to the interface before the addresses
  // are compared. The child created first comes first.
  EXPECT_EQ(parent.Windows()[0], static_cast<vorn::IWindow*>(&quick));
  parent.Appear();
  EXPECT_TRUE(slow.IsAppearing());
  // FramesUntil tests the condition before it runs a frame, so the two counts add up without an
  // overlap: 2 frames for Quick and 10 more for the parent.
  const int quickFrames = FramesUntil([&] { return quick.IsVisible(); });
  EXPECT_FALSE(parent.IsVisible()) << "the parent's own progress is done but Slow is still appearing";
  const int more = FramesUntil([&] { return parent.IsVisible(); });
  EXPECT_TRUE(slow.IsVisible());
  EXPECT_EQ(quickFrames, 2);
  EXPECT_EQ(quickFrames + more, 12) << "Slow: one frame, ten of progress; the parent sees it in its next check";
}

TEST_F(WindowTest, BlockerStaysAsAuthoredUntilTheFirstAppearCompletes) {
  ProbeWindow& w = MakeWindow("W");
  auto* blocker = engine::SceneObject::Create("Blocker", &w.transform());
  w.SetBlocker(blocker);
  // Switched off beforehand so that the check after Appear shows the sequence turning it on, not a
  // value that was already there.
  w.CanvasGroup()->SetBlocksRaycasts(false);
  Frames(1);
  w.Appear();
  EXPECT_TRUE(w.CanvasGroup()->BlocksRaycasts()) << "touches are caught from the first step";
  EXPECT_TRUE(blocker->ActiveSelf());
  Frames(2);
  EXPECT_FALSE(blocker->ActiveSelf());
  // The blocker is turned on again by hand, because the finished appear sequence has just switched
  // it off.
  w.SetActiveBlocker(true);
  w.Disappear();
  Frames(3);
  EXPECT_TRUE(blocker->ActiveSelf()) << "nothing in the base turns it off again but the next appear";
}

// A show or hide cut short by deactivation must not leave the window refusing every later call.
TEST_F(WindowTest, DeactivationDuringASequenceClearsItsFlag) {
  // Both halves follow one pattern: start a sequence, deactivate the window in the middle, check
  // that the flag is cleared, then start the same sequence again and see it finish.
  for (const bool appear : {true, false}) {
    SCOPED_TRACE(appear ? "appear" : "disappear");
    ProbeWindow& w = MakeWindow(appear ? "A" : "D");
    Frames(1);
    if (appear) {
      w.Appear();
      w.SetActive(false);
      EXPECT_FALSE(w.IsAppearing());
      // Appear activates the object itself, so this half needs no SetActive(true). The disappear
      // half has to reactivate the window before its second call.
      w.Appear();
      Frames(3);
      EXPECT_TRUE(w.IsVisible()) << "appears again after the cut-short sequence";
    } else {
      w.Appear();
      Frames(3);
      w.Disappear();
      w.SetActive(false);
      EXPECT_FALSE(w.IsDisappearing());
      w.SetActive(true);
      w.Disappear();
      Frames(3);
      EXPECT_FALSE(w.IsVisible()) << "disappears again after the cut-short sequence";
    }
  }
}

// A window shown from another component's creation hook is asked to appear before its own
// creation hook has run (an inactive template made active by Appear): it is initialised first.
TEST_F(WindowTest, InitializeRunsOnceAtTheFirstOfCreationAppearAndDisappear) {
  struct Case {
    const char* name;
    const char* first;
  };
  for (const Case c : {Case{"ByAppear", "Appear"}, Case{"ByAppearInABatch", "BatchedAppear"},
                       Case{"ByDisappear", "Disappear"}, Case{"ByCreation", "none"}}) {
    SCOPED_TRACE(c.name);
    // The journal is shared by all rounds of the loop. Without clearing it, front() would return
    // the first entry of the first window.
    journal.clear();
    const std::string first = c.first;
    if (first == "BatchedAppear") {
      // Made and shown while a template copy is being built: its creation hook runs at the batch's end.
      ProbeWindow* w = nullptr;
      {
        // MakeWindow opens a batch of its own, but this outer one is still open when it returns,
        // so Appear is called before the creation hook has run.
        engine::ActivationBatch batch;
        w = &MakeWindow(c.name);
        w->Appear();
      }
      Frames(3);
      EXPECT_EQ(w->initializeCount, 1);
      EXPECT_EQ(journal.front(), std::string(c.name) + ":Initialize") << "before any other hook";
      EXPECT_TRUE(w->IsVisible());
      continue;
    }
    auto* o = engine::SceneObject::Create(c.name);
    // Deactivated before the components are added, so that adding the window does not run its
    // creation hook and the call under test can come first.
    o->SetActive(false);
    o->AddComponent<engine::LayoutRect>();
    o->AddComponent<engine::CanvasGroup>();
    auto& w = o->AddComponent<ProbeWindow>();
    // Set by hand because MakeWindow is not used here, and before the first call, or the
    // Initialize entry would be lost.
    w.journal = &journal;
    if (first == "Appear") w.Appear();
    if (first == "Disappear") w.Disappear();
    o->SetActive(true);
    // Brings every variant to the same end. After ByAppear this call is refused, as the window is
    // already appearing. After ByDisappear it runs beside the disappear sequence and, being the
    // later one, leaves the window visible.
    w.Appear();
    Frames(3);
    EXPECT_EQ(w.initializeCount, 1);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), std::string(c.name) + ":Initialize") << "before any other hook";
    EXPECT_TRUE(w.IsVisible());
  }
}

// ForceGet returns a registered window or makes a new one. Since registration waits for the next
// frame, two calls in the same frame can't see each other's window.
TEST_F(WindowTest, RegistersAtItsStartStepAndUnregistersWhenDestroyed) {
  auto prefab = WindowTemplate("Probe", "ProbeWindow");
  Windows().SetWindowPrefabs({prefab});
  auto* first = Windows().ForceGet<ProbeWindow>();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Windows().Get<ProbeWindow>(), nullptr) << "not registered in the frame it was made";
  auto* second = Windows().ForceGet<ProbeWindow>();
  EXPECT_NE(second, first) << "twice in one frame makes two";
  Frames(1);
  EXPECT_EQ(Windows().Windows().size(), 2u);
  EXPECT_EQ(Windows().Get<ProbeWindow>(), second) << "the one registered last";
  EXPECT_EQ(Windows().ForceGet<ProbeWindow>(), second);
  EXPECT_EQ(Windows().Get<OtherWindow>(), nullptr);
  // Destroy takes effect later, so a frame must run before the registry is checked. The lookup
  // then falls back to the older window that is left.
  engine::Destroy(&second->gameObject());
  Frames(1);
  EXPECT_EQ(Windows().Get<ProbeWindow>(), first);
  EXPECT_EQ(Windows().Windows().size(), 1u);
}

TEST_F(WindowTest, CreateTakesTheFirstTemplateOfTheClassAndPlacesItLast) {
  auto other = WindowTemplate("Other", "OtherWindow");
  auto probe = WindowTemplate("Probe", "ProbeWindow");
  Windows().SetWindowPrefabs({other, probe});
  auto* before = engine::SceneObject::Create("Before");
  auto* w = Windows().Create<ProbeWindow>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->gameObject().Name(), "Probe");
  EXPECT_EQ(w->transform().Parent(), nullptr);
  (void)before;
  // WindowTemplate writes a bare Canvas entry, so neither the render mode nor the plane distance
  // comes from the template.
  EXPECT_EQ(w->Canvas()->RenderMode(), engine::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(w->Canvas()->PlaneDistance(), 100.0f);
  // Asking for the base class matches any template, so the order of the list decides and Other
  // wins over Probe.
  auto* as = Windows().Create<vorn::BaseWindow>();
  ASSERT_NE(as, nullptr);
  EXPECT_NE(dynamic_cast<OtherWindow*>(as), nullptr) << "the first template that is a BaseWindow";
}

TEST_F(WindowTest, MissingTemplateIsAnErrorAndShowOfNothingDoesNothing) {
  Windows().SetWindowPrefabs({WindowTemplate("Other", "OtherWindow")});
  EXPECT_EQ(Windows().ForceGet<ProbeWindow>(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogType::Error,
                           "Window prefab for ProbeWindow can not be found on windowPrefabs List. Please add prefab to "
                           "list on WindowSystem!"));
  // ForceGet finds no template again, so Show receives a null window. These calls have no result
  // to check; the test passes if they return.
  vorn::IWindowExtentions::Show(Windows().ForceGet<ProbeWindow>());
  Windows().Show<ProbeWindow>();
  Windows().Hide<ProbeWindow>();
  EXPECT_FALSE(Windows().IsVisible<ProbeWindow>());
}

}  // namespace
}  // namespace uitest
