// Hand tutorials: the life cycle around the first touch and the input gate, finding a tutorial that
// is still appearing, the pool, and the clear messages for broken content.
#include <gtest/gtest.h>

#include "game_fixture.h"

namespace uitest {
namespace {

class TutorialTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    PlaceGame();
    (void)EventManager::RegisterHandler<vorn::TutorialAppearingCompletedEvent>([this](const auto&) { ++gateOpened; });
  }
  vorn::TutorialSystem& Tutorials() { return *Vorn::GetSystem<vorn::TutorialSystem>(); }
  int gateOpened = 0;
};

TEST_F(TutorialTest, OpensTheInputGateWhenAppearedAndStartsTheGameOnTheFirstTouchOnly) {
  vorn::LoadCurrentLevel();
  FramesUntil([&] { return Tutorial() != nullptr && Tutorial()->IsAppearing(); });
  auto* tutorial = Tutorial();
  ASSERT_NE(tutorial, nullptr);
  EXPECT_FLOAT_EQ(tutorial->CanvasGroup()->Alpha(), 0.0f) << "appears invisible";
  EventManager::Send(vorn::FirstInputEvent::Create());
  EXPECT_EQ(States().GamesStarted(), 0) << "a touch before it is visible is ignored";
  EXPECT_EQ(gateOpened, 0);
  FramesUntil([&] { return tutorial->IsVisible(); });
  EXPECT_EQ(gateOpened, 1);
  const int fade = FramesUntil([&] { return tutorial->CanvasGroup()->Alpha() >= 1.0f; });
  EXPECT_NEAR(fade / 60.0f, 0.15f, 0.04f);
  Frames(3);
  EXPECT_EQ(tutorial->animator()->CurrentState(), "Eight") << "the Hand trigger starts the eight";
  EXPECT_FLOAT_EQ(tutorial->animator()->Speed(), 1.0f);

  EventManager::Send(vorn::FirstInputEvent::Create());
  EventManager::Send(vorn::FirstInputEvent::Create());
  EXPECT_EQ(States().GamesStarted(), 1);
  EXPECT_TRUE(tutorial->IsDisappearing());
  FramesUntil([&] { return !tutorial->gameObject().ActiveSelf(); });
  EXPECT_FALSE(engine::ObjectPool::IsSpawned(&tutorial->gameObject())) << "back in the pool";
  EXPECT_EQ(Tutorial(), tutorial) << "still registered while pooled";
  EXPECT_TRUE(States().IsGamePlaying());
}

TEST_F(TutorialTest, ATutorialStillAppearingIsFoundSoTwoCallsInOneFrameSpawnOne) {
  auto* first = Tutorials().ForceGet<vorn::EightSlideHandTutorial>();
  ASSERT_NE(first, nullptr);
  first->Appear();
  auto* second = Tutorials().ForceGet<vorn::EightSlideHandTutorial>();
  EXPECT_EQ(second, first) << "the first has not registered yet, but it is appearing";
  Frames(1);
  EXPECT_EQ(Tutorials().ForceGet<vorn::EightSlideHandTutorial>(), first) << "registered now and still appearing";
  EXPECT_EQ(Tutorials().handTutorials().size(), 1u);
}

TEST_F(TutorialTest, AHiddenTutorialIsSpawnedAgainFromThePool) {
  LoadToReady();
  auto* tutorial = Tutorial();
  EventManager::Send(vorn::FirstInputEvent::Create());
  FramesUntil([&] { return !tutorial->gameObject().ActiveSelf(); });
  auto* again = Tutorials().ForceGet<vorn::EightSlideHandTutorial>();
  EXPECT_EQ(again, tutorial) << "the pool hands back the despawned copy";
  EXPECT_FLOAT_EQ(again->CanvasGroup()->Alpha(), 0.0f) << "reset on spawn";
}

TEST_F(TutorialTest, AReloadWhileShowingMovesTheTouchHandlerToTheNextLoad) {
  LoadToReady();
  auto* tutorial = Tutorial();
  EventManager::Send(vorn::LevelUnloadedEvent::Create());
  EventManager::Send(vorn::FirstInputEvent::Create());
  EXPECT_EQ(States().GamesStarted(), 0) << "unregistered at unload";
  tutorial->OnLevelLoaded(vorn::LevelLoadedEvent::Create(nullptr, {}));
  EventManager::Send(vorn::FirstInputEvent::Create());
  EXPECT_EQ(States().GamesStarted(), 1);
}

TEST_F(TutorialTest, BrokenContentIsALogLineNotACrash) {
  // A zero duration: the hand moves at the speed of 1 s and says why.
  LoadToReady();
  auto* tutorial = Tutorial();
  tutorial->SetDuration(0.0f);
  tutorial->PlayAnimation(true, false);
  Frames(2);
  EXPECT_FLOAT_EQ(tutorial->animator()->Speed(), 1.0f);
  EXPECT_TRUE(log.Contains(engine::LogType::Warning,
                           "EightSlideHandTutorial on 'EightSlideHandTutorial': duration must be above 0 (it is 0); 1 s is used."));
  // No template of the class: the error line, and the last known one (or nothing) comes back.
  Tutorials().SetHandTutorialPrefabs({});
  EventManager::Send(vorn::FirstInputEvent::Create());
  FramesUntil([&] { return !tutorial->gameObject().ActiveSelf(); });
  EXPECT_EQ(Tutorials().ForceGet<vorn::EightSlideHandTutorial>(), tutorial);
  EXPECT_EQ(Tutorials().ForceGet<vorn::SwipeHandTutorial>(), nullptr);
  EXPECT_EQ(log.Count("Hand tutorial prefab can not be found on handTutorialPrefabs List. Please add prefab to list on "
                      "TutorialService!"),
            2);
}

// The code-tweened hands: the swipe's turning points and the tap's press, at their times.
TEST_F(TutorialTest, SwipeAndTapMoveTheHandOnTheirTimetable) {
  auto* swipe = Tutorials().ForceGet<vorn::SwipeHandTutorial>();
  auto* tap = Tutorials().ForceGet<vorn::TapHandTutorial>();
  ASSERT_NE(swipe, nullptr);
  ASSERT_NE(tap, nullptr);
  swipe->Appear();
  tap->Appear();
  FramesUntil([&] { return swipe->IsVisible() && tap->IsVisible(); });
  FramesUntil([&] { return swipe->CanvasGroup()->Alpha() >= 1.0f; });
  Frames(2);  // the play task's one-frame wait, then the first update of the sequence
  Frames(30);  // 0.5 s: the first half-swing
  EXPECT_NEAR(swipe->HandRect()->AnchoredPosition().x, 200.0f, 8.0f);
  Frames(60);  // 1 s: to the left turning point
  EXPECT_NEAR(swipe->HandRect()->AnchoredPosition().x, -160.0f, 8.0f);
  // The tap's first run: fade in 0.15 s, then the press to 0.8 over 1 s (about 0.95 s in).
  EXPECT_LT(tap->HandRect()->transform().LocalScale().x, 1.0f);
}

}  // namespace
}  // namespace uitest
