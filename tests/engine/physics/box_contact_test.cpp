// Spheres and capsules against boxes: the closed-form contact reports what Bullet's general
// convex test reports (the same contact or none, at the same distance), so bodies rest at the
// same height and triggers meet at the same distance.
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include "engine/physics/box_contact.h"
#include "engine/physics/collision_setup.h"
#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/case_name.h"

using namespace engine;
using namespace physics_test;

namespace {

// ---- the closest point of a segment to a box ------------------------------------------

float BoxDistance2(const btVector3& p, const btVector3& e) {
  float sum = 0;
  for (int i = 0; i < 3; ++i) {
    const float out = std::max(std::fabs(p[i]) - e[i], 0.0f);
    sum += out * out;
  }
  return sum;
}

struct SegmentCase {
  const char* name;
  btVector3 p0, p1, e;
  float t;  // where the closest point lies (any point of a touching stretch will do: t < 0)
};
void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }
class SegmentToBox : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentToBox, FindsTheClosestPoint) {
  const SegmentCase& c = GetParam();
  const float t = SegmentParamClosestToBox(c.p0, c.p1, c.e);
  ASSERT_GE(t, 0.0f);
  ASSERT_LE(t, 1.0f);
  if (c.t >= 0) {
    EXPECT_NEAR(t, c.t, 1e-5f);
  }
  // Nothing on the segment is nearer (dense samples).
  const float found = BoxDistance2(c.p0.lerp(c.p1, t), c.e);
  for (int k = 0; k <= 2000; ++k)
    EXPECT_LE(found, BoxDistance2(c.p0.lerp(c.p1, float(k) / 2000), c.e) + 1e-6f) << "sample " << k;
}

const btVector3 kUnit(1, 1, 1);
INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentToBox,
    ::testing::Values(SegmentCase{"point_outside_a_face", {3, 0, 0}, {3, 0, 0}, kUnit, 0},
                      SegmentCase{"parallel_to_a_face", {2, -5, 0}, {2, 5, 0}, kUnit, -1},
                      SegmentCase{"along_an_edge", {2, 2, -3}, {2, 2, 3}, kUnit, -1},
                      SegmentCase{"passing_a_corner_aslant", {3, 0, 2}, {0, 3, 2}, kUnit, 0.5f},
                      SegmentCase{"end_nearest", {1.5f, 0, 0}, {4, 1, 0}, kUnit, 0},
                      SegmentCase{"far_end_nearest", {4, 3, 3}, {1.2f, 1.2f, 1.1f}, kUnit, 1},
                      SegmentCase{"through_the_box", {-3, 0.2f, 0.1f}, {3, 0.2f, 0.1f}, kUnit, -1},
                      SegmentCase{"flat_box", {0.5f, 2, 0}, {3, 0.1f, 0}, btVector3(1, 0.01f, 4), -1}),
    [](const auto& info) { return testing_support::CaseName(info.param.name); });

TEST(SegmentToBoxSweep, NothingOnTheSegmentIsNearer) {
  std::mt19937 gen(5);
  std::uniform_real_distribution<float> at(-3.0f, 3.0f), size(0.05f, 2.0f);
  for (int n = 0; n < 300; ++n) {
    const btVector3 e(size(gen), size(gen), size(gen));
    const btVector3 p0(at(gen), at(gen), at(gen)), p1(at(gen), at(gen), at(gen));
    const float found = BoxDistance2(p0.lerp(p1, SegmentParamClosestToBox(p0, p1, e)), e);
    for (int k = 0; k <= 400; ++k) ASSERT_LE(found, BoxDistance2(p0.lerp(p1, float(k) / 400), e) + 1e-5f) << n;
  }
}

// ---- against Bullet's general test ----------------------------------------------------------

struct Contact {
  bool any = false;
  float distance = 0;
  btVector3 normalOnB{0, 0, 0};
};

// One fresh pass of the dispatcher's algorithm for the two objects, as the world's narrow
// phase runs it; the nearest contact it reports.
Contact Collide(btCollisionDispatcher& dispatcher, btCollisionObject& a, btCollisionObject& b) {
  btCollisionObjectWrapper wa(nullptr, a.getCollisionShape(), &a, a.getWorldTransform(), -1, -1);
  btCollisionObjectWrapper wb(nullptr, b.getCollisionShape(), &b, b.getWorldTransform(), -1, -1);
  btCollisionAlgorithm* algorithm = dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
  btManifoldResult result(&wa, &wb);
  btDispatcherInfo info;
  algorithm->processCollision(&wa, &wb, info, &result);
  btManifoldArray manifolds;
  algorithm->getAllContactManifolds(manifolds);
  Contact c;
  for (int m = 0; m < manifolds.size(); ++m) {
    for (int i = 0; i < manifolds[m]->getNumContacts(); ++i) {
      const btManifoldPoint& pt = manifolds[m]->getContactPoint(i);
      const bool swapped = manifolds[m]->getBody0() != &a;
      if (!c.any || pt.getDistance() < c.distance) {
        c.any = true;
        c.distance = pt.getDistance();
        c.normalOnB = swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
      }
    }
  }
  algorithm->~btCollisionAlgorithm();
  dispatcher.freeCollisionAlgorithm(algorithm);
  return c;
}

struct PairCase {
  const char* name;
  bool capsule;    // a capsule (else a sphere) meets the box
  bool boxFirst;   // the box is the pair's first object
  bool trigger;    // the box has no contact response
};
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }
class AgainstGeneralTest : public ::testing::TestWithParam<PairCase> {};

