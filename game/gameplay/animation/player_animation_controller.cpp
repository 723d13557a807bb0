#include "game/gameplay/animation/player_animation_controller.h"

namespace vorn {

BasePlayerAnimationController::~BasePlayerAnimationController() = default;

void BasePlayerAnimationController::OnEnable() {
  leftBeltCount = 0;
  rightBeltCount = 0;
}

void BasePlayerAnimationController::SetBool(const char* name, bool value) {
  if (auto* a = animator.Get()) a->SetBool(name, value);
}

void BasePlayerAnimationController::OnFirstInput() { SetBool(WALK, true); }

void BasePlayerAnimationController::OnLeftPull() {
  leftBeltCount += 1;
  SetBool(LEFT_PULL, true);
  StartTask(WaitCor(kPullPulseSeconds, [this] { SetBool(LEFT_PULL, false); }));
}

void BasePlayerAnimationController::OnRightPull() {
  rightBeltCount += 1;
  SetBool(RIGHT_PULL, true);
  StartTask(WaitCor(kPullPulseSeconds, [this] { SetBool(RIGHT_PULL, false); }));
}

void BasePlayerAnimationController::OnLeftBeltLose() {
  leftBeltCount -= 1;
  if (leftBeltCount <= 0) {
    leftBeltCount = 0;
    SetBool(HAVE_BELT_ON_LEFT, false);
  }
}

void BasePlayerAnimationController::OnRightBeltLose() {
  rightBeltCount -= 1;
  if (rightBeltCount <= 0) {
    rightBeltCount = 0;
    SetBool(HAVE_BELT_ON_RIGHT, false);
  }
}

void BasePlayerAnimationController::OnFall() { SetBool(FALL, true); }

void BasePlayerAnimationController::OnWin() { SetBool(WIN, true); }

// The task lives on this object and ends with it, so act never runs after the component is gone.
engine::Task BasePlayerAnimationController::WaitCor(float duration, std::function<void()> act) {
  co_await engine::WaitSeconds(duration);
  if (act) act();
}

}  // namespace vorn
