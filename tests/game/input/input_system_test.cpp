// The input gate, the first-input rules, the callback lists and the input canvas, as far as the
// platform's real pointer path.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/pointer_input.h"
#include "game/framework/services/vorn.h"
#include "game/input/input_canvas.h"
#include "game/input/input_system.h"
#include "tests/support/player_fixture.h"

namespace inputtest {
namespace {

using engine::Vec2;
using player_test::EventCounter;
using vorn::EventManager;
using vorn::InputSystem;
using vorn::Vorn;

// Writes every notification it gets to a journal.
class Listener : public engine::Component {
 public:
  std::vector<std::string> journal;
  void Attach(InputSystem& s) {
    s.OnPanBegan.Add(this, &Listener::Began);
    s.OnPanExecuting.Add(this, &Listener::Executing);
    s.OnPanEnded.Add(this, &Listener::Ended);
    s.OnTap.Add(this, &Listener::Tap);
    s.OnDown.Add(this, &Listener::Down);
    s.OnUp.Add(this, &Listener::Up);
  }
  void Began(Vec2 v) { Note("began", v); }
  void Executing(Vec2 v) { Note("drag", v); }
  void Ended(Vec2 v) { Note("ended", v); }
  void Tap(Vec2 v) { Note("tap", v); }
  void Down() { journal.push_back("down"); }
  void Up() { journal.push_back("up"); }

 private:
  // Coordinates are cut to whole numbers toward zero, so entries compare as plain text: {5, -2}
  // gives "began 5,-2", and 53.9 would be written as 53.
  void Note(const char* what, Vec2 v) {
    journal.push_back(std::string(what) + " " + std::to_string(int(v.x)) + "," + std::to_string(int(v.y)));
  }
};

class InputTest : public player_test::PlayerAppTest {
 protected:
  void SetUp() override {
    PlayerAppTest::SetUp();
    input = Vorn::GetSystem<InputSystem>();
    listener = &engine::SceneObject::Create("Listener")->AddComponent<Listener>();
    listener->Attach(*input);
  }
  static void OpenGate() { EventManager::Send(vorn::TutorialAppearingCompletedEvent::Create()); }
  static void LevelLoaded() { EventManager::Send(vorn::LevelLoadedEvent::Create(nullptr, {})); }
  static void LevelUnloaded() { EventManager::Send(vorn::LevelUnloadedEvent::Create()); }

