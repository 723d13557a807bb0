/*
 * Writes the runner's gameplay moments into its animation controller as boolean parameters. A pull
 * raises the belt count of its side and pulses a flag through a delayed task, and a loss lowers
 * that count again. The walk, fall and win flags are only ever set here, not cleared.
 */
#include "game/gameplay/animation/player_animation_controller.h"

namespace vorn {

// The destructor is pure virtual to keep the class abstract, yet it needs this body because the
// destructors of derived classes call it.
BasePlayerAnimationController::~BasePlayerAnimationController() = default;

void BasePlayerAnimationController::OnEnable() {
  leftBeltCount = 0;
  rightBeltCount = 0;
}

void BasePlayerAnimationController::SetBool(engine::AnimParamId id, bool value) {
  // Without an animator the value is dropped, not kept for later, though the belt counts still
  // change.
  if (auto* a = animator.Get()) a->SetBool(id, value);
}

void BasePlayerAnimationController::OnFirstInput() { SetBool(kWalk, true); }

void BasePlayerAnimationController::OnLeftPull() {
  leftBeltCount += 1;
  SetBool(kLeftPull, true);
  StartTask(WaitCor(kPullPulseSeconds, [this] { SetBool(kLeftPull, false); }));
}

void BasePlayerAnimationController::OnRightPull() {
  rightBeltCount += 1;
  SetBool(kRightPull, true);
  StartTask(WaitCor(kPullPulseSeconds, [this] { SetBool(kRightPull, false); }));
}

void BasePlayerAnimationController::OnLeftBeltLose() {
  leftBeltCount -= 1;
  // A loss with no belt to lose takes the count from 0 to -1 and back to 0, so the next pull still
  // makes it 1.
  if (leftBeltCount <= 0) {
    leftBeltCount = 0;
    SetBool(kHaveBeltOnLeft, false);
  }
}

void BasePlayerAnimationController::OnRightBeltLose() {
  rightBeltCount -= 1;
  if (rightBeltCount <= 0) {
    rightBeltCount = 0;
    SetBool(kHaveBeltOnRight, false);
  }
}

void BasePlayerAnimationController::OnFall() { SetBool(kFall, true); }

void BasePlayerAnimationController::OnWin() { SetBool(kWin, true); }

// The task lives on this object and ends with it, so act never runs after the component is gone.
engine::Task BasePlayerAnimationController::WaitCor(float duration, std::function<void()> act) {
  co_await engine::WaitSeconds(duration);
  if (act) act();
}

}  // namespace vorn
