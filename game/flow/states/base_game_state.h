#pragma once
// BaseGameState: one of the game's six states, an authored data asset. Entering a state announces
// it on the event bus and then runs its entry action; leaving it runs its exit action.
#include <string>

#include "engine/content/asset.h"

namespace vorn {

class BaseGameState : public engine::Asset {
 public:
  // Seconds of game time that a move away from this state waits.
  float DelayForNextState() const { return delayForNextState; }
  // True between StartState and StopState.
  bool IsStateActive() const { return isStateActive; }

  // Active, the state's event sent (all handlers run), then the entry action.
  void StartState();
  // Inactive, then the exit action.
  void StopState();

  // Authoring in code (content sets the field when it loads the asset).
  void SetDelayForNextState(float seconds) { delayForNextState = seconds; }

  // "<asset name> (<full class name>)", e.g. "GameWonState (Vorn.Flow.GameWonState)"; a state
  // made in code has no asset name and shows its short class name instead.
  std::string ToString() const;

 protected:
  // Sends the state's own event with the state as payload.
  virtual void InvokeStateStartEvent() = 0;
  // Entry and exit actions; empty here.
  virtual void OnStateStart() {}
  virtual void OnStateStop() {}

 private:
  float delayForNextState = 0.0f;
  bool isStateActive = false;
};

}  // namespace vorn
