#pragma once
// Vorn: the service registry. Maps each service class to its one live instance; any code
// obtains a service with Vorn::GetSystem<T>(), which finds it in the loaded scenes or creates
// it, and initialises it on the spot.
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

#include "engine/core/engine_state.h"
#include "engine/core/scene_manager.h"
#include "game/framework/services/singleton_scriptlet.h"
#include "game/framework/services/string_extentions.h"

namespace vorn {

class Vorn final : public SingletonScriptlet<Vorn> {
 public:
  // A second service of the same class is a programming error: it throws, like a duplicate key.
  template <typename T>
  static void AddSystem(engine::Component* service) {
    auto key = std::type_index(typeid(T));
    if (Systems().count(key))
      throw std::logic_error("An item with the same key has already been added. Key: " + FullTypeName<T>());
    Systems().emplace(key, engine::Ref<engine::Component>(service));
  }

  // The registered instance, found or created and initialised on demand; nullptr only when
  // initialisation did not register it (or the registered instance has been destroyed).
  template <typename T>
  static T* GetSystem();

  // Removes the entry for T when it holds `service` (or an instance already gone). A second copy
  // of a service was never registered, so its removal must not unregister the live first copy.
  template <typename T>
  static void RemoveService(engine::Component* service) {
    auto it = Systems().find(std::type_index(typeid(T)));
    if (it == Systems().end()) return;
    engine::Component* held = it->second.Get();
    if (held == nullptr || held == service) Systems().erase(it);
  }

  // The registered instance, or nullptr; never creates one. For disable and destruction hooks.
  template <typename T>
  static T* FindSystem() {
    auto it = Systems().find(std::type_index(typeid(T)));
    return it == Systems().end() ? nullptr : dynamic_cast<T*>(it->second.Get());
  }

  // Whether `service` is the instance registered for T.
  template <typename T>
  static bool IsRegisteredInstance(const engine::Component* service) {
    auto it = Systems().find(std::type_index(typeid(T)));
    return it != Systems().end() && it->second.Get() == service;
  }

  template <typename T>
  static bool IsRegistered() {
    return Systems().count(std::type_index(typeid(T))) != 0;
  }

 private:
  // A destroyed instance reads as absent through its Ref, never as a dangling pointer.
  struct Registry {
    std::unordered_map<std::type_index, engine::Ref<engine::Component>> systems;
  };
  // The running application's services; the registry ends with the application.
  static std::unordered_map<std::type_index, engine::Ref<engine::Component>>& Systems() {
    return engine::EngineState::Current().Get<Registry>().systems;
  }
};

template <typename T>
T* Vorn::GetSystem() {
  auto key = std::type_index(typeid(T));
  if (auto it = Systems().find(key); it != Systems().end()) return dynamic_cast<T*>(it->second.Get());
  T* service = engine::FindObjectOfType<T>();
  if (!service) {
    auto* object = engine::SceneObject::Create("New Object");
    service = &object->template AddComponent<T>();
    object->SetName(StringExtentions::GetLastType(FullTypeName(typeid(*service))));
  }
  service->Init();
  if (auto it = Systems().find(key); it != Systems().end()) return dynamic_cast<T*>(it->second.Get());
  return nullptr;
}

}  // namespace vorn
