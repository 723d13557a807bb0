#pragma once
// GameStateSystem: the game state machine. Holds the current state, moves between states on
// request (after the departing state's delay, in scaled game time), keeps the history of the
// states entered, counts games started, won and failed, and saves the counters and the history.
//
// Any state may move to any other. A request is dropped while the current state is inactive; a
// non-forced move to the current state's own class does nothing when it is performed. A delayed
// move runs as a task on the global engine::Scheduler and is lost when that scheduler's tasks are
// stopped. Main thread only.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/serialize/type_id.h"
#include "engine/serialize/value.h"
#include "engine/tasks/task.h"
#include "game/flow/flow_types.h"
#include "game/flow/states/base_game_state.h"
#include "game/flow/states/game_states.h"
#include "game/framework/events/events.h"
#include "game/framework/services/base_system.h"
#include "game/framework/services/saved_as.h"

namespace vorn {

// A requested state class that the state list does not hold (a content or programming error).
class MissingGameStateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GameStateSystem final : public BaseSystem<GameStateSystem> {
 public:
  GameStateSystem();

  int ExecutionOrderValue() const override { return -997; }

  // The current state; on first read (none yet) the initial state, pushed onto the history.
  // Throws MissingGameStateError when the list has no GameInitialState.
  BaseGameState* CurrentGameState();
  // Stores the state and pushes its class onto the history; starts and stops nothing.
  void SetCurrentGameState(std::shared_ptr<BaseGameState> state);

  int GamesStarted() const { return gamesStarted; }
  int GamesWon() const { return gamesWon; }
  int GamesFailed() const { return gamesFailed; }
  bool IsNewUser() const { return isNewUser; }
  void SetIsNewUser(bool value) { isNewUser = value; }

  // Whether the current state is of that class (or derived from it); false with no current state.
  bool IsGameInitialState() const { return Is<GameInitialState>(); }
  bool IsGamePlaying() const { return Is<GamePlayingState>(); }
  bool IsGamePaused() const { return Is<GamePausedState>(); }
  bool IsGameWon() const { return Is<GameWonState>(); }
  bool IsGameFailed() const { return Is<GameFailedState>(); }

  // The classes of the states entered, most recent on top.
  const engine::TypeStack& GameStateHistory() const { return *gameStateHistory; }
  void SetGameStateHistory(engine::TypeStack history) { gameStateHistory = std::move(history); }

  // The counters count the request, whether or not the move then happens.
  void StartGame();   // gamesStarted + 1, then to GamePlayingState
  void PauseGame();   // to GamePausedState
  void ResumeGame();  // to GamePlayingState
  void WinGame();     // gamesWon + 1, then to GameWonState
  void FailGame();    // gamesFailed + 1, then to GameFailedState

  // Requests a move to the state of class nextState. force moves even to the current class
  // (stopping and restarting it). Throws MissingGameStateError (from an immediate move) when the
  // list has no such state; the departing state is then already stopped and stays current.
  void MoveToState(const engine::TypeId& nextState, bool force);
  template <class S>
  void MoveToState(bool force = false) {
    MoveToState(ClassIdOf<S>(), force);
  }

  // ---- authored content ----
  const std::vector<std::shared_ptr<BaseGameState>>& GameStates() const { return gameStates; }
  void SetGameStates(std::vector<std::shared_ptr<BaseGameState>> states) { gameStates = std::move(states); }
  bool UseHistoryForInitialState() const { return useHistoryForInitialState; }
  void SetUseHistoryForInitialState(bool value) { useHistoryForInitialState = value; }

  void Initialize() override;
  void DeInitialize() override;
  void PreSave() override;

 private:
  friend void RegisterFlowContentTypes();

  template <class S>
  bool Is() const {
    return _currentGameState && dynamic_cast<const S*>(_currentGameState.get()) != nullptr;
  }

  // The delayed move; holds the service by handle, so a destroyed service moves nothing.
  static engine::Task MoveToStateCoroutine(engine::Ref<GameStateSystem> self, float delay, engine::TypeId nextState,
                                           bool force);
  void MoveToStateInstantly(const engine::TypeId& nextState, bool force);
  std::shared_ptr<BaseGameState> TryGetGameState(const engine::TypeId& type) const;
  std::shared_ptr<BaseGameState> GetGameState(const engine::TypeId& type) const;
  [[deprecated("states are found by class with TryGetGameState")]] int GetGameStateIDX(
      const engine::TypeId& type) const;
  void ResetHistory();
  void LogHistory() const;
  void InitializeState();
  void RegisterToEvents();
  void UnregisterFromEvents();
  void ClearHistoryExceptLastOne();
  void OnLevelLoaded(const LevelLoadedEvent& e);

  std::vector<std::shared_ptr<BaseGameState>> gameStates;
  bool useHistoryForInitialState = false;
  std::shared_ptr<BaseGameState> _currentGameState;
  SavedAs<int> gamesStarted{this, "Vorn.Game.GamesStarted", 0};
  SavedAs<int> gamesWon{this, "Vorn.Game.GamesWon", 0};
  SavedAs<int> gamesFailed{this, "Vorn.Game.GamesFailed", 0};
  SavedAs<bool> isNewUser{this, "Vorn.Game.IsNewUser", true};
  SavedAs<engine::TypeStack> gameStateHistory{this, "Vorn.Game.History", engine::TypeStack{}};
};

}  // namespace vorn
