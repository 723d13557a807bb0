/*
 * Switches a state between active and inactive and runs its hooks in a fixed order, and builds its
 * display text.
 */
#include "game/flow/states/base_game_state.h"

#include <typeinfo>

#include "game/framework/services/string_extentions.h"

namespace vorn {

void BaseGameState::StartState() {
  // Set before the event goes out, so a handler that asks IsStateActive already sees true.
  isStateActive = true;
  InvokeStateStartEvent();
  OnStateStart();
}

void BaseGameState::StopState() {
  isStateActive = false;
  OnStateStop();
}

std::string BaseGameState::ToString() const {
  std::string full = FullTypeName(typeid(*this));
  std::string shown = Name().empty() ? StringExtentions::GetLastType(full) : Name();
  return shown + " (" + full + ")";
}

}  // namespace vorn
