#pragma once
// The screens of the game states: the main menu, the play screen, the won screen and the failed
// screen. Their look is authored content; the states show and hide them.
#include "game/ui/windows/base_window.h"

namespace vorn {

class MainMenuWindow : public BaseWindow {};

class GamePlayWindow : public BaseWindow {};

// The won screen. Its next button loads the level the won game advanced to, once per showing.
class GameWonWindow : public BaseWindow {
 public:
  void _NextButton();
  // Whether the next button still acts in this showing.
  bool CanProceed() const { return canProceed_; }

 protected:
  void OnPreAppear() override { canProceed_ = true; }

 private:
  bool canProceed_ = true;
};

// The failed screen. Its retry button reloads the lost level, once per showing; the blocker
// covers the screen from the press until the screen next completes appearing.
class GameFailedWindow : public BaseWindow {
 public:
  void _RetryButton();
  bool CanRetry() const { return canRetry_; }

 protected:
  void OnPreAppear() override { canRetry_ = true; }

 private:
  bool canRetry_ = true;
};

// Asks the level system to pick, set up and load the level it points to.
void LoadCurrentLevel();

}  // namespace vorn
