// The start-up loading bar's steps, the toast's timing, the level label, the heads-up layer, and
// pop-ups closing and destroying themselves.
#include <gtest/gtest.h>

#include "engine/tasks/task_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ui/widgets/game_open_loading.h"
#include "game/ui/widgets/heads_up_widgets.h"
#include "game_fixture.h"

namespace uitest {
namespace {

// ---- start-up loading bar ----

struct BarCase {
  // One limit and the percentage it leads to: the first multiple of 5 that is not below the limit.
  // For 22 the bar is at 20, which is under it, so it steps once more and stops at 25.
  const char* name;
  int limit;    // sent before the bar's first step; 0 keeps the default of 20
  int holdsAt;  // the percentage it stops at
};

class LoadingBarTest : public UiTest, public ::testing::WithParamInterface<BarCase> {
 protected:
  // Builds the bar with its slider and text as children and assigns both within the batch's scope,
  // so they are in place before the first frame.
  vorn::GameOpenLoading& MakeBar() {
    engine::ActivationBatch batch;
    auto* o = engine::SceneObject::Create("GameOpenLoading");
    slider_ = &engine::SceneObject::Create("Bar", &o->transform())->AddComponent<engine::Slider>();
    text_ = &engine::SceneObject::Create("Percentage", &o->transform())->AddComponent<engine::Text>();
    auto& loading = o->AddComponent<vorn::GameOpenLoading>();
    loading.SetSlider(slider_);
    loading.SetPercentageText(text_);
    return loading;
  }
  engine::Slider* slider_ = nullptr;
  engine::Text* text_ = nullptr;
};

// The limit is compared before each step, so one that is no multiple of 5 is passed by up to 5.
TEST_P(LoadingBarTest, HoldsAtTheFirstStepThatReachesItsLimit) {
  const BarCase& c = GetParam();
  vorn::GameOpenLoading& bar = MakeBar();
  // Sent before any frame, so the new limit is known before the bar could come to rest at 20.
  if (c.limit) EventManager::Send(vorn::SetGameOpenLoadingPercentageEvent::Create(c.limit));
  // Six seconds hold about 30 steps of 0.2 s. The highest case, 110, needs 22 of them, so the bar
  // has time left in which it must not move.
  Frames(60 * 6);
  EXPECT_EQ(bar.CurrentPercentage(), c.holdsAt);
  EXPECT_EQ(text_->GetText(), std::to_string(c.holdsAt) + "%");
  // At 110 the text reads 110% while the slider stays at its full value of 1.
  EXPECT_FLOAT_EQ(slider_->Value(), std::min(1.0f, c.holdsAt / 100.0f));
}

INSTANTIATE_TEST_SUITE_P(Limits, LoadingBarTest,
                         ::testing::Values(BarCase{"Default20", 0, 20}, BarCase{"Limit22StopsAt25", 22, 25},
                                           BarCase{"Limit80", 80, 80}, BarCase{"Limit100FillsIn4s", 100, 100},
                                           BarCase{"Limit110PassesTheFullBar", 110, 110}),
                         [](const auto& info) { return std::string(info.param.name); });

// The exact sequence of steps, one every 0.2 s of real time, with the default limit.
TEST_F(LoadingBarTest, StepsAreZeroZeroFiveTenFifteenTwentyThenHolds) {
  std::vector<int> steps;
  vorn::GameOpenLoading* bar = &MakeBar();
  // Sampled at once, then halfway between the 0.2 s steps (12 frames at 60 frames a second).
  steps.push_back(bar->CurrentPercentage());
  // Six frames are 0.1 s, half a step. Later samples then fall at 0.3 s, 0.5 s and so on, away
  // from the moments when the value changes, so a frame of drift cannot alter the list.
  Frames(6);
  for (int i = 0; i < 9; ++i) {
    steps.push_back(bar->CurrentPercentage());
    Frames(12);
  }
  EXPECT_EQ(steps, (std::vector<int>{0, 0, 5, 10, 15, 20, 20, 20, 20, 20}))
      << "0 on enable and 0 at the task's first step, then +5 per step, holding at 20";
  // A lower limit leaves it; a higher one resumes from where it stopped.
  EventManager::Send(vorn::SetGameOpenLoadingPercentageEvent::Create(10));
  // Two step lengths, in which a bar that obeyed the lower limit or restarted would have changed.
  Frames(24);
  EXPECT_EQ(bar->CurrentPercentage(), 20);
  EventManager::Send(vorn::SetGameOpenLoadingPercentageEvent::Create(30));
  // From 20 to 30 takes two steps; the other two show that it holds again.
  Frames(12 * 4);
  EXPECT_EQ(bar->CurrentPercentage(), 30);
  // The first game scene: 100 % at once, gone 0.4 s later; a second load restarts the wait.
  EventManager::Send(vorn::GameSceneLoadedEvent::Create({}));
  EXPECT_EQ(text_->GetText(), "100%");
  EXPECT_FLOAT_EQ(slider_->Value(), 1.0f);
  // 18 frames are 0.3 s, short of the 0.4 s wait.
  Frames(18);
  EventManager::Send(vorn::GameSceneLoadedEvent::Create({}));
  Frames(18);
  // 0.6 s have passed since the first event but only 0.3 s since the second, so the object
  // survives only if the second event restarted the wait.
  EXPECT_NE(engine::SceneManager::FindObjectByName("GameOpenLoading"), nullptr) << "the wait started over";
  // Brings the time since the second event to 26 frames, about 0.43 s, just past the wait.
  Frames(8);
  EXPECT_EQ(engine::SceneManager::FindObjectByName("GameOpenLoading"), nullptr);
}

// ---- toast ----

class ToastTest : public GameTest {};

// Samples the text's alpha and position at set times to show that the fade ends well before the
// slide does.
TEST_F(ToastTest, AMessageIsFullyShownAfterATenthAndGoneAfterOnePointFour) {
  PlaceGame();
  vorn::ToastMessageWindow::Toast("Ad is not ready!");
  Frames(1);
  auto* toast = Window<vorn::ToastMessageWindow>();
  ASSERT_NE(toast, nullptr);
  EXPECT_EQ(toast->ToastText()->GetText(), "Ad is not ready!");
  // Takes a time since the toast was asked for and runs only the frames still missing, so calls
  // must go forward in time. For 1.25 s the target is frame 75; coming from frame 9, it runs 66.
  auto alphaAt = [&](float seconds, int* frame) {
    Frames(static_cast<int>(seconds * 60.0f + 0.5f) - *frame);
    *frame = static_cast<int>(seconds * 60.0f + 0.5f);
    return toast->TextGroup()->Alpha();
  };
  // Starts at 1 because a frame has already run to let the window be made.
  int frame = 1;
  EXPECT_NEAR(alphaAt(0.15f, &frame), 1.0f, 0.01f);
  EXPECT_NEAR(alphaAt(1.25f, &frame), 1.0f, 0.01f);
  EXPECT_NEAR(alphaAt(1.5f, &frame), 0.0f, 0.01f);
  EXPECT_LT(toast->TextPanel()->AnchoredPosition().y, 0.0f) << "still sliding up";
  Frames(60);
  EXPECT_NEAR(toast->TextPanel()->AnchoredPosition().y, 0.0f, 0.01f);
  EXPECT_TRUE(toast->IsVisible()) << "the toast window stays shown";
  // A second message restarts both from the beginning.
  toast->ShowPanel("Again");
  // Both values are read without running a frame, so ShowPanel itself must put the text back to
  // transparent and 250 below its resting place.
  EXPECT_FLOAT_EQ(toast->TextGroup()->Alpha(), 0.0f);
  EXPECT_FLOAT_EQ(toast->TextPanel()->AnchoredPosition().y, -250.0f);
}

// No frame runs between the call and the check: the error has to be logged inside Toast, with the
// lost message quoted in it.
TEST_F(ToastTest, AMissingToastTemplateIsALogLine) {
  Windows().SetWindowPrefabs({});
  vorn::ToastMessageWindow::Toast("Ad is not ready!");
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "No toast window can be made: the message \"Ad is not ready!\" is not shown."));
}

