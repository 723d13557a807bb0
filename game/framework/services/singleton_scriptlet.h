#pragma once
// A scene-singleton component: one instance per class T, found in the loaded scenes or
// made on demand (on an object that survives scene unloads).
#include <mutex>

#include "engine/core/engine_state.h"
#include "engine/core/scene_manager.h"
#include "engine/log/log.h"
#include "game/framework/services/string_extentions.h"

namespace vorn {

template <typename T>
class SingletonScriptlet : public engine::Component {
 public:
  static bool IsInitialized() { return S().isInitialized; }
  static bool HasInstance() { return S().instance.Get() != nullptr && !S().isShuttingDown; }
  bool AllowsMultiplePerObject() const final { return false; }

  static T* Instance() {
    if (S().isShuttingDown) {
      engine::log::Warning("Singleton Instance '{}' already destroyed. Returning null.", FullTypeName<T>());
      return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(S().lock);
    if (T* existing = S().instance.Get()) {
      if (!S().isInitialized) {
        S().isInitialized = true;
        existing->Initialize();
      }
    } else {
      Create();
    }
    return S().instance.Get();
  }

 protected:
  void OnCreate() override {
    if (!S().instance.Get()) {
      S().instance = static_cast<T*>(this);
    } else if (S().instance.Get() != this) {
      engine::log::Error("Another instance of '{}' already exists! Destroying self...", FullTypeName<T>());
      rejectedDuplicate_ = true;
      engine::DestroyImmediate(this);
      return;
    }
    if (!S().isInitialized) {
      S().isInitialized = true;
      S().instance->Initialize();
    }
  }
  void OnDestroyed() override {
    // A duplicate that destroyed itself at creation leaves the first instance the singleton.
    if (rejectedDuplicate_) return;
    S().isShuttingDown = true;
    S().isInitialized = false;
    // The instance may already be gone; then there is nothing to de-initialise.
    if (T* i = S().instance.Get()) i->DeInitialize();
  }
  void OnQuit() override {
    S().isShuttingDown = true;
    S().isInitialized = false;
  }
  virtual void Initialize() {}
  virtual void DeInitialize() {}

 private:
  static void Create() {
    T* found = engine::FindObjectOfType<T>();
    if (found) {
      S().instance = found;
    } else {
      auto* object = engine::SceneObject::Create(StringExtentions::GetLastType(FullTypeName<T>()));
      T& created = object->template AddComponent<T>();
      S().instance = &created;
      engine::SceneManager::DontDestroyOnLoad(object);
    }
    if (T* i = S().instance.Get()) i->Initialize();
  }

  // The singleton of T in the running application; a new application starts without one.
  struct State {
    bool isInitialized = false;
    bool isShuttingDown = false;
    // Re-entrant: an Initialize that asks for the instance on the same thread must not deadlock.
    std::recursive_mutex lock;
    engine::Ref<T> instance;
  };
  static State& S() { return engine::EngineState::Current().template Get<State>(); }

  bool rejectedDuplicate_ = false;
};

}  // namespace vorn
