#pragma once
// GamePlayPoolSystem: the registry of the enabled pool controllers, one per controller class.
// When a level is unloaded, DespawnAll returns every copy any of them spawned to the object pool.
// Main thread only.
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/framework/services/base_system.h"
#include "game/pools/despawnable_pool_controller.h"

namespace vorn {

class GamePlayPoolSystem : public BaseSystem<GamePlayPoolSystem> {
 public:
  // Registers the controller under its class, unless one of that class is registered already.
  void AddToPool(IDespawnablePoolController* poolManagerInstance);
  // Removes the registration of that object's class, whichever instance it holds.
  void RemoveFromPool(const IDespawnablePoolController* poolManagerInstance);
  // The controller registered under T, or nullptr.
  template <class T>
  T* GetPoolManager() const {
    for (const auto& entry : poolSystemDictionary)
      if (entry.first == std::type_index(typeid(T))) return dynamic_cast<T*>(entry.second.Get());
    return nullptr;
  }
  // DespawnAll on every registered controller, in registration order. Controllers that
  // register, unregister or die meanwhile do not disturb the walk: it runs over a snapshot
  // and skips the ones destroyed before their turn.
  void DespawnAll();

  int RegisteredCount() const { return static_cast<int>(poolSystemDictionary.size()); }

 private:
  // A controller is a component; its Ref reads empty once it is destroyed.
  struct Registered {
    engine::Ref<engine::Component> component;
    IDespawnablePoolController* controller = nullptr;
    IDespawnablePoolController* Get() const { return component.Get() ? controller : nullptr; }
  };
  // Class identity -> controller, in registration order (the enumeration order of DespawnAll).
  std::vector<std::pair<std::type_index, Registered>> poolSystemDictionary;
};

}  // namespace vorn
