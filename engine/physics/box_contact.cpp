#include "engine/physics/box_contact.h"

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

btScalar SegmentParamClosestToBox(const btVector3& p0, const btVector3& p1, const btVector3& e) {
  const btVector3 d = p1 - p0;
  // Where the segment crosses a face's plane; between two of these every axis is below, within
  // or above the box's slab throughout.
  btScalar cuts[8];
  int n = 0;
  cuts[n++] = 0;
  for (int i = 0; i < 3; ++i) {
    if (d[i] == 0) continue;
    for (btScalar plane : {-e[i], e[i]}) {
      const btScalar t = (plane - p0[i]) / d[i];
      if (t > 0 && t < 1) cuts[n++] = t;
    }
  }
  cuts[n++] = 1;
  for (int i = 1; i < n; ++i)  // at most eight: insertion sort
    for (int j = i; j > 0 && cuts[j] < cuts[j - 1]; --j) std::swap(cuts[j], cuts[j - 1]);

  auto distance2 = [&](btScalar t) {
    btScalar sum = 0;
    for (int i = 0; i < 3; ++i) {
      const btScalar x = p0[i] + t * d[i];
      const btScalar out = x > e[i] ? x - e[i] : (x < -e[i] ? x + e[i] : btScalar(0));
      sum += out * out;
    }
    return sum;
  };
  btScalar bestT = 0, best = distance2(0);
  for (int k = 0; k + 1 < n; ++k) {
    const btScalar a = cuts[k], b = cuts[k + 1];
    if (!(b > a)) continue;
    // On [a, b] the squared distance is A t^2 + B t + C, from the axes outside their slab.
    const btScalar mid = btScalar(0.5) * (a + b);
    btScalar qa = 0, qb = 0;
    for (int i = 0; i < 3; ++i) {
      const btScalar x = p0[i] + mid * d[i];
      if (x > e[i] || x < -e[i]) {
        const btScalar offset = p0[i] - (x > e[i] ? e[i] : -e[i]);
        qa += d[i] * d[i];
        qb += 2 * d[i] * offset;
      }
    }
    const btScalar t = qa > 0 ? std::clamp(-qb / (2 * qa), a, b) : b;
    const btScalar value = distance2(t);
    if (value < best) {
      best = value;
      bestT = t;
    }
  }
  return bestT;
}

namespace {

// The core of the round shape (a point or a segment, as two ends in its own frame) and its margin.
struct RoundCore {
  btVector3 a, b;
  btScalar radius;
};
RoundCore CoreOf(const btCollisionShape& s) {
  if (s.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto& capsule = static_cast<const btCapsuleShape&>(s);
    btVector3 half(0, 0, 0);
    half[capsule.getUpAxis()] = capsule.getHalfHeight();
    return {-half, half, capsule.getRadius()};
  }
  const auto& sphere = static_cast<const btSphereShape&>(s);
  return {btVector3(0, 0, 0), btVector3(0, 0, 0), sphere.getRadius()};
}

// Below this the cores are taken to overlap (no direction between them to trust).
constexpr btScalar kCoreContact = btScalar(1e-6);

}  // namespace

BoxContactAlgorithm::BoxContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         bool boxFirst)
    : btActivatingCollisionAlgorithm(ci, body0, body1), manifold_(ci.m_manifold), boxFirst_(boxFirst) {}

BoxContactAlgorithm::~BoxContactAlgorithm() {
  if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
}

void BoxContactAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
}

void BoxContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo&, btManifoldResult* result) {
  if (!manifold_) {
    manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    ownManifold_ = true;
  }
  result->setPersistentManifold(manifold_);

  const btCollisionObjectWrapper* boxSide = boxFirst_ ? body0 : body1;
  const btCollisionObjectWrapper* roundSide = boxFirst_ ? body1 : body0;
  const auto& box = static_cast<const btBoxShape&>(*boxSide->getCollisionShape());
  const btVector3 e = box.getHalfExtentsWithoutMargin();
  const btScalar boxMargin = box.getMargin();
  const RoundCore core = CoreOf(*roundSide->getCollisionShape());
  const btTransform& boxPose = boxSide->getWorldTransform();
  const btTransform toBox = boxPose.inverseTimes(roundSide->getWorldTransform());
  const btVector3 a = toBox(core.a), b = toBox(core.b);

  // In the box's frame: the closest point of the core and the box core's point nearest to it.
  const btScalar t = SegmentParamClosestToBox(a, b, e);
  btVector3 onCore = a.lerp(b, t);
  btVector3 onBox(std::clamp(onCore.x(), -e.x(), e.x()), std::clamp(onCore.y(), -e.y(), e.y()),
                  std::clamp(onCore.z(), -e.z(), e.z()));
  btVector3 normal = onCore - onBox;  // from the box towards the round shape
  btScalar gap = normal.length();
  if (gap > kCoreContact) {
    normal /= gap;
  } else {
    // The cores overlap: the way out is through the face the core leaves by the shortest move.
    btScalar shortest = BT_LARGE_FLOAT;
    for (int i = 0; i < 3; ++i) {
      for (int side : {-1, 1}) {
        // How far the core must move along this face's normal to clear the box core.
        const btScalar move = side > 0 ? e[i] - std::min(a[i], b[i]) : std::max(a[i], b[i]) + e[i];
        if (move < shortest) {
          shortest = move;
          normal.setZero();
          normal[i] = btScalar(side);
          onCore = side > 0 ? (a[i] < b[i] ? a : b) : (a[i] > b[i] ? a : b);
          onBox = onCore;
          onBox[i] = btScalar(side) * e[i];
        }
      }
    }
    gap = -shortest;
  }
  const btScalar distance = gap - core.radius - boxMargin;
  const btVector3 normalWorld = boxPose.getBasis() * normal;
  // Reported as Bullet's convex test reports it: the normal on the second object, pointing to
  // the first, and the point on the second object's surface.
  if (boxFirst_) {
    const btVector3 onRoundSurface = boxPose(onCore) - normalWorld * core.radius;
    result->addContactPoint(-normalWorld, onRoundSurface, distance);
  } else {
    const btVector3 onBoxSurface = boxPose(onBox) + normalWorld * boxMargin;
    result->addContactPoint(normalWorld, onBoxSurface, distance);
  }
  if (ownManifold_) result->refreshContactPoints();
}

btCollisionAlgorithm* BoxContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                const btCollisionObjectWrapper* body0,
                                                                                const btCollisionObjectWrapper* body1) {
  void* slot = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxContactAlgorithm));
  return new (slot) BoxContactAlgorithm(ci, body0, body1, boxFirst_);
}

}  // namespace engine
