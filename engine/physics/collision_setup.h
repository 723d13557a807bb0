#pragma once
// CollisionSetup: how the physics world's narrow phase is put together. It owns Bullet's
// collision configuration, the algorithms registered in place of its general ones for the
// shape pairs the game meets every step, and the dispatcher that keeps the trigger manifolds.
#include <memory>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>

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
  std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> createFuncs_;  // registered below
  std::unique_ptr<TriggerDispatcher> dispatcher_;
};

}  // namespace engine
