/*
 * Runs the looping hand animations and hands out the tutorial windows that show them. Once a
 * tutorial has appeared, its canvas group fades in and PlayAnimation starts a task that calls the
 * subclass's PlayTutorialAnimation. The first input stops that work, makes the window disappear
 * and starts the game; a closing fade then returns the object to the pool. The hand rectangle is
 * the shared id or target of the fades and sequences, so KillHandTweens can stop them together.
 * TutorialSystem lists the tutorials, both registered and freshly spawned, and places new copies
 * in the safe area.
 */
#include "game/ui/tutorials/hand_tutorials.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_tweens.h"
#include "game/flow/game_state_system.h"
#include "game/ui/tutorials/color_extentions.h"
#include "game/ui/windows/static_main_canvas.h"

namespace vorn {

// ---- BaseHandTutorial ----

float BaseHandTutorial::Duration() const {
  if (duration > 0.0f) return duration;
  // A zero duration would make the hand's speed infinite and its tweens loop every frame.
  if (durationReported_) return 1.0f;
  // Duration is read again on each pass of the animation; the flag keeps the warning to one per
  // instance.
  durationReported_ = true;
  engine::log::Warning("{} on '{}': duration must be above 0 (it is {}); 1 s is used.",
                       StringExtentions::GetLastType(FullTypeName(typeid(*this))), gameObject().Name(), duration);
  return 1.0f;
}

void BaseHandTutorial::KillHandTweens() {
  if (auto* rect = handRect.Get()) engine::Tweens::KillIdOrTarget(rect);
}

// Alpha 0 hides the whole tutorial until OnAppearingComplete fades it in. Subclasses call this
// first and then reset their own pose.
void BaseHandTutorial::SetDefaults() {
  if (auto* group = CanvasGroup()) group->SetAlpha(0.0f);
}

void BaseHandTutorial::Initialize() {
  SetDefaults();
  EventManager::RegisterHandler(this, &BaseHandTutorial::OnLevelLoaded);
  EventManager::RegisterHandler(this, &BaseHandTutorial::OnLevelUnloaded);
}

// The first-input handler may have been added by OnLevelLoaded or by OnPreAppear, so it is removed
// here along with the two level handlers.
void BaseHandTutorial::OnDestroyed() {
  BaseWindow::OnDestroyed();
  EventManager::UnregisterHandler(this, &BaseHandTutorial::OnLevelLoaded);
  EventManager::UnregisterHandler(this, &BaseHandTutorial::OnLevelUnloaded);
  EventManager::UnregisterHandler(this, &BaseHandTutorial::OnFirstInput);
}

void BaseHandTutorial::OnLevelLoaded(const LevelLoadedEvent&) {
  EventManager::RegisterHandler(this, &BaseHandTutorial::OnFirstInput);
}

void BaseHandTutorial::OnLevelUnloaded(const LevelUnloadedEvent&) {
  EventManager::UnregisterHandler(this, &BaseHandTutorial::OnFirstInput);
}

void BaseHandTutorial::OnPreAppear() { EventManager::RegisterHandler(this, &BaseHandTutorial::OnFirstInput); }

void BaseHandTutorial::OnAppearingComplete() {
  // The blocker is left as authored: the tutorial is no screen that holds touches back.
  EventManager::Send(TutorialAppearingCompletedEvent::Create());
  // The fade has the hand rectangle as its id, so KillHandTweens reaches it too. The hand starts
  // moving only when the fade is complete.
  if (auto* group = CanvasGroup())
    engine::DOFade(group, 1.0f, kFadeSeconds).SetId(handRect.Get()).OnComplete([this] { PlayAnimation(true, false); });
}

// A tutorial that is not visible ignores the input and stays registered. For a visible one, the
// tasks are stopped as well as the tweens: a PlayTask still waiting would otherwise start the hand
// again while the window disappears.
void BaseHandTutorial::OnFirstInput(const FirstInputEvent&) {
  if (!IsVisible()) return;
  StopAllTasks();
  KillHandTweens();
  Disappear(std::nullopt, std::nullopt, false);
  if (auto* states = Vorn::GetSystem<GameStateSystem>()) states->StartGame();
  EventManager::UnregisterHandler(this, &BaseHandTutorial::OnFirstInput);
}

void BaseHandTutorial::OnDisappearingComplete() {
  KillHandTweens();
  auto* group = CanvasGroup();
  // The despawn waits for the 0.15 s fade, so the hand does not vanish abruptly; with no canvas
  // group there is nothing to fade and it happens at once.
  auto back = [this] {
    SetDefaults();
    engine::ObjectPool::Despawn(&gameObject());
  };
  if (!group) {
    back();
    return;
  }
  engine::DOFade(group, 0.0f, kFadeSeconds).SetId(handRect.Get()).OnComplete(back);
}

// A pooled copy may still carry the pose of its last use. SetDefaults is virtual, so this also
// recentres the swipe hand, shrinks the tap mark and resets the animation controller.
void BaseHandTutorial::OnSpawned() {
  KillHandTweens();
  SetDefaults();
}

void BaseHandTutorial::OnDespawned() {
  KillHandTweens();
  SetDefaults();
}

void BaseHandTutorial::PlayAnimation(bool isFirst, bool delay) {
  const float wait = delay ? delayBetweenLoops : 0.0f;
  // Stopping the previous task first leaves one pending start at most, so two calls cannot both
  // launch the animation.
  StopTask(playTask_);
  playTask_ = StartTask(PlayTask(isFirst, wait));
}

engine::Task BaseHandTutorial::PlayTask(bool isFirst, float wait) {
  co_await engine::WaitSeconds(wait);
  PlayTutorialAnimation(isFirst);
}

// ---- EightSlideHandTutorial ----

engine::AnimationController* EightSlideHandTutorial::animator() {
  // The search through the children is repeated only while the reference is empty.
  if (!_animator) _animator = gameObject().GetComponentInChildren<engine::AnimationController>(false);
  return _animator.Get();
}

void EightSlideHandTutorial::SetDefaults() {
  BaseHandTutorial::SetDefaults();
  if (auto* a = animator()) a->ResetToDefaults();
}

// isFirst makes no difference here, and no next pass is scheduled: the repetition is left to the
// controller.
void EightSlideHandTutorial::PlayTutorialAnimation(bool) {
  KillHandTweens();
  if (auto* image = HandImage()) image->SetColor(ColorExtentions::SetAlpha(image->Color(), 1.0f));
  engine::AnimationController* a = animator();
  if (!a) {
    engine::log::Warning("EightSlideHandTutorial on '{}' has no animation controller: the hand cannot move.",
                         gameObject().Name());
    return;
  }
  a->SetTrigger("Hand");
  // Speed is the inverse of the duration: 2 s gives 0.5, so a clip authored at one second takes
  // two.
  a->SetSpeed(1.0f / Duration());
}

// ---- SwipeHandTutorial ----

void SwipeHandTutorial::SetDefaults() {
  BaseHandTutorial::SetDefaults();
  if (auto* rect = HandRect()) rect->SetAnchoredPosition({0.0f, 0.0f});
}

// The first pass starts at the centre and gets half the time for the shorter way to the right:
// with d = 1 it takes 0.5 s right and 1 s left. Later passes start where the last one ended, at
// leftTo, and take 1 s each way. Completion calls this method again with isFirst false.
void SwipeHandTutorial::PlayTutorialAnimation(bool isFirst) {
  KillHandTweens();
  engine::LayoutRect* hand = HandRect();
  if (!hand) return;
  const float d = Duration();
  auto sequence = engine::Sequence::Create().SetId(hand).SetTarget(hand);
  if (isFirst) {
    hand->SetAnchoredPosition({0.0f, 0.0f});
    sequence.Append(engine::DOFade(HandImage(), 1.0f, kFadeSeconds));
    sequence.Join(engine::DOAnchorPos(hand, rightTo, d * 0.5f).SetEase(Ease()));
  } else {
    sequence.Join(engine::DOAnchorPos(hand, rightTo, d).SetEase(Ease()));
  }
  sequence.Append(engine::DOAnchorPos(hand, leftTo, d).SetEase(Ease()));
  sequence.OnComplete([this] { PlayTutorialAnimation(false); });
}

// ---- TapHandTutorial ----

void TapHandTutorial::SetDefaults() {
  BaseHandTutorial::SetDefaults();
  if (auto* tap = tapRect.Get()) tap->transform().SetLocalScale({0.0f, 0.0f, 0.0f});
}

// With d = 1 and the default pause of 0.5 s, a first pass takes 0.15 s to fade in, 1 s to press, 1
// s to release and 0.25 s to fade out, 2.4 s in all; later passes take 2.9 s.
void TapHandTutorial::PlayTutorialAnimation(bool isFirst) {
  KillHandTweens();
  engine::LayoutRect* hand = HandRect();
  if (!hand) return;
  const float d = Duration();
  engine::LayoutRect* tap = tapRect.Get();
  // The previous pass left the mark at full scale.
  if (tap) tap->transform().SetLocalScale({0.0f, 0.0f, 0.0f});
  auto sequence = engine::Sequence::Create().SetId(hand).SetTarget(hand);
  if (!isFirst) {
    // A pause: the window's own rectangle "moves" to where it already is.
    if (auto* own = RectTransform()) sequence.Append(engine::DOAnchorPos(own, {0.0f, 0.0f}, DelayBetweenLoops()));
  }
  // Each pass fades the hand in again because the last step of the one before faded it out.
  sequence.Append(engine::DOFade(HandImage(), 1.0f, kFadeSeconds));
  engine::Image* tapPicture = tapImage.Get();
  sequence.Append(engine::DOScale(&hand->transform(), 0.8f, d).SetEase(Ease()).OnComplete([tapPicture] {
    if (tapPicture) engine::DOFade(tapPicture, 1.0f, kFadeSeconds);
  }));
  sequence.Append(engine::DOScale(&hand->transform(), 1.0f, d).SetEase(Ease()));
  // The mark grows during the release and is full after 0.8 of it, then starts to fade while the
  // hand finishes rising.
  if (tap) {
    sequence.Join(engine::DOScale(&tap->transform(), 1.0f, d * 0.8f).SetEase(Ease()).OnComplete([tapPicture] {
      if (tapPicture) engine::DOFade(tapPicture, 0.0f, 0.25f);
    }));
  }
  sequence.Append(engine::DOFade(HandImage(), 0.0f, 0.25f));
  sequence.OnComplete([this] { PlayTutorialAnimation(false); });
}

// ---- TutorialSystem ----

engine::LayoutRect* TutorialSystem::SafeAreaContainer() {
  // Null when there is no window system or main canvas; Spawn then passes no parent.
  auto* windows = Vorn::GetSystem<WindowSystem>();
  auto* main = windows ? windows->ForceGet<StaticMainCanvas>() : nullptr;
  return main ? main->SafeAreaContainer() : nullptr;
}

std::vector<IHandTutorial*> TutorialSystem::handTutorials() const {
  std::vector<IHandTutorial*> out;
  std::vector<IWindow*> registered;
  if (Vorn::IsRegistered<WindowSystem>()) registered = Vorn::GetSystem<WindowSystem>()->Windows();
  for (IWindow* w : registered)
    if (auto* t = dynamic_cast<IHandTutorial*>(w)) out.push_back(t);
  // Drops references whose object is gone and copies the window system now lists, so that none
  // appears twice. With A and B registered and B and C in spawned_, B is dropped here and the
  // result is A, B, C. ForceGet keeps the last match, so a fresh copy wins over a registered one.
  std::erase_if(spawned_, [&](const engine::Ref<engine::Component>& r) {
    auto* c = r.Get();
    return !c || std::find(registered.begin(), registered.end(), dynamic_cast<IWindow*>(c)) != registered.end();
  });
  for (const auto& r : spawned_)
    if (auto* t = dynamic_cast<IHandTutorial*>(r.Get())) out.push_back(t);
  return out;
}

void TutorialSystem::LogMissingTemplate() {
  engine::log::Error(
      "Hand tutorial prefab can not be found on handTutorialPrefabs List. Please add prefab to list on TutorialService!");
}

engine::SceneObject* TutorialSystem::Spawn(const std::shared_ptr<engine::Prefab>& prefab) {
  engine::LayoutRect* container = SafeAreaContainer();
  return engine::ObjectPool::Spawn(prefab, container ? &container->transform() : nullptr, false);
}

}  // namespace vorn