// Random poses around a turned box: the same contact (or none) at the same distance. Where the
// shapes are deep in each other Bullet's EPA is compared by sign and, for a sphere, by depth.
TEST_P(AgainstGeneralTest, ReportsTheSameContact) {
  const PairCase& pc = GetParam();
  CollisionSetup setup;
  btDefaultCollisionConfiguration generalConfig;
  btCollisionDispatcher general(&generalConfig);

  btBoxShape box(btVector3(0.7f, 1.5f, 5.0f));
  btCapsuleShape capsule(0.3f, 1.2f);
  btSphereShape sphere(0.12f);
  btCollisionObject boxObject, roundObject;
  boxObject.setCollisionShape(&box);
  roundObject.setCollisionShape(pc.capsule ? static_cast<btCollisionShape*>(&capsule) : &sphere);
  if (pc.trigger) boxObject.setCollisionFlags(boxObject.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
  boxObject.setWorldTransform(btTransform(btQuaternion(btVector3(0.2f, 1, 0.1f).normalized(), 0.6f), btVector3(1, 2, 3)));

  std::mt19937 gen(11);
  std::uniform_real_distribution<float> along(-1.0f, 1.0f), angle(-3.1f, 3.1f);
  int touching = 0, deep = 0;
  for (int n = 0; n < 400; ++n) {
    // Near one of the box's faces, edges or corners, within a few centimetres of its surface
    // or inside it.
    btVector3 local(along(gen) * 1.2f, along(gen) * 2.0f, along(gen) * 5.6f);
    const btTransform pose(btQuaternion(btVector3(along(gen), along(gen), along(gen)).normalized(), angle(gen)),
                           boxObject.getWorldTransform()(local));
    roundObject.setWorldTransform(pose);
    btCollisionObject& first = pc.boxFirst ? boxObject : roundObject;
    btCollisionObject& second = pc.boxFirst ? roundObject : boxObject;
    const Contact want = Collide(general, first, second);
    const Contact got = Collide(setup.Dispatcher(), first, second);
    ASSERT_EQ(got.any, want.any) << "pose " << n << " distance " << want.distance << " / " << got.distance;
    if (!want.any) continue;
    ++touching;
    // Deeper than the two margins, the cores overlap and Bullet turns to EPA.
    const float marginSum = (pc.capsule ? capsule.getRadius() : sphere.getRadius()) + box.getMargin();
    if (want.distance < -marginSum + 1e-3f) {
      ++deep;
      EXPECT_LT(got.distance, 0.0f) << "pose " << n;
      if (!pc.capsule) {
        EXPECT_NEAR(got.distance, want.distance, 2e-3f) << "pose " << n;
      }
      continue;
    }
    EXPECT_NEAR(got.distance, want.distance, 2e-4f) << "pose " << n;
    EXPECT_GT(got.normalOnB.dot(want.normalOnB), 0.999f) << "pose " << n;
  }
  EXPECT_GT(touching, 10);  // the poses did reach the box
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, AgainstGeneralTest,
    ::testing::Values(PairCase{"sphere_then_box", false, false, false}, PairCase{"box_then_sphere", false, true, false},
                      PairCase{"sphere_in_a_trigger_box", false, false, true},
                      PairCase{"capsule_in_a_trigger_box", true, false, true},
                      PairCase{"trigger_box_then_capsule", true, true, true},
                      PairCase{"solid_capsule_and_box", true, false, false}),
    [](const auto& info) { return testing_support::CaseName(info.param.name); });

// ---- in the world ---------------------------------------------------------------------------

struct RestCase {
  const char* name;
  Vec3 start;
  bool jumps;  // held at its height first, then let fall with a push up and forward, as a victim's jump
};
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }
class FootOnTheFloor : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

// A victim's foot (a sphere below its body) lands on the floor and comes to rest on its surface.
TEST_P(FootOnTheFloor, ComesToRestOnTheSurface) {
  const RestCase& rc = GetParam();
  Box("Floor", Vec3(0, -0.5f, 32), Vec3(9, 1, 94));
  Box("Ground", Vec3(0, -0.5f, 60), Vec3(60, 1, 220));  // under the floor's top face, as in the game
  auto* victim = SceneObject::Create("Victim");
  victim->transform().SetPosition(rc.start);
  auto& foot = victim->AddComponent<SphereCollider>();
  foot.SetRadius(0.12f);
  foot.SetCenter(Vec3(0, 0.14f, 0));
  RigidBody& rb = Body(victim, /*kinematic=*/false, /*gravity=*/!rc.jumps);
  rb.SetMass(2);
  rb.SetDrag(3.4f);
  rb.SetAngularDrag(6);
  rb.SetConstraints(RigidBodyConstraints::FreezeRotation);
  if (rc.jumps) {
    rb.SetConstraints(RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotationX |
                      RigidBodyConstraints::FreezeRotationZ);
    Steps(20);
    rb.SetConstraints(RigidBodyConstraints::FreezeRotation);
    rb.SetUseGravity(true);
    rb.AddForce(Vec3(0, 150, 30));
  }
  Steps(150);
  // The sphere's lowest point on the floor's top face (y = 0), and still there.
  EXPECT_NEAR(rb.Position().y + 0.14f - 0.12f, 0.0f, 1e-4f);
  const Vec3 rest = rb.Position();
  Steps(50);
  EXPECT_NEAR(glm::length(rb.Position() - rest), 0.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Landings, FootOnTheFloor,
                         ::testing::Values(RestCase{"dropped", Vec3(0.3f, 0.4f, 2), false},
                                           RestCase{"jumping_victim", Vec3(0.3f, 0, 2), true},
                                           RestCase{"dropped_on_an_edge_of_the_floor", Vec3(4.45f, 0.4f, 2), false}),
                         [](const auto& info) { return testing_support::CaseName(info.param.name); });

}  // namespace
