#include "game/flow/states/game_states.h"

#include "game/framework/events/events.h"

namespace vorn {

void GameInitialState::InvokeStateStartEvent() { EventManager::Send(GameInitialEvent::Create(this)); }
void GameReadyState::InvokeStateStartEvent() { EventManager::Send(GameReadyEvent::Create(this)); }
void GamePlayingState::InvokeStateStartEvent() { EventManager::Send(GamePlayingEvent::Create(this)); }
void GamePausedState::InvokeStateStartEvent() { EventManager::Send(GamePausedEvent::Create(this)); }
void GameWonState::InvokeStateStartEvent() { EventManager::Send(GameWonEvent::Create(this)); }
void GameFailedState::InvokeStateStartEvent() { EventManager::Send(GameFailedEvent::Create(this)); }

}  // namespace vorn
