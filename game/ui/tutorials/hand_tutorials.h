#pragma once
// Hand tutorials: an animated hand over the screen that repeats the gesture until the player's
// first touch, which hides it and starts the game. Kept in the object pool under the main
// canvas's safe-area container. TutorialSystem finds or spawns them.
#include <memory>
#include <optional>
#include <vector>

#include "engine/anim/animation_controller.h"
#include "engine/pool/object_pool.h"
#include "engine/tween/ease.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "game/framework/events/events.h"
#include "game/framework/services/base_system.h"
#include "game/ui/windows/base_window.h"
#include "game/ui/windows/window_system.h"

namespace vorn {

class IHandTutorial : public virtual IWindow {};

class BaseHandTutorial : public BaseWindow,
                         public IHandTutorial,
                         public engine::IPoolable,
                         public engine::IPointerDownHandler {
 public:
  static constexpr float kFadeSeconds = 0.15f;

  // Seconds of one movement of the hand; a value of 0 or below is refused (logged) and 1 is used.
  float Duration() const;
  float DelayBetweenLoops() const { return delayBetweenLoops; }
  engine::Ease Ease() const { return ease; }
  engine::Image* HandImage() const { return handImage.Get(); }
  engine::LayoutRect* HandRect() const { return handRect.Get(); }

  void OnSpawned() override;
  void OnDespawned() override;
  // Accepted and ignored: the tutorial does not take touches from the input canvas.
  void OnPointerDown(const engine::PointerEventData&) override {}

  virtual void SetDefaults();
  // Restarts the play task: after the wait (delayBetweenLoops with delay), the hand animation.
  virtual void PlayAnimation(bool isFirst, bool delay);

  void OnFirstInput(const FirstInputEvent& e);
  void OnLevelLoaded(const LevelLoadedEvent& e);
  void OnLevelUnloaded(const LevelUnloadedEvent& e);

  // Authoring in code.
  void SetHandImage(engine::Image* image) { handImage = image; }
  void SetHandRect(engine::LayoutRect* rect) { handRect = rect; }
  void SetDuration(float seconds) { duration = seconds; }
  void SetDelayBetweenLoops(float seconds) { delayBetweenLoops = seconds; }
  void SetEase(engine::Ease e) { ease = e; }

 protected:
  virtual void PlayTutorialAnimation(bool isFirst) = 0;
  // Kills every tween whose id or target is the hand rectangle.
  void KillHandTweens();

  void Initialize() override;
  void OnPreAppear() override;
  void OnAppearingComplete() override;
  void OnDisappearingComplete() override;
  void OnDestroyed() override;

 private:
  engine::Task PlayTask(bool isFirst, float wait);

  engine::Ref<engine::Image> handImage;
  engine::Ref<engine::LayoutRect> handRect;
  float duration = 1.0f;
  float delayBetweenLoops = 0.5f;
  engine::Ease ease = engine::Ease::InOutSine;
  engine::TaskHandle playTask_;
  mutable bool durationReported_ = false;
};

// The authored eight-shaped slide, started by the animation controller's "Hand" trigger.
class EightSlideHandTutorial : public BaseHandTutorial {
 public:
  engine::AnimationController* animator();
  void SetDefaults() override;

 protected:
  void PlayTutorialAnimation(bool isFirst) override;

 private:
  engine::Ref<engine::AnimationController> _animator;
};

// A left-right swipe between two anchored positions, tweened in code.
class SwipeHandTutorial : public BaseHandTutorial {
 public:
  engine::Vec2 rightTo{200.0f, 0.0f};
  engine::Vec2 leftTo{-160.0f, 0.0f};
  void SetDefaults() override;

 protected:
  void PlayTutorialAnimation(bool isFirst) override;
};

// A press-and-release tap with a mark growing under the finger, tweened in code.
class TapHandTutorial : public BaseHandTutorial {
 public:
  void SetTapRect(engine::LayoutRect* rect) { tapRect = rect; }
  void SetTapImage(engine::Image* image) { tapImage = image; }
  void SetDefaults() override;

 protected:
  void PlayTutorialAnimation(bool isFirst) override;

 private:
  engine::Ref<engine::LayoutRect> tapRect;
  engine::Ref<engine::Image> tapImage;
};

class TutorialSystem : public BaseSystem<TutorialSystem> {
 public:
  const std::vector<std::shared_ptr<engine::Prefab>>& HandTutorialPrefabs() const { return handTutorialPrefabs; }
  void SetHandTutorialPrefabs(std::vector<std::shared_ptr<engine::Prefab>> p) { handTutorialPrefabs = std::move(p); }

  engine::LayoutRect* SafeAreaContainer();
  // The registered tutorials, in registration order, followed by the ones spawned but not yet
  // registered (a new list each call).
  std::vector<IHandTutorial*> handTutorials() const;

  // The last known tutorial of class T when it is visible or still appearing; otherwise a copy
  // spawned from the pool. With no template the last known one (or nullptr) is returned.
  template <class T>
  T* ForceGet(std::shared_ptr<engine::Prefab> prefab = nullptr) {
    T* existing = nullptr;
    for (IHandTutorial* t : handTutorials())
      if (auto* x = dynamic_cast<T*>(t)) existing = x;
    // One still appearing counts too: two calls in one frame must not spawn two.
    if (existing && (existing->IsVisible() || existing->IsAppearing())) return existing;
    if (!prefab) prefab = FirstTemplateOf<T>(handTutorialPrefabs);
    if (!prefab) {
      LogMissingTemplate();
      return existing;
    }
    engine::SceneObject* copy = Spawn(prefab);
    if (!copy) return existing;
    T* tutorial = dynamic_cast<T*>(copy->GetComponent<IHandTutorial>());
    copy->transform().SetAsLastSibling();
    if (tutorial) spawned_.emplace_back(dynamic_cast<engine::Component*>(tutorial));
    return tutorial;
  }
  template <class T>
  void Hide(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt) {
    if (T* t = ForceGet<T>()) t->Disappear(delay, duration, false);
  }

 private:
  static void LogMissingTemplate();
  engine::SceneObject* Spawn(const std::shared_ptr<engine::Prefab>& prefab);

  std::vector<std::shared_ptr<engine::Prefab>> handTutorialPrefabs;
  // Spawned copies, until they have registered themselves.
  mutable std::vector<engine::Ref<engine::Component>> spawned_;
};

}  // namespace vorn
