/*
 * Runs the game state machine over the authored state list. The public requests lead to
 * MoveToState, which goes on to MoveToStateInstantly at once or through a delayed task; there the
 * old state is stopped, the new one stored and pushed onto the history, then started. SetCurrent
 * keeps the current state and its class bits in step. Initialize restores or creates the first
 * state, and PreSave cuts the history down to its top entry.
 */
#include "game/flow/game_state_system.h"

#include <typeindex>
#include <typeinfo>

#include "engine/core/ref.h"
#include "engine/log/log.h"
#include "engine/tasks/task_system.h"
#include "game/framework/events/event_manager.h"
#include "game/framework/services/string_extentions.h"

namespace vorn {

namespace {
// The state names must exist before any save file is read, which can happen before the first
// state system is made.
const bool kFlowNamesRegistered = (RegisterFlowTypeNames(), true);

// True for the same class only; a derived class does not match, unlike in ClassesOf.
bool IsExactly(const BaseGameState& state, const engine::TypeId& type) {
  return std::type_index(typeid(state)) == type.Index();
}
}  // namespace

GameStateSystem::GameStateSystem() { (void)kFlowNamesRegistered; }

BaseGameState* GameStateSystem::CurrentGameState() {
  if (!_currentGameState) {
    // The lookup throws before anything is stored, so a list without the initial state leaves the
    // history untouched.
    SetCurrent(TryGetGameState(ClassIdOf<GameInitialState>()));
    gameStateHistory->Push(ClassIdOf<GameInitialState>());
    engine::log::Info("Newly initialized current state added to history: {}",
                      StringExtentions::GetLastType(gameStateHistory->Peek().Name()));
  }
  return _currentGameState.get();
}

// dynamic_cast also accepts derived classes, so a state derived from GameWonState sets kWon.
// GameReadyState has no bit of its own.
unsigned GameStateSystem::ClassesOf(const BaseGameState* state) {
  if (!state) return 0;
  return (dynamic_cast<const GameInitialState*>(state) ? kInitial : 0u) |
         (dynamic_cast<const GamePlayingState*>(state) ? kPlaying : 0u) |
         (dynamic_cast<const GamePausedState*>(state) ? kPaused : 0u) |
         (dynamic_cast<const GameWonState*>(state) ? kWon : 0u) |
         (dynamic_cast<const GameFailedState*>(state) ? kFailed : 0u);
}

void GameStateSystem::SetCurrent(std::shared_ptr<BaseGameState> state) {
  _currentGameState = std::move(state);
  currentClasses_ = ClassesOf(_currentGameState.get());
}

void GameStateSystem::SetCurrentGameState(std::shared_ptr<BaseGameState> state) {
  SetCurrent(std::move(state));
  if (_currentGameState) {
    const BaseGameState& s = *_currentGameState;
    // The object's dynamic class is recorded; a class with no registered name gets an identity
    // made from its C++ name.
    auto id = engine::TypeRegistry::Find(std::type_index(typeid(s)));
    gameStateHistory->Push(id ? *id : engine::TypeId(std::type_index(typeid(s)), FullTypeName(typeid(s))));
  }
}

void GameStateSystem::StartGame() {
  ++gamesStarted;
  MoveToState<GamePlayingState>(false);
}
void GameStateSystem::PauseGame() { MoveToState<GamePausedState>(false); }
void GameStateSystem::ResumeGame() { MoveToState<GamePlayingState>(false); }
void GameStateSystem::WinGame() {
  ++gamesWon;
  MoveToState<GameWonState>(false);
}
void GameStateSystem::FailGame() {
  ++gamesFailed;
  MoveToState<GameFailedState>(false);
}

void GameStateSystem::MoveToState(const engine::TypeId& nextState, bool force) {
  BaseGameState* current = CurrentGameState();
  if (!current->IsStateActive()) return;
  // The delay belongs to the state being left. With a delay of 2 the move waits two seconds, while
  // zero or less moves within this call.
  const float delay = current->DelayForNextState();
  if (delay > 0) {
    engine::Scheduler::Run(MoveToStateCoroutine(engine::Ref<GameStateSystem>(this), delay, nextState, force));
    return;
  }
  MoveToStateInstantly(nextState, force);
}

// The target class is taken by value because the task outlives the caller's arguments; a reference
// could dangle after the wait.
engine::Task GameStateSystem::MoveToStateCoroutine(engine::Ref<GameStateSystem> self, float delay,
                                                   engine::TypeId nextState, bool force) {
  co_await engine::WaitSeconds(delay);
  if (GameStateSystem* system = self.Get()) system->MoveToStateInstantly(nextState, force);
}

void GameStateSystem::MoveToStateInstantly(const engine::TypeId& nextState, bool force) {
  // Read again here, since another move may have changed the current state during the delay.
  BaseGameState* current = CurrentGameState();
  if (!force && IsExactly(*current, nextState)) return;
  current->StopState();
  SetCurrentGameState(TryGetGameState(nextState));
  engine::log::Info("Moved to state: {}", StringExtentions::GetLastType(nextState.Name()));
  // Started last, so the new state is already current and on the history when its StartState runs.
  CurrentGameState()->StartState();
}

std::shared_ptr<BaseGameState> GameStateSystem::TryGetGameState(const engine::TypeId& type) const {
  if (auto state = GetGameState(type)) return state;
  throw MissingGameStateError("There is no state for " + type.Name() + " in the Game State List!");
}

// Null entries are skipped, and the first match wins when a class is listed twice.
std::shared_ptr<BaseGameState> GameStateSystem::GetGameState(const engine::TypeId& type) const {
  for (const auto& state : gameStates)
    if (state && IsExactly(*state, type)) return state;
  return nullptr;
}

int GameStateSystem::GetGameStateIDX(const engine::TypeId& type) const {
  for (size_t i = 0; i < gameStates.size(); ++i)
    if (gameStates[i] && IsExactly(*gameStates[i], type)) return static_cast<int>(i);
  return -1;
}

void GameStateSystem::ResetHistory() { gameStateHistory->Clear(); }

void GameStateSystem::LogHistory() const {
  std::string text;
  const auto& items = gameStateHistory->Items();
  for (auto it = items.rbegin(); it != items.rend(); ++it) text += it->Name() + " - ";
  engine::log::Info("Game State History: {}", text);
}

void GameStateSystem::InitializeState() {
  if (!gameStateHistory->Empty() && useHistoryForInitialState) {
    // Popped because SetCurrentGameState pushes the class again: a saved history of one entry
    // still has one afterwards.
    engine::TypeId saved = gameStateHistory->Pop();
    SetCurrentGameState(TryGetGameState(saved));
    engine::log::Info("Loaded current state from history.");
  }
  // When nothing was restored, this first read creates the initial state.
  engine::log::Info("Current state: {}", CurrentGameState()->ToString());
  CurrentGameState()->StartState();
}

void GameStateSystem::RegisterToEvents() { EventManager::RegisterHandler(this, &GameStateSystem::OnLevelLoaded); }
void GameStateSystem::UnregisterFromEvents() { EventManager::UnregisterHandler(this, &GameStateSystem::OnLevelLoaded); }

// An empty history (only after ResetHistory) stays empty.
void GameStateSystem::ClearHistoryExceptLastOne() {
  if (gameStateHistory->Empty()) return;
  // Copied out before Clear removes the entry.
  engine::TypeId top = gameStateHistory->Peek();
  gameStateHistory->Clear();
  gameStateHistory->Push(std::move(top));
}

// Forced, so loading a level while already in the ready state stops and restarts it. The active
// check and the delay still apply.
void GameStateSystem::OnLevelLoaded(const LevelLoadedEvent&) { MoveToState<GameReadyState>(true); }

void GameStateSystem::Initialize() {
  BaseSystem<GameStateSystem>::Initialize();
  // The first state is started before the handler is registered, so level events reach
  // OnLevelLoaded only once a state is current.
  InitializeState();
  RegisterToEvents();
}

void GameStateSystem::DeInitialize() {
  BaseSystem<GameStateSystem>::DeInitialize();
  UnregisterFromEvents();
}

void GameStateSystem::PreSave() {
  BaseSystem<GameStateSystem>::PreSave();
  // Trims the live history as well as what is saved: initial, ready, playing becomes just playing,
  // the entry InitializeState can pop on the next start.
  ClearHistoryExceptLastOne();
}

}  // namespace vorn
