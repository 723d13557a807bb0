#pragma once
// CollisionSetup: how the physics world's narrow phase is put together. It owns Bullet's
// collision configuration, the algorithms registered in place of its general ones for the
// shape pairs the game meets every step, and the dispatcher that keeps the trigger manifolds.
#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

class btCollisionConfiguration;
class btDefaultCollisionConfiguration;
struct btCollisionAlgorithmCreateFunc;

namespace engine {

// Keeps the manifolds a trigger takes part in (its object has no contact response), so that
// the overlap pass after each step reads those and not every resting contact in the world, and
// can tell when none of them can have changed: Bullet renews a manifold's contacts only in a
// step where one of its two objects is awake, and otherwise only makes or drops whole manifolds.
class TriggerDispatcher final : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  btPersistentManifold* getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) override;
  void releaseManifold(btPersistentManifold* m) override;
  void clearManifold(btPersistentManifold* m) override;

  const std::vector<btPersistentManifold*>& TriggerManifolds() const { return triggerManifolds_; }
  // Before a step: whether the step will look at any trigger pair.
  bool AnyTriggerPairAwake() const;
  // Whether a trigger manifold was made, dropped or cleared since the last call.
  bool TakeChanged();

  static bool IsTriggerPair(const btCollisionObject* a, const btCollisionObject* b) {
    return !a->hasContactResponse() || !b->hasContactResponse();
  }

 private:
  std::vector<btPersistentManifold*> triggerManifolds_;
  bool changed_ = false;
};

// The closed-form algorithms for spheres and capsules against boxes (see box_contact.h), to be
// registered on a dispatcher in place of Bullet's general ones. The benchmarks' bare Bullet
// world registers them too, so that it does the same work as the engine's world.
class BoxContactAlgorithms {
 public:
  // general: the configuration whose algorithm stays with the pairs left to Bullet (a solid capsule).
  explicit BoxContactAlgorithms(btCollisionConfiguration& general);
  ~BoxContactAlgorithms();
  BoxContactAlgorithms(const BoxContactAlgorithms&) = delete;
  BoxContactAlgorithms& operator=(const BoxContactAlgorithms&) = delete;

  // The dispatcher uses them from now on; they must outlive it.
  void RegisterWith(btCollisionDispatcher& dispatcher) const;

 private:
  struct Entry {
    int type0, type1;
    std::unique_ptr<btCollisionAlgorithmCreateFunc> func;
  };
  std::vector<Entry> entries_;
};

class CollisionSetup {
 public:
  CollisionSetup();
  ~CollisionSetup();
  CollisionSetup(const CollisionSetup&) = delete;
  CollisionSetup& operator=(const CollisionSetup&) = delete;

  btDefaultCollisionConfiguration& Configuration() { return *config_; }
  TriggerDispatcher& Dispatcher() { return *dispatcher_; }

 private:
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<BoxContactAlgorithms> boxContacts_;
  std::unique_ptr<TriggerDispatcher> dispatcher_;
};

}  // namespace engine
