#pragma once
#include "game/framework/services/saved_as.h"

namespace vorn {

class ISystem {
 public:
  virtual ~ISystem() = default;
  virtual void Initialize() = 0;
  virtual void DeInitialize() = 0;
};

// Every savable object owns a saved-field list (its SavedAs members register there).
class ISavable : public SavedFieldOwner {
 public:
  virtual ~ISavable() = default;
  virtual void PostLoad() = 0;
  virtual void Load() = 0;
  virtual void PreSave() = 0;
  virtual void Save() = 0;
};

}  // namespace vorn