// ---- level label and heads-up layer ----

TEST_F(ToastTest, TheLevelLabelAndTheHeadsUpLayerFollowTheGame) {
  PlaceGame();
  // The layer is instantiated once the game stands but before any level is loaded, which is why it
  // is expected to be hidden at first.
  engine::SceneObject* hud = content_->Instantiate(*content_->LoadPrefab("prefabs/ui/HeadsUp.prefab"));
  ASSERT_NE(hud, nullptr);
  auto* layer = hud->GetComponent<vorn::HeadsUpLayer>();
  auto* label = hud->GetComponentInChildren<vorn::LevelPanel>();
  ASSERT_NE(label, nullptr);
  EXPECT_FALSE(layer->IsShown());
  LoadToReady();
  EXPECT_TRUE(layer->IsShown());
  EXPECT_EQ(label->LevelText()->GetText(), "Level 1");
  // The first touch starts play, and play can then be won.
  EventManager::Send(vorn::FirstInputEvent::Create());
  States().WinGame();
  // Waits only until the won window exists, not until it has finished appearing; the layer must
  // already be hidden by then.
  FramesUntil([&] { return Window<vorn::GameWonWindow>() != nullptr; });
  EXPECT_FALSE(layer->IsShown());
  EXPECT_FALSE(hud->GetComponent<engine::CanvasGroup>()->BlocksRaycasts()) << "hidden, it catches no touches";
  EXPECT_EQ(label->LevelText()->GetText(), "Level 1") << "changes only on a level load";
  Window<vorn::GameWonWindow>()->_NextButton();
  // The tutorial is reused between levels, so its visibility alone does not prove a new round; the
  // current state must also be the fixture's own ready state.
  FramesUntil([&] { return States().CurrentGameState() == ready.get() && Tutorial()->IsVisible(); });
  EXPECT_EQ(label->LevelText()->GetText(), "Level 2");
}

