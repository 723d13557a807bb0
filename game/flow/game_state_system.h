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
  bool IsGameInitialState() const { return (currentClasses_ & kInitial) != 0; }
  bool IsGamePlaying() const { return (currentClasses_ & kPlaying) != 0; }
  bool IsGamePaused() const { return (currentClasses_ & kPaused) != 0; }
  bool IsGameWon() const { return (currentClasses_ & kWon) != 0; }
  bool IsGameFailed() const { return (currentClasses_ & kFailed) != 0; }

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

  // Which of the built-in state classes the current state is of (or derives from), worked out
  // when it becomes current: the screens ask every frame, and a state's class never changes.
  enum StateClass : unsigned { kInitial = 1, kPlaying = 2, kPaused = 4, kWon = 8, kFailed = 16 };
  static unsigned ClassesOf(const BaseGameState* state);
  // Every change of the current state goes through here, so the classes stay its own.
  void SetCurrent(std::shared_ptr<BaseGameState> state);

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
  unsigned currentClasses_ = 0;  // ClassesOf(_currentGameState)
  SavedAs<int> gamesStarted{this, "Vorn.Game.GamesStarted", 0};
  SavedAs<int> gamesWon{this, "Vorn.Game.GamesWon", 0};
  SavedAs<int> gamesFailed{this, "Vorn.Game.GamesFailed", 0};
  SavedAs<bool> isNewUser{this, "Vorn.Game.IsNewUser", true};
  SavedAs<engine::TypeStack> gameStateHistory{this, "Vorn.Game.History", engine::TypeStack{}};
};

}  // namespace vorn
