#pragma once
// Vorn: the service registry. Maps each service class to its one live instance; any code
// obtains a service with Vorn::GetSystem<T>(), which finds it in the loaded scenes or creates
// it, and initialises it on the spot.
#include <stdexcept>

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
    Entry<T>& entry = EntryOf<T>();
    if (entry.present)
      throw std::logic_error("An item with the same key has already been added. Key: " + FullTypeName<T>());
    entry.present = true;
    entry.service = engine::Ref<engine::Component>(service);
    entry.typed = dynamic_cast<T*>(service);
  }

  // The registered instance, found or created and initialised on demand; nullptr only when
  // initialisation did not register it (or the registered instance has been destroyed).
  template <typename T>
  static T* GetSystem();

  // Removes the entry for T when it holds `service` (or an instance already gone). A second copy
  // of a service was never registered, so its removal must not unregister the live first copy.
  template <typename T>
  static void RemoveService(engine::Component* service) {
    Entry<T>& entry = EntryOf<T>();
    if (!entry.present) return;
    engine::Component* held = entry.service.Get();
    if (held == nullptr || held == service) entry = Entry<T>{};
  }

  // The registered instance, or nullptr; never creates one. For disable and destruction hooks.
  template <typename T>
  static T* FindSystem() {
    const Entry<T>& entry = EntryOf<T>();
    return entry.present ? entry.Live() : nullptr;
  }

  // Whether `service` is the instance registered for T.
  template <typename T>
  static bool IsRegisteredInstance(const engine::Component* service) {
    const Entry<T>& entry = EntryOf<T>();
    return entry.present && entry.service.Get() == service;
  }

  template <typename T>
  static bool IsRegistered() {
    return EntryOf<T>().present;
  }

 private:
  // The entry of one service class. The game asks for services every frame, so an entry is found
  // through the engine state's slot for its class (an index) rather than by hashing the class's
  // name, and holds the instance already cast to its class: the instance is only ever set here,
  // so the cast cannot go stale, and replacing the instance replaces the cast with it.
  template <typename T>
  struct Entry {
    bool present = false;
    engine::Ref<engine::Component> service;  // a destroyed instance reads as absent, never dangling
    T* typed = nullptr;                      // `service` as T

    T* Live() const { return service.Get() ? typed : nullptr; }
  };
  // The running application's entry for T; the registry ends with the application.
  template <typename T>
  static Entry<T>& EntryOf() {
    return engine::EngineState::Current().Get<Entry<T>>();
  }
};

template <typename T>
T* Vorn::GetSystem() {
  if (const Entry<T>& entry = EntryOf<T>(); entry.present) return entry.Live();
  T* service = engine::FindObjectOfType<T>();
  if (!service) {
    auto* object = engine::SceneObject::Create("New Object");
    service = &object->template AddComponent<T>();
    object->SetName(StringExtentions::GetLastType(FullTypeName(typeid(*service))));
  }
  service->Init();
  if (const Entry<T>& entry = EntryOf<T>(); entry.present) return entry.Live();
  return nullptr;
}

}  // namespace vorn
