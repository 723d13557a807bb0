/*
 * Runs a feedback bubble's life between leaving the pool and returning to it. Spawning stops
 * leftover tweens and resets the look, OnPreAppear then places the bubble and pushes the chosen
 * picture or text into its component, and AppearProgress plays one tween sequence and waits for it
 * to end. OnAppearingComplete hands the object back to the pool, where the same reset runs again.
 * Placement has to come before the animation, because the upward drift is measured from the
 * anchored position recorded there.
 */
#include "game/ui/feedback/feedback.h"

#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_tweens.h"
#include "game/gameplay/camera/camera_system.h"
#include "game/ui/windows/static_main_canvas.h"

namespace vorn {

const char* EmojiTypeName(EmojiType type) {
  // The enum value is the index, so the order here must follow EmojiType.
  static constexpr const char* kNames[] = {"None",       "Shy",          "LipOutFace",  "HeartEyes",      "GlassFace",
                                           "SphereEyeLaugh", "SlitEye",  "CrySmiling",  "ElipticalEye",   "SlitEye2",
                                           "SweatingFace", "LoudCrying", "OneEyeSlit",  "Muck",           "RollCrySmiling",
                                           "SimpleSmile",  "Sad"};
  const int i = static_cast<int>(type);
  // Values cast from outside the enum stay within the array: 16 gives "Sad", while 17 or -1 gives
  // "Unknown".
  return i >= 0 && i < static_cast<int>(std::size(kNames)) ? kNames[i] : "Unknown";
}

std::string EmojiSpriteData::GetSprite(EmojiType emojiType) const {
  for (const auto& detail : emojiDetails)
    if (detail.type == emojiType) return detail.emojiSprite.path;
  return {};
}

// ---- BaseFeedback ----

void BaseFeedback::KillContentTweens() {
  // AppearProgress tags its sequence with the content, while the scale and rotation tweens act on
  // its transform, so both are killed. Killing the sequence also fires its OnKill, which ends a
  // waiting AppearProgress.
  if (auto* c = content.Get()) {
    engine::Tweens::KillIdOrTarget(c);
    engine::Tweens::KillIdOrTarget(&c->transform());
  }
}

void BaseFeedback::SetDefaults() {
  if (auto* group = CanvasGroup()) group->SetAlpha(1.0f);
  if (auto* c = content.Get()) c->transform().SetLocalScale({0.0f, 0.0f, 0.0f});
}

void BaseFeedback::OnSpawned() {
  // Tweens go first, since one still running would overwrite the values being reset.
  KillContentTweens();
  SetDefaults();
}

void BaseFeedback::OnDespawned() {
  KillContentTweens();
  SetDefaults();
}

void BaseFeedback::OnPreAppear() {
  KillContentTweens();
  // The wobble's direction is chosen afresh on every showing; the stored angle keeps the sign.
  if (engine::Random::Range(0, 2) == 0) rotationAngle = -rotationAngle;
  Place();
}

void BaseFeedback::Place() {
  // The world position is set first and the anchored one read back from it. Clearing z then puts
  // the bubble in its parent's plane without moving it sideways.
  transform().SetPosition(appearPosition);
  if (auto* rect = RectTransform()) {
    engine::Vec3 anchored = rect->AnchoredPosition3D();
    anchored.z = 0.0f;
    rect->SetAnchoredPosition3D(anchored);
    appearAncPosition = {anchored.x, anchored.y};
  }
}

engine::Task BaseFeedback::AppearProgress() {
  engine::LayoutRect* c = content.Get();
  if (!c) {
    engine::log::Warning("{} on '{}' has no content assigned: nothing to animate.",
                         StringExtentions::GetLastType(FullTypeName(typeid(*this))), gameObject().Name());
    co_return;
  }
  engine::Transform* t = &c->transform();
  // The content serves as id and target so that KillContentTweens can find the sequence.
  auto sequence = engine::Sequence::Create().SetId(c).SetTarget(c);
  // With the default duration of 0.25, the pop takes 0 to 0.25 s and the first tilt 0.1 to 0.225
  // s. Five swings of 0.25 s then add 1.25 s.
  sequence.Insert(0.0f, engine::DOScale(t, scale, 0.25f).SetEase(engine::Ease::OutBack));
  sequence.Insert(0.1f, engine::DOLocalRotate(t, {0.0f, 0.0f, rotationAngle}, duration * 0.5f)
                            .SetEase(engine::Ease::InOutSine));
  sequence.Append(engine::DOLocalRotate(t, {0.0f, 0.0f, -rotationAngle}, duration)
                      .SetEase(engine::Ease::InOutSine)
                      .SetLoops(rotationRepeat, engine::LoopType::Yoyo));
  // Fading moves and dims the whole bubble, from (120, 300) to (120, 350) with the default offset.
  // Otherwise the content turns upright, as an odd number of swings leaves it tilted, and shrinks
  // to nothing.
  if (hasFadeOffDisappear) {
    const engine::Vec2 disappearAncPosition = appearAncPosition + disappearAncOffset;
    if (auto* rect = RectTransform())
      sequence.Join(engine::DOAnchorPos(rect, disappearAncPosition, 0.5f).SetEase(engine::Ease::OutSine));
    if (auto* group = CanvasGroup()) sequence.Join(engine::DOFade(group, 0.0f, 0.5f));
  } else {
    sequence.Append(engine::DOLocalRotate(t, {0.0f, 0.0f, 0.0f}, duration * 0.5f).SetEase(engine::Ease::InOutSine));
    sequence.Append(engine::DOScale(t, 0.0f, 0.25f).SetEase(engine::Ease::InBack));
  }
  // Shared with the sequence's callback, which may outlive this task.
  auto done = std::make_shared<bool>(false);
  // Listening for the kill, not for completion, also releases the wait when the sequence is
  // stopped early.
  sequence.OnKill([done] { *done = true; });
  while (!*done) co_await engine::NextFrame();
}

void BaseFeedback::OnAppearingComplete() { engine::ObjectPool::Despawn(&gameObject()); }

// ---- EmojiFeedback / TextFeedback ----

void EmojiFeedback::OnPreAppear() {
  BaseFeedback::OnPreAppear();
  engine::log::Info("{}", EmojiTypeName(emojiType));
  if (auto* i = image.Get()) i->SetSprite(emojiSpriteData ? emojiSpriteData->GetSprite(emojiType) : std::string());
}

// This runs on spawning and despawning, so text and colour must be set after the spawn and before
// the showing.
void TextFeedback::SetDefaults() {
  BaseFeedback::SetDefaults();
  characterSpacing_ = 0.0f;
  text_ = "Feedback";
  color_ = {0, 0, 0, 1};
}

void TextFeedback::OnPreAppear() {
  BaseFeedback::OnPreAppear();
  // The stored text and colour reach the mesh only here; changing them on a visible bubble shows
  // at its next appearance.
  if (auto* t = textMesh.Get()) {
    t->SetText(text_);
    t->SetColor(color_);
  }
}

// ---- FeedbackSystem ----

engine::Canvas* FeedbackSystem::Canvas() {
  // A failed lookup is not cached, so the next call tries again.
  if (!canvas_) {
    auto* windows = Vorn::GetSystem<WindowSystem>();
    if (auto* main = windows ? windows->Get<StaticMainCanvas>() : nullptr) canvas_ = main->Canvas();
  }
  return canvas_.Get();
}

void FeedbackSystem::LogMissingTemplate() {
  engine::log::Error(
      "Feedback prefab can not be found on feedbackPrefabs List. Please add prefab to list on FeedbackService!");
}

engine::Vec3 IFeedbackExtentions::MainWorldToUiWorld(engine::Vec3 worldPoint) {
  auto* cameras = Vorn::GetSystem<CameraSystem>();
  // Without a camera system the point is passed on unconverted.
  return cameras ? cameras->FromMainWorldPointToUIWorldPoint(worldPoint) : worldPoint;
}

}  // namespace vorn
