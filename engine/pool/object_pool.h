#pragma once
// The object pool: copies of templates that are deactivated and kept for reuse instead of
// being destroyed. Spawn hands back an inactive copy of the same template when the pool holds
// one, else copies the template. Copies whose parent dies are forgotten.
#include <memory>
#include <string>

#include "engine/content/content_database.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"

namespace engine {

// Components of a pooled copy (on any object of it) that implement this hear about spawn and
// despawn. OnSpawned runs after the copy is active (after its creation and enable hooks on a
// first spawn); OnDespawned runs before it is deactivated.
class IPoolable {
 public:
  virtual ~IPoolable() = default;
  virtual void OnSpawned() {}
  virtual void OnDespawned() {}
};

class ObjectPool {
 public:
  // A copy under parent: worldPositionStays keeps the template's placement as a world placement,
  // otherwise it becomes the local placement under parent (null parent: a root of the active scene).
  static SceneObject* Spawn(const std::shared_ptr<Prefab>& prefab, Transform* parent, bool worldPositionStays);
  // A copy at a world position and rotation with no parent.
  static SceneObject* Spawn(const std::shared_ptr<Prefab>& prefab, const Vec3& position, const Quat& rotation);
  // The copy's root component U (nullptr, with the copy despawned again, when the root has none).
  template <class U>
  static U* Spawn(const std::shared_ptr<Prefab>& prefab, Transform* parent, bool worldPositionStays) {
    return RootAs<U>(Spawn(prefab, parent, worldPositionStays));
  }
  template <class U>
  static U* Spawn(const std::shared_ptr<Prefab>& prefab, const Vec3& position, const Quat& rotation) {
    return RootAs<U>(Spawn(prefab, position, rotation));
  }

  // Deactivates a spawned copy at once and keeps it for reuse. An object the pool did not spawn
  // is destroyed with a warning. Despawning a copy that is already in the pool does nothing.
  static void Despawn(SceneObject* object);
  static void Despawn(Component* rootComponent) {
    if (rootComponent) Despawn(&rootComponent->gameObject());
  }

  // Whether the object is a live copy handed out by Spawn.
  static bool IsSpawned(const SceneObject* object);
  // Copies of the template waiting in the pool.
  static int InactiveCount(const Prefab& prefab);
  // Destroys every waiting copy (they are made again on demand).
  static void Clear();

 private:
  template <class U>
  static U* RootAs(SceneObject* o) {
    if (!o) return nullptr;
    if (U* u = o->GetComponent<U>()) return u;
    WarnMissingRoot(o, typeid(U).name());
    Despawn(o);
    return nullptr;
  }
  static void WarnMissingRoot(SceneObject* o, const char* type);
};

}  // namespace engine
