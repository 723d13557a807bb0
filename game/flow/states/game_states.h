#pragma once
// The six game states. Each sends its event when it starts; the entry and exit actions that
// connect a state to its screen (windows, the hand tutorial) are added with the window system,
// in the OnStateStart/OnStateStop overrides below, which subclasses may override further.
#include "game/flow/states/base_game_state.h"

namespace vorn {

// The main menu.
class GameInitialState : public BaseGameState {
 protected:
  void InvokeStateStartEvent() override;
  void OnStateStart() override { BaseGameState::OnStateStart(); }
  void OnStateStop() override { BaseGameState::OnStateStop(); }
};

// A level has loaded; waiting for the first touch.
class GameReadyState : public BaseGameState {
 protected:
  void InvokeStateStartEvent() override;
  void OnStateStart() override { BaseGameState::OnStateStart(); }
  void OnStateStop() override { BaseGameState::OnStateStop(); }
};

class GamePlayingState : public BaseGameState {
 protected:
  void InvokeStateStartEvent() override;
  void OnStateStart() override { BaseGameState::OnStateStart(); }
  void OnStateStop() override { BaseGameState::OnStateStop(); }
};

class GamePausedState : public BaseGameState {
 protected:
  void InvokeStateStartEvent() override;
};

class GameWonState : public BaseGameState {
 protected:
  void InvokeStateStartEvent() override;
  void OnStateStart() override { BaseGameState::OnStateStart(); }
  void OnStateStop() override { BaseGameState::OnStateStop(); }
};

class GameFailedState : public BaseGameState {
 protected:
  void InvokeStateStartEvent() override;
  void OnStateStart() override { BaseGameState::OnStateStart(); }
  void OnStateStop() override { BaseGameState::OnStateStop(); }
};

}  // namespace vorn