  InputSystem* input = nullptr;
  Listener* listener = nullptr;
};

struct PointerCall {
  const char* name;
  std::function<void(InputSystem&)> call;
  std::vector<std::string> journal;  // with the gate open
  bool sendsFirstInput;
  friend void PrintTo(const PointerCall& c, std::ostream* os) { *os << c.name; }
};

const PointerCall kPointerCalls[] = {
    {"Down", [](InputSystem& s) { s.PointerDown(); }, {"down"}, true},
    {"Up", [](InputSystem& s) { s.PointerUp(); }, {"up"}, false},
    {"Click", [](InputSystem& s) { s.PointerClick({120, 340}); }, {"tap 120,340"}, false},
    {"DragStart", [](InputSystem& s) { s.DragStart({5, -2}); }, {"began 5,-2"}, false},
    {"DragExecuting", [](InputSystem& s) { s.DragExecuting({7, 3}); }, {"drag 7,3"}, false},
    {"DragEnd", [](InputSystem& s) { s.DragEnd({-4, 1}); }, {"ended -4,1"}, false},
};

class PointerGateTest : public InputTest, public ::testing::WithParamInterface<PointerCall> {};

// Runs one callback through three states: level loaded with the gate shut, gate open, and a new
// level after an unload. The level is loaded before the first call, so the missing first-input
// event can be put down to the gate and not to the lack of a level.
TEST_P(PointerGateTest, DroppedUntilTheTutorialHasAppearedThenForwardedAndOnlyDownStartsTheLevel) {
  EventCounter<vorn::FirstInputEvent> first;
  const PointerCall& c = GetParam();
  LevelLoaded();
  c.call(*input);
  EXPECT_TRUE(listener->journal.empty());
  EXPECT_EQ(first.count, 0);

  OpenGate();
  c.call(*input);
  EXPECT_EQ(listener->journal, c.journal);
  // For Down this also shows that the dropped press did not use up the level's first input: the
  // press after the gate opens still sends it.
  EXPECT_EQ(first.count, c.sendsFirstInput ? 1 : 0);

  // The unload is what shuts the gate. FirstInputIsSentOncePerLoadedLevel loads a second level
  // without one, and a press there still gets through.
  LevelUnloaded();
  LevelLoaded();
  listener->journal.clear();
  c.call(*input);
  EXPECT_TRUE(listener->journal.empty()) << "a new level does not open the gate; only the tutorial does";
}

INSTANTIATE_TEST_SUITE_P(EachCallback, PointerGateTest, ::testing::ValuesIn(kPointerCalls),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, FirstInputIsSentOncePerLoadedLevel) {
  EventCounter<vorn::FirstInputEvent> first;
  LevelLoaded();
  OpenGate();
  for (int i = 0; i < 4; ++i) input->PointerDown();
  EXPECT_EQ(first.count, 1);
  // A load alone re-arms the first input, so the four presses before it give one event and the two
  // after it give one more.
  LevelLoaded();
  input->PointerDown();
  input->PointerDown();
  EXPECT_EQ(first.count, 2);
}

TEST_F(InputTest, AThrowingFirstInputHandlerDoesNotMakeLaterTouchesStartTheLevelAgain) {
  int calls = 0;
  auto h = EventManager::RegisterHandler<vorn::FirstInputEvent>([&](const vorn::FirstInputEvent&) {
    ++calls;
    throw std::runtime_error("handler fault");
  });
  LevelLoaded();
  OpenGate();
  EXPECT_THROW(input->PointerDown(), std::runtime_error);
  // The flag has to be set before the event goes out, because the handler's exception leaves
  // PointerDown at the send. Set afterwards, it would stay false and the next press would call the
  // handler again, making calls 2.
  EXPECT_TRUE(input->IsFirstInputGiven());
  input->PointerDown();
  EXPECT_EQ(calls, 1);
  EventManager::UnregisterHandler(h);
}

TEST_F(InputTest, ADragWhoseBeginWasDroppedDeliversItsLaterMovements) {
  // The gate is shut for this call, so the begin is lost. That does not block the rest of the
  // drag: the movement and the end are let through with no "began" before them.
  input->DragStart({1, 0});
  OpenGate();
  input->DragExecuting({9, 0});
  input->DragEnd({2, 0});
  EXPECT_EQ(listener->journal, (std::vector<std::string>{"drag 9,0", "ended 2,0"}));
}

TEST_F(InputTest, ACallbackWhoseReceiverIsGoneIsNotCalled) {
  OpenGate();
  int calls = 0;
  auto* owner = engine::SceneObject::Create("Gone");
  input->OnDown.Add(owner, [&] { ++calls; });
  // Destroyed at once and not at the end of the frame, so the receiver is already gone when the
  // press arrives. The listener's own entry shows that a dead receiver does not stop the rest of
  // the list.
  engine::DestroyImmediate(owner);
  input->PointerDown();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(listener->journal, std::vector<std::string>{"down"});
}

TEST(CallbackList, ChangesDuringAnInvocationTakeEffectFromTheNext) {
  engine::Application app;
  vorn::CallbackList<int> list;
  std::vector<std::string> seen;
  auto* a = engine::SceneObject::Create("A");
  auto* b = engine::SceneObject::Create("B");
  std::function<void(int)> late = [&](int v) { seen.push_back("late " + std::to_string(v)); };
  list.Add(a, [&](int v) {
    seen.push_back("a " + std::to_string(v));
    // Both changes are made while the list is being walked. In Invoke(1) b still runs and late
    // does not; in Invoke(2) b is gone and late runs once, since the copy added during that second
    // pass would wait for a third.
    list.Remove(b);
    // A null receiver means the callback has no owner, and it is called as usual, unlike one whose
    // receiver was destroyed.
    list.Add(nullptr, late);
  });
  list.Add(b, [&](int v) { seen.push_back("b " + std::to_string(v)); });
  list.Invoke(1);
  list.Invoke(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"a 1", "b 1", "a 2", "late 2"}));
}

