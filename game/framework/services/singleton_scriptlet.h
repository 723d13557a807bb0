#pragma once
// A scene-singleton component: one instance per class T, found in the loaded scenes or
// made on demand (on an object that survives scene unloads).
#include <mutex>

#include "engine/core/scene_manager.h"
#include "engine/log/log.h"
#include "game/framework/services/string_extentions.h"

namespace vorn {

template <typename T>
class SingletonScriptlet : public engine::Component {
 public:
  static bool IsInitialized() { return isInitialized_; }
  static bool HasInstance() { return instance_.Get() != nullptr && !isShuttingDown_; }
  bool AllowsMultiplePerObject() const final { return false; }

  static T* Instance() {
    if (isShuttingDown_) {
      engine::log::Warning("Singleton Instance '{}' already destroyed. Returning null.", FullTypeName<T>());
      return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(lockObject_);
    if (T* existing = instance_.Get()) {
      if (!isInitialized_) {
        isInitialized_ = true;
        existing->Initialize();
      }
    } else {
      Create();
    }
    return instance_.Get();
  }

 protected:
  void OnCreate() override {
    if (!instance_.Get()) {
      instance_ = static_cast<T*>(this);
    } else if (instance_.Get() != this) {
      engine::log::Error("Another instance of '{}' already exists! Destroying self...", FullTypeName<T>());
      rejectedDuplicate_ = true;
      engine::DestroyImmediate(this);
      return;
    }
    if (!isInitialized_) {
      isInitialized_ = true;
      instance_->Initialize();
    }
  }
  void OnDestroyed() override {
    // A duplicate that destroyed itself at creation leaves the first instance the singleton.
    if (rejectedDuplicate_) return;
    isShuttingDown_ = true;
    isInitialized_ = false;
    // The instance may already be gone; then there is nothing to de-initialise.
    if (T* i = instance_.Get()) i->DeInitialize();
  }
  void OnQuit() override {
    isShuttingDown_ = true;
    isInitialized_ = false;
  }
  virtual void Initialize() {}
  virtual void DeInitialize() {}

 private:
  static void Create() {
    T* found = engine::FindObjectOfType<T>();
    if (found) {
      instance_ = found;
    } else {
      auto* object = engine::SceneObject::Create(StringExtentions::GetLastType(FullTypeName<T>()));
      T& created = object->template AddComponent<T>();
      instance_ = &created;
      engine::SceneManager::DontDestroyOnLoad(object);
    }
    if (T* i = instance_.Get()) i->Initialize();
  }

  bool rejectedDuplicate_ = false;
  static inline bool isInitialized_ = false;
  static inline bool isShuttingDown_ = false;
  // Re-entrant, like a C# lock: an Initialize that asks for the instance must not deadlock.
  static inline std::recursive_mutex lockObject_;
  static inline engine::Ref<T> instance_;
};

}  // namespace vorn
