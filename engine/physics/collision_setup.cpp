#include "engine/physics/collision_setup.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <utility>

#include "engine/physics/box_contact.h"

namespace engine {

btPersistentManifold* TriggerDispatcher::getNewManifold(const btCollisionObject* b0, const btCollisionObject* b1) {
  btPersistentManifold* m = btCollisionDispatcher::getNewManifold(b0, b1);
  if (IsTriggerPair(b0, b1)) {
    triggerManifolds_.push_back(m);
    changed_ = true;
  }
  return m;
}

void TriggerDispatcher::releaseManifold(btPersistentManifold* m) {
  if (IsTriggerPair(m->getBody0(), m->getBody1())) {
    auto it = std::find(triggerManifolds_.begin(), triggerManifolds_.end(), m);
    if (it != triggerManifolds_.end()) {
      *it = triggerManifolds_.back();
      triggerManifolds_.pop_back();
    }
    changed_ = true;
  }
  btCollisionDispatcher::releaseManifold(m);
}

void TriggerDispatcher::clearManifold(btPersistentManifold* m) {
  if (IsTriggerPair(m->getBody0(), m->getBody1())) changed_ = true;
  btCollisionDispatcher::clearManifold(m);
}

bool TriggerDispatcher::AnyTriggerPairAwake() const {
  return std::any_of(triggerManifolds_.begin(), triggerManifolds_.end(), [](const btPersistentManifold* m) {
    return m->getBody0()->isActive() || m->getBody1()->isActive();
  });
}

bool TriggerDispatcher::TakeChanged() { return std::exchange(changed_, false); }

namespace {

// A capsule meets a box by the closed form when one side is a trigger: the runner's volume
// rides inside traps, ziplines and victims' volumes, where Bullet's general test falls back to
// its slowest part (EPA) every step. A solid capsule keeps Bullet's general test, whose
// push-out for a capsule sunk into a box also weighs the box's edges.
struct TriggerCapsuleBoxFunc : btCollisionAlgorithmCreateFunc {
  TriggerCapsuleBoxFunc(bool boxFirst, btCollisionAlgorithmCreateFunc* general) : exact(boxFirst), general(general) {}
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override {
    if (TriggerDispatcher::IsTriggerPair(body0->getCollisionObject(), body1->getCollisionObject()))
      return exact.CreateCollisionAlgorithm(ci, body0, body1);
    return general->CreateCollisionAlgorithm(ci, body0, body1);
  }
  BoxContactAlgorithm::CreateFunc exact;
  btCollisionAlgorithmCreateFunc* general;
};

}  // namespace

BoxContactAlgorithms::BoxContactAlgorithms(btCollisionConfiguration& general) {
  auto add = [this](int type0, int type1, std::unique_ptr<btCollisionAlgorithmCreateFunc> f) {
    entries_.push_back(Entry{type0, type1, std::move(f)});
  };
  // A sphere against a box: a victim's foot on a floor, every step a fallen victim is awake.
  add(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, std::make_unique<BoxContactAlgorithm::CreateFunc>(false));
  add(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, std::make_unique<BoxContactAlgorithm::CreateFunc>(true));
  add(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
      std::make_unique<TriggerCapsuleBoxFunc>(
          false, general.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE)));
  add(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE,
      std::make_unique<TriggerCapsuleBoxFunc>(
          true, general.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE)));
}

BoxContactAlgorithms::~BoxContactAlgorithms() = default;

void BoxContactAlgorithms::RegisterWith(btCollisionDispatcher& dispatcher) const {
  for (const Entry& e : entries_) dispatcher.registerCollisionCreateFunc(e.type0, e.type1, e.func.get());
}

CollisionSetup::CollisionSetup() {
  // Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms (about 5 MB), all
  // written to when made: a thousand fresh pages, a few milliseconds of every start-up. Past its
  // pools Bullet takes them from the heap, so smaller pools change only where a large scene's
  // contacts live, not what they do.
  constexpr int kContactPoolSize = 256;
  btDefaultCollisionConstructionInfo pools;
  pools.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
  pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
  config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
  dispatcher_ = std::make_unique<TriggerDispatcher>(config_.get());

  boxContacts_ = std::make_unique<BoxContactAlgorithms>(*config_);
  boxContacts_->RegisterWith(*dispatcher_);
}

CollisionSetup::~CollisionSetup() = default;

}  // namespace engine