// A full-screen input canvas like the game scene's, reached through the platform's pointer events.
class InputCanvasTest : public InputTest {
 protected:
  vorn::InputCanvas* MakeCanvas() {
    engine::ActivationBatch batch;
    auto* root = engine::SceneObject::Create("InputCanvas");
    root->AddComponent<engine::Canvas>();
    auto& rect = root->AddComponent<engine::LayoutRect>();
    (void)rect;
    root->AddComponent<engine::InvisibleGraphic>();
    return &root->AddComponent<vorn::InputCanvas>();
  }
};

TEST_F(InputCanvasTest, AFailedSearchIsNotRememberedSoALaterCanvasIsFound) {
  // Asking before a canvas exists is the point of the test: if this null were cached, the next
  // lookup would return it too.
  EXPECT_EQ(input->inputCanvas(), nullptr);
  auto* canvas = MakeCanvas();
  EXPECT_EQ(input->inputCanvas(), canvas);
}

TEST_F(InputCanvasTest, ALaterCanvasConnectsItselfWithTheInterfaceCamera) {
  auto* cam = engine::SceneObject::Create("UI Camera");
  // The test hands the camera to nobody. It is tagged before the canvas exists, and after one
  // frame the canvas must have it as its world camera.
  cam->SetTag("UICamera");
  auto& camera = cam->AddComponent<engine::Camera>();
  auto* canvas = MakeCanvas();
  app.RunFrame();
  EXPECT_EQ(canvas->ConnectedSystem(), input);
  EXPECT_EQ(canvas->canvas()->RenderMode(), engine::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(canvas->canvas()->WorldCamera(), &camera);
  EXPECT_FLOAT_EQ(canvas->canvas()->PlaneDistance(), 100.0f);
}

struct ScreenCase {
  const char* name;
  int width, height;
  // The reference width is 1080: a tenth of a 540 screen is 54 screen pixels, which count double,
  // and a tenth of 1536 is 153.6, scaled by 1080/1536; both come to 108.
  float expectedDrag;  // reference pixels for a drag of a tenth of the screen's width
  friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }
};

class DragScaleTest : public InputCanvasTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(DragScaleTest, DragsArriveInReferencePixelsSoEveryScreenSteersTheSame) {
  const ScreenCase& sc = GetParam();
  engine::Screen::SetSize(sc.width, sc.height);
  MakeCanvas();
  OpenGate();
  app.RunFrame();
  using engine::PointerEventType;
  const float y = sc.height * 0.5f, x0 = sc.width * 0.3f, step = sc.width * 0.05f;
  engine::PointerInput::Push({PointerEventType::Down, {x0, y}, 0});
  app.RunFrame();
  engine::PointerInput::Push({PointerEventType::Move, {x0 + step, y}, 0});
  app.RunFrame();
  // Moves carry the pointer's absolute position, so this one lies two steps from the start. A step
  // is a twentieth of the width, 54 reference pixels.
  engine::PointerInput::Push({PointerEventType::Move, {x0 + 2 * step, y}, 0});
  app.RunFrame();
  engine::PointerInput::Push({PointerEventType::Up, {x0 + 2 * step, y}, 0});
  app.RunFrame();
  // Adds up the x parts: std::stof stops at the comma in an entry such as "drag 54,0" once the
  // word is cut off.
  float sum = 0;
  std::vector<std::string> kinds;
  // The entries "down" and "up" have no space; find then gives npos and substr keeps the whole
  // line.
  for (const auto& line : listener->journal) kinds.push_back(line.substr(0, line.find(' ')));
  EXPECT_EQ(kinds.front(), "down");
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), "up"), kinds.end());
  // The pan-executing notifications (what steering sums) add up to the whole drag.
  for (const auto& line : listener->journal)
    if (line.rfind("drag", 0) == 0) sum += std::stof(line.substr(line.find(' ') + 1));
  EXPECT_NEAR(sum, sc.expectedDrag, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Screens, DragScaleTest,
                         ::testing::Values(ScreenCase{"Window540x960", 540, 960, 108},
                                           ScreenCase{"Phone1080x1920", 1080, 1920, 108},
                                           ScreenCase{"Tablet1536x2048", 1536, 2048, 108}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace inputtest
