#pragma once
// BasePlayerAnimationController: turns the runner's gameplay moments into parameters of its
// animation controller. Pull flags are pulses (true for 0.1 s of game time); the belt counts
// follow the belts on each side and are 0 whenever the component is enabled.
#include <functional>

#include "engine/anim/animation_controller.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tasks/task.h"

namespace vorn {

class BasePlayerAnimationController : public engine::Component {
 public:
  static constexpr const char* WALK = "Walk";
  static constexpr const char* LEFT_BLEND = "LeftBlend";
  static constexpr const char* RIGHT_BLEND = "RightBlend";
  static constexpr const char* LEFT_PULL = "LeftPull";
  static constexpr const char* RIGHT_PULL = "RightPull";
  static constexpr const char* HAVE_BELT_ON_LEFT = "HaveBeltOnLeft";
  static constexpr const char* HAVE_BELT_ON_RIGHT = "HaveBeltOnRight";
  static constexpr const char* FALL = "Fall";
  static constexpr const char* WIN = "Win";
  static constexpr float kPullPulseSeconds = 0.1f;

  ~BasePlayerAnimationController() override = 0;

  void OnFirstInput();
  virtual void OnLeftPull();
  virtual void OnRightPull();
  virtual void OnLeftBeltLose();
  virtual void OnRightBeltLose();
  void OnFall();
  void OnWin();
  // Waits duration seconds of game time on this object, then calls act.
  engine::Task WaitCor(float duration, std::function<void()> act);

  int LeftBeltCount() const { return leftBeltCount; }
  int RightBeltCount() const { return rightBeltCount; }
  engine::AnimationController* Animator() const { return animator.Get(); }
  void SetAnimator(engine::AnimationController* a) { animator = a; }

 protected:
  void OnEnable() override;

 private:
  // The parameters above by id, so setting one compares no text.
  static constexpr engine::AnimParamId kWalk{WALK};
  static constexpr engine::AnimParamId kLeftPull{LEFT_PULL};
  static constexpr engine::AnimParamId kRightPull{RIGHT_PULL};
  static constexpr engine::AnimParamId kHaveBeltOnLeft{HAVE_BELT_ON_LEFT};
  static constexpr engine::AnimParamId kHaveBeltOnRight{HAVE_BELT_ON_RIGHT};
  static constexpr engine::AnimParamId kFall{FALL};
  static constexpr engine::AnimParamId kWin{WIN};
  void SetBool(engine::AnimParamId id, bool value);

  engine::Ref<engine::AnimationController> animator;
  int leftBeltCount = 0;
  int rightBeltCount = 0;
};

// The animation controller placed on the runner.
class PlayerDefaultAnimationController : public BasePlayerAnimationController {};

}  // namespace vorn
