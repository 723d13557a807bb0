#pragma once
// Stable class names of the game-flow classes ("Vorn.Flow.GameWonState"). Saved data (the state
// history) and authored content (a level's controller class) name classes this way, so the names
// must be known before the save file is read: they are registered when the program starts (a
// static initialiser of the flow library), and RegisterFlowTypeNames() may be called again at any
// time (it is idempotent).
#include <typeinfo>

#include "engine/serialize/type_id.h"
#include "game/framework/services/string_extentions.h"

namespace vorn {

// Registers the dotted names of every state, level and controller class of the game flow.
void RegisterFlowTypeNames();

// The class identity of T: its registered name when it has one, else its C++ name in dotted form
// (such an identity cannot be saved).
template <class T>
engine::TypeId ClassIdOf() {
  if (auto id = engine::TypeRegistry::Find<T>()) return *id;
  return engine::TypeId(std::type_index(typeid(T)), FullTypeName<T>());
}

}  // namespace vorn