// ---- pop-ups ----

class ProbePopUp : public vorn::BasePopUp {
 public:
  // Counts taps before passing them to the base class, so the closing behaviour is the real one
  // and a test can still tell that the tap arrived.
  int taps = 0;
  void OnBackgroundTap() override {
    ++taps;
    BasePopUp::OnBackgroundTap();
  }
};

class PopUpTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The type name must be registered before the template text that uses it is turned into a
    // prefab.
    engine::ContentTypes::Component<ProbePopUp>("ProbePopUp");
    PlaceGame();
    // The image and the button sit on the root, so the pop-up is its own background button, and
    // Contents is a separate child.
    const std::string path = WriteContent("prefabs/Probe.prefab", R"({ "name": "Probe",
      "components": [ { "type": "LayoutRect" }, { "type": "CanvasGroup" }, { "type": "ProbePopUp" },
                      { "type": "Image", "raycastTarget": true }, { "type": "Button" } ],
      "children": [ { "name": "Contents", "components": [ { "type": "LayoutRect" } ] } ] })");
    popUps().SetPopupPrefabs({Template(path)});
  }
  vorn::PopUpSystem& popUps() { return *Vorn::GetSystem<vorn::PopUpSystem>(); }
};

// Follows a pop-up from opening to destruction and then opens a second one, to show that the first
// leaves nothing behind in the system.
TEST_F(PopUpTest, ABackgroundTapClosesItAndItDestroysItselfAtTheEndOfThatFrame) {
  popUps().Show<ProbePopUp>();
  auto* popUp = popUps().Get<ProbePopUp>();
  // Show does not hand back a pop-up, and Get finds nothing until a frame has run, so callers must
  // not expect one at once.
  EXPECT_EQ(popUp, nullptr) << "registers at its start step";
  Frames(1);
  popUp = popUps().Get<ProbePopUp>();
  ASSERT_NE(popUp, nullptr);
  auto* main = Windows().Get<vorn::StaticMainCanvas>();
  EXPECT_EQ(popUp->transform().Parent(), &main->SafeAreaContainer()->transform()) << "inside the safe area";
  EXPECT_EQ(popUp->Contents()->gameObject().Name(), "Contents");
  FramesUntil([&] { return popUp->IsVisible(); });
  popUp->backgroundButton()->OnPointerClick({});
  EXPECT_EQ(popUp->taps, 1);
  EXPECT_FALSE(popUp->CanvasGroup()->BlocksRaycasts()) << "touches stop reaching it at once";
  // The reference turns false when the pop-up is destroyed. The raw pointer does not, so popUp
  // must not be used after the wait below.
  engine::Ref<ProbePopUp> ref(popUp);
  FramesUntil([&] { return !ref; }, 10);
  EXPECT_FALSE(ref) << "destroyed once hidden";
  EXPECT_EQ(popUps().Get<ProbePopUp>(), nullptr);
  EXPECT_TRUE(popUps().popUps().empty());
  // Called with no pop-up left in the list: it must do nothing that keeps the next Show from
  // working.
  popUps().HideAll();
  popUps().Show<ProbePopUp>();
  Frames(1);
  EXPECT_NE(popUps().Get<ProbePopUp>(), nullptr) << "the next opening makes a new one";
}

// Show during closing picks up the same pop-up, which starts to appear again, but the destruction
// begun by the tap is not called off. Code that reopens at that moment must expect to lose the
// pop-up.
TEST_F(PopUpTest, OpeningWhileClosingStillEndsInDestruction) {
  popUps().Show<ProbePopUp>();
  Frames(1);
  auto* popUp = popUps().Get<ProbePopUp>();
  FramesUntil([&] { return popUp->IsVisible(); });
  popUp->OnBackgroundTap();
  popUps().Show<ProbePopUp>();
  EXPECT_TRUE(popUp->IsAppearing());
  engine::Ref<ProbePopUp> ref(popUp);
  FramesUntil([&] { return !ref; }, 10);
  EXPECT_FALSE(ref);
}

TEST_F(PopUpTest, AMissingTemplateIsTheQuotedError) {
  // An empty template list makes Show fail within the call, so the log is checked without running
  // a frame.
  popUps().SetPopupPrefabs({});
  popUps().Show<ProbePopUp>();
  EXPECT_TRUE(log.Contains(engine::LogType::Error,
                           "Popup prefab can not be found on popupPrefabs List. Please add prefab to list on PopupService!"));
}

}  // namespace
}  // namespace uitest
