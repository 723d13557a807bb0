#pragma once
// BaseSystem<T>: the base of every service. One fixed life cycle:
//   creation: register under T, SetDefaults, record defaults with the save system,
//             load saved fields (PostLoad after a load that found data), Initialize;
//   destruction (only while the registry lives, only the registered instance): unregister,
//             DeInitialize, Save into the existing save service.
#include "engine/core/component.h"
#include "game/framework/services/interfaces.h"
#include "game/framework/services/save_store.h"
#include "game/framework/services/vorn.h"

namespace vorn {

template <typename T>
class BaseSystem : public engine::Component, public ISystem, public ISavable {
 public:
  // The initialisation sequence; runs once (a second call returns at once).
  void Init() {
    if (isInitialized) return;
    isInitialized = true;
    Vorn::AddSystem<T>(this);
    SetDefaults();
    if (ISaveStore* save = SaveStore()) save->SaveDefaultsOf(this, FullTypeName<T>());
    Load();
    Initialize();
  }

  void Initialize() override {}
  void DeInitialize() override {}
  void Load() final {
    if (ISaveStore* save = SaveStore()) save->LoadOf(this, FullTypeName<T>());
  }
  void PostLoad() override {}
  void PreSave() override {}
  void Save() final {
    if (ISaveStore* save = SaveStore()) save->SaveOf(this, FullTypeName<T>());
  }
  virtual void SetDefaults() {}

  bool IsInitialized() const { return isInitialized; }
  // One service component per object.
  bool AllowsMultiplePerObject() const final { return false; }

 protected:
  void OnCreate() final { Init(); }
  // Only the registered instance tears down: a second copy never loaded anything, and saving its
  // fields would overwrite the live copy's values. The save goes to the save service that exists;
  // a lookup that created one here would build a service inside a destruction.
  void OnDestroyed() final {
    if (!SingletonScriptlet<Vorn>::HasInstance()) return;
    if (!Vorn::IsRegisteredInstance<T>(this)) return;
    Vorn::RemoveService<T>(this);
    DeInitialize();
    if (ISaveStore* save = FindSaveStore()) save->SaveOf(this, FullTypeName<T>());
  }

 private:
  bool isInitialized = false;
};

}  // namespace vorn
