#pragma once
// What a service needs of the save system, so the services layer names no save class:
// record its saved fields' defaults, load them, save them. The save folder implements it
// (vorn::SaveSystem) and defines SaveStore().
#include <string>

#include "game/framework/services/interfaces.h"

namespace vorn {

class ISaveStore {
 public:
  // typeName is the caller's class, for messages only; the fields handled are those of the
  // object's actual class (SavedFieldOwner::SavedFields).
  virtual void SaveDefaultsOf(ISavable* source, const std::string& typeName) = 0;
  virtual void LoadOf(ISavable* target, const std::string& typeName) = 0;
  virtual void SaveOf(ISavable* source, const std::string& typeName) = 0;

 protected:
  ~ISaveStore() = default;
};

// The running game's save store, found or created and initialised on demand like any service;
// nullptr when it cannot be registered.
ISaveStore* SaveStore();
// The registered save store, never created by the lookup (for disable and destruction hooks).
ISaveStore* FindSaveStore();

}  // namespace vorn
