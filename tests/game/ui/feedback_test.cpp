// Feedback bubbles: spawned onto the main canvas, animated for their 1.5 s (1.875 s without the
// fade), back in the pool with their defaults, and the wobble's direction drawn on each showing.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/transform.h"
#include "game/ui/feedback/feedback.h"
#include "game_fixture.h"

namespace uitest {
namespace {

// Takes feedback bubbles through their cycle: taken from the pool, adjusted, shown by Appear(),
// animated, then deactivated and returned with their defaults. Time is measured by counting frames
// at 60 to the second, and a bubble counts as finished once its object is inactive. The fixture
// places the game first, because bubbles are attached to its main canvas, and then registers one
// template for each kind.
class FeedbackTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    PlaceGame();
    Feedbacks().SetFeedbackPrefabs({Project("EmojiFeedback"), Project("TextFeedback")});
  }
  vorn::FeedbackSystem& Feedbacks() { return *Vorn::GetSystem<vorn::FeedbackSystem>(); }
};

TEST_F(FeedbackTest, AnEmojiSpringsUpFadesAndGoesBackToThePool) {
  auto* emoji = Feedbacks().Create<vorn::EmojiFeedback>();
  ASSERT_NE(emoji, nullptr);
  EXPECT_EQ(emoji->transform().Parent(), &Windows().Get<vorn::StaticMainCanvas>()->transform()) << "on the main canvas";
  EXPECT_FLOAT_EQ(emoji->Content()->transform().LocalScale().x, 0.0f) << "defaults on spawn";
  // Each setter returns the bubble, so calls can be chained. They come after Create(), which
  // resets the values, and before Appear(), which uses them.
  vorn::IFeedbackExtentions::SetScale(emoji, 1.5f)->SetEmojiType(vorn::EmojiType::HeartEyes);
  emoji->Appear();
  EXPECT_TRUE(log.Contains("HeartEyes"));
  EXPECT_EQ(emoji->GetImage()->Sprite(), "images/emoji_HeartEyes.png");
  Frames(2 + 15);  // the sequence's frame, then 0.25 s: grown
  EXPECT_NEAR(emoji->Content()->transform().LocalScale().x, 1.5f, 0.1f);
  const int frames = FramesUntil([&] { return !emoji->gameObject().ActiveSelf(); });
  // The 17 frames already run are added back. The full 1.5 s is about 90 frames, and the tolerance
  // of 0.1 s allows 6 either way.
  EXPECT_NEAR((frames + 17) / 60.0f, 1.5f, 0.1f);
  EXPECT_FALSE(engine::ObjectPool::IsSpawned(&emoji->gameObject()));
  EXPECT_TRUE(emoji->IsVisible()) << "the flags stay as the appear sequence left them";
  auto* again = Feedbacks().Create<vorn::EmojiFeedback>();
  EXPECT_EQ(again, emoji) << "the pooled copy comes back";
  EXPECT_FLOAT_EQ(again->CanvasGroup()->Alpha(), 1.0f);
  EXPECT_FLOAT_EQ(again->Content()->transform().LocalScale().x, 0.0f);
}

TEST_F(FeedbackTest, WithoutTheFadeItStaysOpaqueAndShrinksAway) {
  auto* text = Feedbacks().Create<vorn::TextFeedback>();
  ASSERT_NE(text, nullptr);
  vorn::IFeedbackExtentions::SetFadeOffOnDisappear(text, false)->SetText("Nice!");
  text->SetColor({1, 0, 0, 1});
  float minAlpha = 1.0f;
  text->Appear();
  EXPECT_EQ(text->TextMesh()->GetText(), "Nice!");
  int frames = 0;
  while (text->gameObject().ActiveSelf() && frames < 600) {
    // Sampled on each frame, because the pool resets the alpha at the end and a single check
    // afterwards would miss a fade.
    minAlpha = std::min(minAlpha, text->CanvasGroup()->Alpha());
    Frames(1);
    ++frames;
  }
  EXPECT_FLOAT_EQ(minAlpha, 1.0f);
  // 1.875 s is about 112 frames, well below the limit of 600 that ends the loop if the bubble
  // stays active.
  EXPECT_NEAR(frames / 60.0f, 1.875f, 0.1f);
  EXPECT_EQ(text->Text(), "Feedback") << "the pool restored the defaults";
}

TEST_F(FeedbackTest, TheWobbleDirectionIsDrawnOnEveryShowing) {
  auto* emoji = Feedbacks().Create<vorn::EmojiFeedback>();
  std::set<float> signs;
  for (int i = 0; i < 12; ++i) {
    emoji = Feedbacks().Create<vorn::EmojiFeedback>();
    emoji->Appear();
    // Only the sign varies; the size of the angle is fixed at 30. With even odds, twelve draws
    // would all fall the same way about once in 2048 runs.
    signs.insert(emoji->RotationAngle() > 0 ? 1.0f : -1.0f);
    EXPECT_FLOAT_EQ(std::abs(emoji->RotationAngle()), 30.0f);
    // Waits until the bubble is back in the pool, so the next Create() can reuse it and the new
    // draw happens on a reused copy.
    FramesUntil([&] { return !emoji->gameObject().ActiveSelf(); });
  }
  EXPECT_EQ(signs.size(), 2u) << "both directions over twelve showings";
}

TEST_F(FeedbackTest, AMissingTemplateIsTheQuotedError) {
  // Replaces the fixture's templates with an empty list. Create() then returns null and logs the
  // error instead of throwing.
  Feedbacks().SetFeedbackPrefabs({});
  EXPECT_EQ(Feedbacks().Create<vorn::TextFeedback>(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogType::Error, "Feedback prefab can not be found on feedbackPrefabs List. Please add "
                                                   "prefab to list on FeedbackService!"));
}

}  // namespace
}  // namespace uitest
