#pragma once
// BaseInGamePoolController<T>: a scene component that spawns copies of templates through the
// object pool and remembers every copy it handed out (T: the component class on the copies'
// roots). It is registered with GamePlayPoolSystem while enabled, so a level unload can return
// all its copies at once.
//
// Copies may die without passing through the pool (destroyed with the level they were parented
// to): the list holds Refs, and despawning skips the ones that read empty.
#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/content/content_database.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/pool/object_pool.h"
#include "game/framework/services/string_extentions.h"
#include "game/framework/services/vorn.h"
#include "game/pools/despawnable_pool_controller.h"
#include "game/pools/game_play_pool_system.h"

namespace vorn {

template <class T>
class BaseInGamePoolController : public engine::Component, public IDespawnablePoolController {
 public:
  // A copy of the template under parent (keeping its world placement when worldPositionStays),
  // recorded and returned. U is the component class on the template's root; the copy must also
  // be a T (another class throws std::logic_error, and the copy goes back to the pool).
  template <class U>
  U* Spawn(const std::shared_ptr<engine::Prefab>& prefab, engine::Transform* parent, bool worldPositionStays) {
    return Record(engine::ObjectPool::Spawn<U>(prefab, parent, worldPositionStays));
  }
  // A copy at a world position and rotation with no parent, recorded and returned.
  template <class U>
  U* Spawn(const std::shared_ptr<engine::Prefab>& prefab, const engine::Vec3& position, const engine::Quat& rotation) {
    return Record(engine::ObjectPool::Spawn<U>(prefab, position, rotation));
  }

  // Returns obj to the pool if this controller spawned it (and it is still recorded).
  virtual void Despawn(T* obj) {
    if (!obj) return;
    auto it = std::find_if(spawnedObjects.begin(), spawnedObjects.end(),
                           [&](const engine::Ref<T>& r) { return r.Get() == obj; });
    if (it == spawnedObjects.end()) return;
    spawnedObjects.erase(it);
    engine::ObjectPool::Despawn(static_cast<engine::Component*>(obj));
  }

  // Returns every recorded copy to the pool, in spawn order, and empties the list. The list is
  // taken first, so hooks that spawn or despawn during the walk do not disturb it.
  void DespawnAll() override {
    std::vector<engine::Ref<T>> snapshot;
    snapshot.swap(spawnedObjects);
    for (const engine::Ref<T>& copy : snapshot)
      if (T* live = copy.Get()) engine::ObjectPool::Despawn(static_cast<engine::Component*>(live));
  }

  // The recorded copies that are still alive, in spawn order.
  std::vector<T*> SpawnedObjects() const {
    std::vector<T*> out;
    for (const engine::Ref<T>& copy : spawnedObjects)
      if (T* live = copy.Get()) out.push_back(live);
    return out;
  }

 protected:
  void OnEnable() final { Initialize(); }
  void OnDisable() final { DeInitialize(); }

  virtual void Initialize() {
    if (auto* pools = Vorn::GetSystem<GamePlayPoolSystem>()) pools->AddToPool(this);
  }
  // Runs from the disable hook: the pool service is not created for it.
  virtual void DeInitialize() {
    if (!Vorn::IsRegistered<GamePlayPoolSystem>()) return;
    if (auto* pools = Vorn::GetSystem<GamePlayPoolSystem>()) pools->RemoveFromPool(this);
  }

 private:
  template <class U>
  U* Record(U* copy) {
    if (!copy) return nullptr;
    T* typed = dynamic_cast<T*>(copy);
    if (!typed) {
      engine::ObjectPool::Despawn(static_cast<engine::Component*>(copy));
      throw std::logic_error("A copy of class " + StringExtentions::GetLastType(FullTypeName(typeid(*copy))) +
                             " cannot be recorded by a pool of " + StringExtentions::GetLastType(FullTypeName<T>()));
    }
    spawnedObjects.emplace_back(typed);
    return copy;
  }

  std::vector<engine::Ref<T>> spawnedObjects;
};

}  // namespace vorn
