// A trigger on a body follows the body: wherever the body is placed, turned or moved, and
// wherever the trigger itself is placed, turned or re-parented on it, it is found at the new
// pose from the next step on.
#include "tests/engine/physics/physics_fixture.h"

#include "tests/support/case_name.h"

using namespace engine;
using namespace physics_test;

namespace {

struct FollowCase {
  const char* name;
  // carrier: a kinematic body at the origin; sense: its child, a 3 m long trigger bar along x.
  std::function<void(SceneObject* carrier, SceneObject* sense, SceneObject* other)> act;
  Vec3 target;  // a point only the bar's new pose reaches
};
void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }

class TriggerFollowsItsBody : public PhysicsTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(TriggerFollowsItsBody, FromTheNextStepOn) {
  const FollowCase& fc = GetParam();
  SceneObject* carrier = SceneObject::Create("Carrier");
  Body(carrier, /*kinematic=*/true, /*gravity=*/false);
  carrier->AddComponent<SphereCollider>().SetRadius(0.05f);
  SceneObject* sense = Box("Sense", Vec3(0), Vec3(3, 0.2f, 0.2f), /*trigger=*/true);
  sense->transform().SetParent(&carrier->transform(), false);
  SceneObject* other = SceneObject::Create("OtherCarrier");
  other->transform().SetPosition(Vec3(10, 0, 0));
  Body(other, /*kinematic=*/true, /*gravity=*/false);
  SceneObject* target = Box("Target", fc.target, Vec3(0.2f), /*trigger=*/true);
  auto& bar = *sense->GetComponent<Collider>();
  auto& spot = *target->GetComponent<Collider>();
  Steps(2);
  ASSERT_FALSE(PhysicsWorld::Get().IsOverlapping(bar, spot));

  fc.act(carrier, sense, other);
  Steps(2);
  EXPECT_TRUE(PhysicsWorld::Get().IsOverlapping(bar, spot));
  // And it stays with the body as the body moves on.
  carrier->transform().SetPosition(carrier->transform().Position() + Vec3(0, 0, 20));
  other->transform().SetPosition(other->transform().Position() + Vec3(0, 0, 20));
  Steps(2);
  EXPECT_FALSE(PhysicsWorld::Get().IsOverlapping(bar, spot));
  target->transform().SetPosition(fc.target + Vec3(0, 0, 20));
  Steps(2);
  EXPECT_TRUE(PhysicsWorld::Get().IsOverlapping(bar, spot));
}

Quat QuarterTurn() { return Euler(Vec3(0, 90, 0)); }  // +x becomes -z

INSTANTIATE_TEST_SUITE_P(
    Moves, TriggerFollowsItsBody,
    ::testing::Values(
        FollowCase{"carrier placed", [](SceneObject* c, SceneObject*, SceneObject*) { c->transform().SetPosition(Vec3(0, 0, 5)); },
                   Vec3(1.3f, 0, 5)},
        FollowCase{"carrier turned", [](SceneObject* c, SceneObject*, SceneObject*) { c->transform().SetRotation(QuarterTurn()); },
                   Vec3(0, 0, -1.3f)},
        FollowCase{"carrier moved by a request",
                   [](SceneObject* c, SceneObject*, SceneObject*) { c->GetComponent<RigidBody>()->MovePosition(Vec3(0, 0, 5)); },
                   Vec3(1.3f, 0, 5)},
        FollowCase{"bar turned on the carrier",
                   [](SceneObject*, SceneObject* s, SceneObject*) { s->transform().SetLocalRotation(QuarterTurn()); },
                   Vec3(0, 0, -1.3f)},
        FollowCase{"bar moved on the carrier",
                   [](SceneObject*, SceneObject* s, SceneObject*) { s->transform().SetLocalPosition(Vec3(0, 2, 0)); },
                   Vec3(1.3f, 2, 0)},
        FollowCase{"carrier placed and bar turned together",
                   [](SceneObject* c, SceneObject* s, SceneObject*) {
                     c->transform().SetPosition(Vec3(0, 0, 5));
                     s->transform().SetLocalRotation(QuarterTurn());
                   },
                   Vec3(0, 0, 3.7f)},
        FollowCase{"bar moved to another carrier",
                   [](SceneObject*, SceneObject* s, SceneObject* o) { s->transform().SetParent(&o->transform(), false); },
                   Vec3(11.3f, 0, 0)},
        FollowCase{"bar re-parented keeping its place, then its old carrier moves",
                   [](SceneObject* c, SceneObject* s, SceneObject* o) {
                     s->transform().SetParent(&o->transform(), true);
                     c->transform().SetPosition(Vec3(0, 0, -5));
                     o->transform().SetPosition(Vec3(10, 0, 3));
                   },
                   Vec3(1.3f, 0, 3)}),
    [](const auto& info) { return testing_support::CaseName(info.param.name); });

}  // namespace

namespace {

// A body with two triggers: whichever of them stay or come back keep following it when the other
// leaves, returns or changes shape.
TEST_F(PhysicsTest, EveryTriggerOfABodyFollowsItWhateverLeavesOrReturns) {
  SceneObject* carrier = SceneObject::Create("Carrier");
  Body(carrier, /*kinematic=*/true, /*gravity=*/false);
  SceneObject* first = Box("First", Vec3(0, 0, 0), Vec3(0.2f), /*trigger=*/true);
  SceneObject* second = Box("Second", Vec3(0, 3, 0), Vec3(0.2f), /*trigger=*/true);
  first->transform().SetParent(&carrier->transform(), true);
  second->transform().SetParent(&carrier->transform(), true);
  SceneObject* target = Box("Target", Vec3(0), Vec3(0.2f), /*trigger=*/true);
  auto& a = *first->GetComponent<BoxCollider>();
  auto& b = *second->GetComponent<BoxCollider>();
  auto& spot = *target->GetComponent<Collider>();
  // Moves the carrier by `dz` and the target to where `who` should now be; true if it is there.
  float z = 0;
  auto followsTo = [&](Collider& who, float y) {
    z += 4.0f;
    carrier->transform().SetPosition(Vec3(0, 0, z));
    target->transform().SetPosition(Vec3(0, y, z));
    Steps(2);
    return PhysicsWorld::Get().IsOverlapping(who, spot);
  };
  EXPECT_TRUE(followsTo(a, 0));
  EXPECT_TRUE(followsTo(b, 3));
  a.SetEnabled(false);
  EXPECT_TRUE(followsTo(b, 3));
  a.SetEnabled(true);
  EXPECT_TRUE(followsTo(a, 0));
  EXPECT_TRUE(followsTo(b, 3));
  b.SetSize(Vec3(0.3f));  // a new shape for the second
  a.SetSize(Vec3(0.3f));  // and for the first
  EXPECT_TRUE(followsTo(b, 3));
  EXPECT_TRUE(followsTo(a, 0));
  first->transform().SetLocalPosition(Vec3(0, -3, 0));
  EXPECT_TRUE(followsTo(a, -3));
  DestroyImmediate(first);
  EXPECT_TRUE(followsTo(b, 3));
}

}  // namespace
