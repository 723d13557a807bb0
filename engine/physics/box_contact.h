#pragma once
// Contacts of a sphere or a capsule with a box, computed in closed form.
//
// Bullet sees each of these shapes as a core grown by its margin: a sphere is a point grown by
// its radius, a capsule a segment grown by its radius, a box a smaller box (its size less the
// margin) with rounded edges. Its general convex test (GJK, and EPA once the cores overlap)
// finds the closest points of the cores by iteration; for a point or a segment against a box
// they follow directly. The game meets these pairs every step (a victim's foot on a floor, the
// runner's volume inside a trap, a zipline or a victim's volume), and EPA alone was a tenth of
// the physics step. The contact is reported as Bullet's convex test reports it, into a
// manifold kept and refreshed the same way, so bodies rest at the same height and triggers
// meet at the same distance.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btVector3.h>

class btPersistentManifold;

namespace engine {

// The point of the segment p0-p1 (p0 + t (p1 - p0), t in [0, 1]) closest to the box of half
// extents e centred at the origin and aligned with the axes: returns t. The squared distance
// along the segment is convex and, between the points where the segment crosses the planes of
// the box's faces, quadratic, so its least value is found piece by piece in closed form.
btScalar SegmentParamClosestToBox(const btVector3& p0, const btVector3& p1, const btVector3& e);

class BoxContactAlgorithm final : public btActivatingCollisionAlgorithm {
 public:
  BoxContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                      const btCollisionObjectWrapper* body1, bool boxFirst);
  ~BoxContactAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return 1;  // no continuous collision in this world
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  // Makes the algorithm for a sphere or capsule (first or second, as boxFirst says) against a box.
  struct CreateFunc : btCollisionAlgorithmCreateFunc {
    explicit CreateFunc(bool boxFirst) : boxFirst_(boxFirst) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;

   private:
    bool boxFirst_;
  };

 private:
  btPersistentManifold* manifold_ = nullptr;
  bool ownManifold_ = false;
  bool boxFirst_;
};

}  // namespace engine
