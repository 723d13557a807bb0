/*
 * Pushes pointer events into the shared queue, runs a frame and checks which UI elements hear them
 * and what buttons, toggles and sliders make of them. Every test starts from a Scene, whose
 * recorders write what they hear into one log, in order, as text such as "Front:Down(540,960)".
 * The queue is emptied in the input phase of a frame, so nothing is heard until a frame has run. A
 * press lasts across frames until it is released or cancelled, which lets a test change the scene
 * in the middle of one.
 */
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/selectable.h"
#include "tests/engine/ui/ui_test_util.h"

using namespace engine;
using namespace uitest;

namespace {

using Events = std::vector<std::string>;
constexpr Vec2 kCentre{540, 960};
constexpr Vec2 kCorner{50, 50};

PointerEvent Down(Vec2 p) { return {PointerEventType::Down, p, 0}; }
PointerEvent Up(Vec2 p) { return {PointerEventType::Up, p, 0}; }
PointerEvent Move(Vec2 p) { return {PointerEventType::Move, p, 0}; }
PointerEvent Cancel(Vec2 p) { return {PointerEventType::Cancel, p, 0}; }

// A full-screen invisible "Back" and a 200x200 "Front" image in the middle drawn over it.
struct Scene {
  Application app;
  Events log;
  Canvas* canvas;
  LayoutRect* back;
  LayoutRect* front;
  Scene() {
    ui::Install(app);
    canvas = &MakeCanvas();
    back = &MakeRect("Back", canvas->transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    back->gameObject().AddComponent<InvisibleGraphic>();
    back->gameObject().AddComponent<Recorder>(&log);
    // Both anchors sit in the middle, so the size is taken as it is: x runs from 440 to 640 and y
    // from 860 to 1060.
    front = &MakeRect("Front", canvas->transform(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 200});
    front->gameObject().AddComponent<Image>();
    front->gameObject().AddComponent<Recorder>(&log);
  }
  // The events all go through in one frame, and the log is cleared first, so the result holds only
  // what this call caused. A press left open by one call is still held in the next.
  Events Run(std::initializer_list<PointerEvent> events) {
    log.clear();
    for (const auto& e : events) PointerInput::Push(e);
    app.RunFrames(1);
    return log;
  }
};

TEST(PointerRouting, TopMostElementThatCatchesTouchesWins) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> setup;
    Vec2 at;
    const char* receiver;
  };
  const Case cases[] = {
      {"front over back", [](Scene&) {}, kCentre, "Front"},
      {"outside front", [](Scene&) {}, kCorner, "Back"},
      {"front edge counts as inside", [](Scene&) {}, {640, 1060}, "Front"},
      {"back drawn last is on top", [](Scene& s) { s.back->transform().SetAsLastSibling(); }, kCentre, "Back"},
      {"front not a raycast target",
       [](Scene& s) { s.front->gameObject().GetComponent<Image>()->SetRaycastTarget(false); }, kCentre, "Back"},
      {"front group lets touches through",
       [](Scene& s) { s.front->gameObject().AddComponent<CanvasGroup>().SetBlocksRaycasts(false); }, kCentre, "Back"},
      {"front invisible but catches touches",
       [](Scene& s) { s.front->gameObject().AddComponent<CanvasGroup>().SetAlpha(0); }, kCentre, "Front"},
      {"front inactive", [](Scene& s) { s.front->gameObject().SetActive(false); }, kCentre, "Back"},
      {"front image disabled", [](Scene& s) { s.front->gameObject().GetComponent<Image>()->SetEnabled(false); },
       kCentre, "Back"},
      {"canvas with higher sort order is on top",
       [](Scene& s) {
         // The scene's own canvas ranks between 1 and -1, as this case and the one for a lower
         // order show, so the sort order decides here and not the order of creation.
         Canvas& over = MakeCanvas("Over", 1);
         LayoutRect& r = MakeRect("Cover", over.transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
         r.gameObject().AddComponent<InvisibleGraphic>();
         r.gameObject().AddComponent<Recorder>(&s.log);
       },
       kCentre, "Cover"},
      {"canvas with lower sort order is below",
       [](Scene& s) {
         Canvas& under = MakeCanvas("Under", -1);
         LayoutRect& r = MakeRect("Cover", under.transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
         r.gameObject().AddComponent<InvisibleGraphic>();
         r.gameObject().AddComponent<Recorder>(&s.log);
       },
       kCentre, "Front"},
  };
  for (const Case& c : cases) {
    Scene s;
    c.setup(s);
    std::string at = fmt::format("({},{})", c.at.x, c.at.y);
    // A press and release on one spot gives Down, Up and then Click, in that order and all to the
    // same element.
    Events expected{std::string(c.receiver) + ":Down" + at, std::string(c.receiver) + ":Up" + at,
                    std::string(c.receiver) + ":Click" + at};
    EXPECT_EQ(s.Run({Down(c.at), Up(c.at)}), expected) << c.name;
    // Asked for the top element alone, at one point or at several at once: the first of the list.
    const Vec2 points[] = {c.at, kCorner, {-10, -10}};
    // The corner lies outside Front and the last point is off the screen, so the batch mixes
    // different answers, and each must come back at the index of its point.
    const std::vector<Graphic*> tops = EventSystem::RaycastTopEach(points);
    ASSERT_EQ(tops.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      const std::vector<Graphic*> all = EventSystem::RaycastAll(points[i]);
      Graphic* first = all.empty() ? nullptr : all.front();
      EXPECT_EQ(EventSystem::RaycastTop(points[i]), first) << c.name << ", point " << i;
      EXPECT_EQ(tops[i], first) << c.name << ", point " << i;
    }
    EXPECT_EQ(tops[2], nullptr) << c.name;
  }
}

TEST(PointerRouting, ClickAgainstDragThresholdAndDragDeltas) {
  struct Case {
    const char* name;
    std::vector<PointerEvent> events;
    Events expected;
  };
  // Deltas are taken from the previous event, not from the press: with moves to 545 and then 560
  // the drag begins with (15,0). A wobble of about 7 pixels stays a click and a move of 20 becomes
  // a drag. The final delta belongs to the release, so letting go at the last move's position
  // gives EndDrag(0,0), and at (30,40) after (40,40) it gives (-10,0).
  const Case cases[] = {
      {"wobble under the threshold still clicks",
       {Down({540, 960}), Move({545, 963}), Up({546, 963})},
       {"Front:Down(540,960)", "Front:Up(546,963)", "Front:Click(546,963)"}},
      {"drag past the threshold: begin and drag on the same move, no click",
       {Down({540, 960}), Move({545, 960}), Move({560, 960}), Move({570, 965}), Up({570, 965})},
       {"Front:Down(540,960)", "Front:BeginDrag(15,0)", "Front:Drag(15,0)", "Front:Drag(10,5)", "Front:Up(570,965)",
        "Front:EndDrag(0,0)"}},
      {"drag continues off the element and ends with the last delta",
       {Down({540, 960}), Move({540, 1000}), Move({40, 40}), Up({30, 40})},
       {"Front:Down(540,960)", "Front:BeginDrag(0,40)", "Front:Drag(0,40)", "Front:Drag(-500,-960)",
        "Front:Up(30,40)", "Front:EndDrag(-10,0)"}},
      {"release over another element: up to the pressed one, no click",
       {Down(kCentre), Up(kCorner)}, {"Front:Down(540,960)", "Front:Up(50,50)"}},
      {"moves without a press send nothing", {Move(kCentre), Move(kCorner)}, {}},
      {"a release without a press sends nothing", {Up(kCentre)}, {}},
      {"a cancelled press (the window lost focus) ends without a click",
       {Down(kCentre), Cancel(kCentre)}, {"Front:Down(540,960)", "Front:Up(540,960)"}},
      {"a cancelled drag ends the drag",
       {Down({540, 960}), Move({560, 960}), Cancel({560, 960})},
       {"Front:Down(540,960)", "Front:BeginDrag(20,0)", "Front:Drag(20,0)", "Front:Up(560,960)", "Front:EndDrag(0,0)"}},
  };
  for (const Case& c : cases) {
    Scene s;
    s.log.clear();
    // All the events of a case share one frame, so each move has to be routed by itself; merged
    // moves would lose steps such as (15,0) and (10,5).
    for (const auto& e : c.events) PointerInput::Push(e);
    s.app.RunFrames(1);
    EXPECT_EQ(s.log, c.expected) << c.name;
  }
}

TEST(PointerRouting, EventsAreRoutedInTheInputPhaseNotWhenPushed) {
  Scene s;
  s.log.clear();
  PointerInput::Push(Down(kCentre));
  EXPECT_TRUE(s.log.empty());
  EXPECT_FALSE(EventSystem::IsPressed());
  s.app.RunFrames(1);
  EXPECT_EQ(s.log, Events{"Front:Down(540,960)"});
  EXPECT_TRUE(EventSystem::IsPressed());
  // Forty pixels is past the threshold, and the press from the earlier frame is still held, so
  // this starts a drag.
  PointerInput::Push(Move({540, 1000}));
  s.app.RunFrames(1);
  EXPECT_TRUE(EventSystem::IsDragging());
}

TEST(PointerRouting, EventBubblesToTheFirstParentWithAHandler) {
  Scene s;
  // A picture inside Front with no handler of its own: Front hears its touches.
  LayoutRect& icon = MakeRect("Icon", s.front->transform(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {50, 50});
  // The icon lies over Front's middle and catches the ray, but the event climbs from it to the
  // nearest parent that can handle it.
  icon.gameObject().AddComponent<Image>();
  EXPECT_EQ(s.Run({Down(kCentre), Up(kCentre)}),
            (Events{"Front:Down(540,960)", "Front:Up(540,960)", "Front:Click(540,960)"}));
  // A handler that is disabled is passed over.
  icon.gameObject().AddComponent<Recorder>(&s.log).SetEnabled(false);
  // Had the disabled recorder been called, the first entry would start with "Icon".
  EXPECT_EQ(s.Run({Down(kCentre), Up(kCentre)}).front(), "Front:Down(540,960)");
}

TEST(PointerRouting, HandlerDestroyedDuringPressIsSkipped) {
  Scene s;
  s.Run({Down(kCentre)});
  DestroyImmediate(&s.front->gameObject());
  // The release is not handed to Back, though Back is now on top at that point: it belongs to the
  // press, whose element is gone. The next press starts afresh.
  EXPECT_EQ(s.Run({Up(kCentre)}), Events{});
  EXPECT_EQ(s.Run({Down(kCentre), Up(kCentre)}),
            (Events{"Back:Down(540,960)", "Back:Up(540,960)", "Back:Click(540,960)"}));
}

TEST(Button, ClicksOnlyWhenInteractableAndDoesNotLetTheTouchThrough) {
  struct Case {
    const char* name;
    std::function<void(Scene&, Button&)> setup;
    int clicks;
  };
  const Case cases[] = {
      {"interactable", [](Scene&, Button&) {}, 1},
      {"not interactable", [](Scene&, Button& b) { b.SetInteractable(false); }, 0},
      {"group not interactable",
       [](Scene& s, Button&) { s.front->gameObject().AddComponent<CanvasGroup>().SetInteractable(false); }, 0},
      {"parent group not interactable",
       [](Scene& s, Button&) { s.canvas->gameObject().AddComponent<CanvasGroup>().SetInteractable(false); }, 0},
      {"button disabled", [](Scene&, Button& b) { b.SetEnabled(false); }, 0},
  };
  for (const Case& c : cases) {
    Scene s;
    // Back keeps the only recorder, so anything in the log means that the touch got past the
    // button.
    DestroyImmediate(s.front->gameObject().GetComponent<Recorder>());
    Button& b = s.front->gameObject().AddComponent<Button>();
    int clicks = 0;
    b.onClick.Add([&] { ++clicks; });
    c.setup(s, b);
    Events seen = s.Run({Down(kCentre), Up(kCentre)});
    EXPECT_EQ(clicks, c.clicks) << c.name;
    if (std::string(c.name) != "button disabled") {
      EXPECT_TRUE(seen.empty()) << c.name << ": the back must not get the touch";
    }
  }
}

TEST(Toggle, ClickFlipsAndNotifiesSetWithoutNotifyDoesNot) {
  Scene s;
  Toggle& t = s.front->gameObject().AddComponent<Toggle>();
  LayoutRect& mark = MakeRect("Mark", s.front->transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  Image& markImage = mark.gameObject().AddComponent<Image>();
  markImage.SetRaycastTarget(false);
  t.SetGraphic(&markImage);
  std::vector<bool> heard;
  t.onValueChanged.Add([&](bool v) { heard.push_back(v); });
  EXPECT_TRUE(t.IsOn());
  s.Run({Down(kCentre), Up(kCentre)});
  EXPECT_FALSE(t.IsOn());
  EXPECT_FALSE(markImage.Enabled());
  t.SetIsOnWithoutNotify(true);
  EXPECT_TRUE(markImage.Enabled());
  t.SetIsOn(true);  // unchanged: no notification
  t.SetIsOn(false);
  // The first false comes from the click and the second from the last SetIsOn. The silent set and
  // the set to the same value add nothing.
  EXPECT_EQ(heard, (std::vector<bool>{false, false}));
  t.SetInteractable(false);
  s.Run({Down(kCentre), Up(kCentre)});
  EXPECT_FALSE(t.IsOn());
}

TEST(Slider, ValueClampsMovesTheFillAndFollowsThePointer) {
  Scene s;
  Slider& sl = s.front->gameObject().AddComponent<Slider>();
  LayoutRect& fill = MakeRect("Fill", s.front->transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  sl.SetFillRect(&fill);
  std::vector<float> heard;
  sl.onValueChanged.Add([&](float v) { heard.push_back(v); });
  sl.SetValue(0.25f);
  // The slider shows its value by moving the fill's right anchor: 0.25 gives a quarter of the
  // parent's width.
  EXPECT_EQ(fill.AnchorMax(), Vec2(0.25f, 1));
  sl.SetValue(3.0f);
  EXPECT_FLOAT_EQ(sl.Value(), 1.0f);
  sl.SetValueWithoutNotify(0.5f);
  // 3.0 is reported as the clamped 1.0, and the silent set to 0.5 is not reported.
  EXPECT_EQ(heard, (std::vector<float>{0.25f, 1.0f}));
  // Corner 2 is the upper right one: 440 + 0.5 * 200 = 540.
  EXPECT_FLOAT_EQ(fill.GetWorldCorners()[2].x, 540.0f);
  // Front spans x 440..640: pressing at 490 is a quarter along.
  s.Run({Down({490, 960})});
  EXPECT_FLOAT_EQ(sl.Value(), 0.25f);
  // The press of the call before is still held, so the move drags the value: (590 - 440) / 200 =
  // 0.75.
  s.Run({Move({590, 960}), Up({590, 960})});
  EXPECT_FLOAT_EQ(sl.Value(), 0.75f);
  sl.SetMinValue(0);
  sl.SetMaxValue(10);
  sl.SetWholeNumbers(true);
  sl.SetValue(4.4f);
  EXPECT_FLOAT_EQ(sl.Value(), 4.0f);
  EXPECT_FLOAT_EQ(sl.NormalizedValue(), 0.4f);
}

}  // namespace
