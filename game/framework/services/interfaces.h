#pragma once

namespace vorn {

class ISystem {
 public:
  virtual ~ISystem() = default;
  virtual void Initialize() = 0;
  virtual void DeInitialize() = 0;
};

class ISavable {
 public:
  virtual ~ISavable() = default;
  virtual void PostLoad() = 0;
  virtual void Load() = 0;
  virtual void PreSave() = 0;
  virtual void Save() = 0;
};

}  // namespace vorn
