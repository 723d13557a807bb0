// Collision groups and masks: which pairs meet, for solid contact and for trigger reports.
#include "tests/engine/physics/physics_fixture.h"

#include "tests/support/case_name.h"

using namespace engine;
using namespace physics_test;

namespace {

struct FilterCase {
  const char* name;
  uint32_t fallingGroup, fallingMask;  // the dynamic box (and its trigger)
  uint32_t groundGroup, groundMask;    // the ground (and the trigger volume on it)
  bool meet;
};

void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

class CollisionFilter : public PhysicsTest, public ::testing::WithParamInterface<FilterCase> {};

// A box falls onto the ground through a trigger volume: it lands and both hear the trigger only
// when each one's group is in the other's mask.
TEST_P(CollisionFilter, DecidesContactAndTriggerReports) {
  const FilterCase& fc = GetParam();
  Journal().clear();
  SceneObject* ground = Box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  SceneObject* gate = Box("Gate", Vec3(0, 2.5f, 0), Vec3(4, 1, 4), /*trigger=*/true);
  gate->AddComponent<TriggerLog>();
  for (SceneObject* o : {ground, gate}) {
    o->GetComponent<BoxCollider>()->SetCollisionGroup(fc.groundGroup);
    o->GetComponent<BoxCollider>()->SetCollisionMask(fc.groundMask);
  }
  SceneObject* falling = Box("Falling", Vec3(0, 4.5f, 0));
  falling->AddComponent<TriggerLog>();
  falling->GetComponent<BoxCollider>()->SetCollisionGroup(fc.fallingGroup);
  RigidBody& rb = Body(falling, /*kinematic=*/false);
  // Set after the body joined the world: the filter must follow a change of an attached collider.
  falling->GetComponent<BoxCollider>()->SetCollisionMask(fc.fallingMask);
  rb.SetFreezeRotation(true);
  Steps(100);

  if (fc.meet) {
    EXPECT_NEAR(rb.Position().y, 0.5f, 0.03f);
    std::vector<std::string> expected{"enter Gate <- Falling", "enter Falling <- Gate", "exit Gate <- Falling",
                                      "exit Falling <- Gate"};
    EXPECT_EQ(Journal(), expected);
  } else {
    EXPECT_LT(rb.Position().y, -5.0f);
    EXPECT_TRUE(Journal().empty());
  }
}

constexpr uint32_t kAll = ~uint32_t(0);
INSTANTIATE_TEST_SUITE_P(
    Groups, CollisionFilter,
    ::testing::Values(FilterCase{"defaults meet", 1, kAll, 1, kAll, true},
                      FilterCase{"other groups meet", 2, ~2u, 1, kAll, true},
                      FilterCase{"falling ignores ground", 2, ~1u, 1, kAll, false},
                      FilterCase{"ground ignores falling", 2, kAll, 1, ~2u, false},
                      FilterCase{"a group ignoring itself", 2, ~2u, 2, ~2u, false}),
    [](const auto& info) { return testing_support::CaseName(info.param.name); });

}  // namespace
