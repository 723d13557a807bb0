#include "game/flow/states/game_states.h"

#include "engine/tasks/task_system.h"
#include "game/framework/events/events.h"
#include "game/framework/services/vorn.h"
#include "game/ui/screens/state_windows.h"
#include "game/ui/tutorials/hand_tutorials.h"
#include "game/ui/windows/window_system.h"

namespace vorn {

namespace {

// Finds the state's window or creates it from its template, and shows it.
template <class W>
void ShowWindow() {
  if (auto* windows = Vorn::GetSystem<WindowSystem>()) IWindowExtentions::Show(windows->ForceGet<W>());
}

// Hides and deactivates the state's window if one exists.
template <class W>
void HideWindow() {
  if (auto* windows = Vorn::GetSystem<WindowSystem>())
    if (W* w = windows->Get<W>()) w->Disappear(std::nullopt, std::nullopt, true);
}

// The ready state's screen is the hand tutorial, shown once every handler of the state's event
// and of the level load has run.
engine::Task ShowTutorialNextFrame() {
  co_await engine::NextFrame();
  if (auto* tutorials = Vorn::GetSystem<TutorialSystem>())
    IWindowExtentions::Show(tutorials->ForceGet<EightSlideHandTutorial>());
}

}  // namespace

void GameInitialState::InvokeStateStartEvent() { EventManager::Send(GameInitialEvent::Create(this)); }
void GameReadyState::InvokeStateStartEvent() { EventManager::Send(GameReadyEvent::Create(this)); }
void GamePlayingState::InvokeStateStartEvent() { EventManager::Send(GamePlayingEvent::Create(this)); }
void GamePausedState::InvokeStateStartEvent() { EventManager::Send(GamePausedEvent::Create(this)); }
void GameWonState::InvokeStateStartEvent() { EventManager::Send(GameWonEvent::Create(this)); }
void GameFailedState::InvokeStateStartEvent() { EventManager::Send(GameFailedEvent::Create(this)); }

void GameInitialState::OnStateStart() {
  BaseGameState::OnStateStart();
  ShowWindow<MainMenuWindow>();
}
void GameInitialState::OnStateStop() {
  BaseGameState::OnStateStop();
  HideWindow<MainMenuWindow>();
}

void GameReadyState::OnStateStart() {
  BaseGameState::OnStateStart();
  engine::Scheduler::Run(ShowTutorialNextFrame());
}
void GameReadyState::OnStateStop() {
  BaseGameState::OnStateStop();
  // Every scheduler task ends here: delayed state moves and icon flights included.
  engine::Scheduler::StopAll();
}

void GamePlayingState::OnStateStart() {
  BaseGameState::OnStateStart();
  ShowWindow<GamePlayWindow>();
}
void GamePlayingState::OnStateStop() {
  BaseGameState::OnStateStop();
  EventManager::Send(GamePlayingEndEvent::Create());
  HideWindow<GamePlayWindow>();
}

void GameWonState::OnStateStart() {
  BaseGameState::OnStateStart();
  ShowWindow<GameWonWindow>();
}
void GameWonState::OnStateStop() {
  BaseGameState::OnStateStop();
  HideWindow<GameWonWindow>();
}

void GameFailedState::OnStateStart() {
  BaseGameState::OnStateStart();
  ShowWindow<GameFailedWindow>();
}
void GameFailedState::OnStateStop() {
  BaseGameState::OnStateStop();
  HideWindow<GameFailedWindow>();
}

}  // namespace vorn
