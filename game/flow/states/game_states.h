#pragma once
// The six game states. Each sends its event when it starts, then runs its entry action; its exit
// action runs when it is left. The actions connect a state to its screen: a window state shows
// its window on entry and hides and deactivates it on exit; the ready state shows the hand
// tutorial one frame after entry and stops every scheduler task on exit; leaving the playing
// state announces the end of play first.
#include "game/flow/states/base_game_state.h"

namespace vorn {

// The main menu.
class GameInitialState : public BaseGameState {
 protected:
  void InvokeStateStartEvent() override;
  void OnStateStart() override;
  void OnStateStop() override;
};

// A level has loaded; waiting for the first touch.
class GameReadyState : public BaseGameState {
 protected:
  void InvokeStateStartEvent() override;
  void OnStateStart() override;
  void OnStateStop() override;
};

class GamePlayingState : public BaseGameState {
 protected:
  void InvokeStateStartEvent() override;
  void OnStateStart() override;
  void OnStateStop() override;
};

// Changes no screen.
class GamePausedState : public BaseGameState {
 protected:
  void InvokeStateStartEvent() override;
};

class GameWonState : public BaseGameState {
 protected:
  void InvokeStateStartEvent() override;
  void OnStateStart() override;
  void OnStateStop() override;
};

class GameFailedState : public BaseGameState {
 protected:
  void InvokeStateStartEvent() override;
  void OnStateStart() override;
  void OnStateStop() override;
};

}  // namespace vorn
