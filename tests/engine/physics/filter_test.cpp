// Collision groups and masks: which pairs meet, for solid contact and for trigger reports.
#include "tests/engine/physics/physics_fixture.h"

#include "tests/support/case_name.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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

// Parts of one body never meet: a body's trigger around its own solid collider (a victim's volume
// around its foot) reports nothing, while the same trigger hears another body's solid at once.
TEST_F(PhysicsTest, ABodysTriggerHearsOtherBodiesButNotItsOwnSolids) {
  Journal().clear();
  SceneObject* victim = Box("Victim", Vec3(0, 5, 0));
  auto& volume = victim->AddComponent<SphereCollider>();
  volume.SetRadius(1.5f);
  volume.SetIsTrigger(true);
  victim->AddComponent<TriggerLog>();
  Body(victim, /*kinematic=*/false, /*gravity=*/false);
  Steps(3);
  EXPECT_TRUE(Journal().empty());

  SceneObject* other = Box("Other", Vec3(0, 5, 1.2f));  // inside the volume, clear of the solid box
  other->AddComponent<TriggerLog>();
  Body(other, /*kinematic=*/false, /*gravity=*/false);
  Steps(3);
  std::vector<std::string> heard = Journal();
  std::sort(heard.begin(), heard.end());
  EXPECT_EQ(heard, (std::vector<std::string>{"enter Other <- Victim", "enter Victim <- Other"}));
}

}  // namespace

namespace {

// A runner's volume: a kinematic trigger capsule standing exactly on the floor, run along it past
// a static trigger zone, a resting body's trigger volume in a crowd group of its own (a victim's)
// and that body's solid foot. Leaving the floor's group out of its mask must take the floor out
// of its reports and nothing else: every other enter and exit at the same step, in the same order.
constexpr uint32_t kFloorGroup = 4, kCrowdGroup = 2;

class RunnerMask : public PhysicsTest {
 protected:
  // The journal's lines, each stamped with the step it was written in.
  std::vector<std::string> RunPastEverything(uint32_t runnerMask) {
    Journal().clear();
    auto* floor = SceneObject::Create("Floor");
    floor->transform().SetPosition(Vec3(0, 0, 10));
    auto& floorBox = floor->AddComponent<BoxCollider>();
    floorBox.SetSize(Vec3(9, 1, 40));
    // Its top face a centimetre above the runner's feet: standing exactly on a face is a touch
    // at distance zero, which only rounding would call an overlap.
    floorBox.SetCenter(Vec3(0, -0.49f, 0));
    floorBox.SetCollisionGroup(kFloorGroup);
    floor->AddComponent<TriggerLog>();

    auto* zone = SceneObject::Create("Zone");
    zone->transform().SetPosition(Vec3(0.5f, 0, 4));
    auto& zoneBox = zone->AddComponent<BoxCollider>();
    zoneBox.SetSize(Vec3(2, 2, 1.6f));
    zoneBox.SetCenter(Vec3(0, 1, 0));
    zoneBox.SetIsTrigger(true);
    zone->AddComponent<TriggerLog>();

    auto* victim = SceneObject::Create("Victim");
    victim->transform().SetPosition(Vec3(-0.3f, 0, 9));
    auto& foot = victim->AddComponent<SphereCollider>();
    foot.SetRadius(0.12f);
    foot.SetCenter(Vec3(0, 0.14f, 0));
    auto& volume = victim->AddComponent<BoxCollider>();
    volume.SetSize(Vec3(0.9f, 1.6f, 0.8f));
    volume.SetCenter(Vec3(0, 1, 0));
    volume.SetIsTrigger(true);
    for (Collider* c : {static_cast<Collider*>(&foot), static_cast<Collider*>(&volume)}) {
      c->SetCollisionGroup(kCrowdGroup);
      c->SetCollisionMask(~kCrowdGroup);
    }
    victim->AddComponent<RigidBody>().SetIsKinematic(true);
    victim->AddComponent<TriggerLog>();

    auto* runner = SceneObject::Create("Runner");
    auto& rb = runner->AddComponent<RigidBody>();
    rb.SetIsKinematic(true);
    rb.SetUseGravity(false);
    auto& capsule = runner->AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.3f);
    capsule.SetHeight(1.8f);
    capsule.SetCenter(Vec3(0, 0.9f, 0));
    capsule.SetIsTrigger(true);
    capsule.SetCollisionMask(runnerMask);
    runner->AddComponent<TriggerLog>();

    int n = 0;
    runner->AddComponent<EveryStep>([&] {
      ++n;
      rb.MovePosition(Vec3(0.4f * std::sin(0.05f * float(n)), 0, 0.1f * float(n)));
    });
    std::vector<std::string> stamped;
    for (int i = 0; i < 160; ++i) {
      const size_t before = Journal().size();
      Steps(1);
      for (size_t j = before; j < Journal().size(); ++j) stamped.push_back(std::to_string(i) + " " + Journal()[j]);
    }
    for (SceneObject* o : {floor, zone, victim, runner}) DestroyImmediate(o);
    return stamped;
  }
};

TEST_F(RunnerMask, LeavingTheFloorOutChangesNoOtherReport) {
  const std::vector<std::string> all = RunPastEverything(~0u);
  const std::vector<std::string> masked = RunPastEverything(~kFloorGroup);

  auto isFloor = [](const std::string& line) { return line.find("Floor") != std::string::npos; };
  ASSERT_TRUE(std::any_of(all.begin(), all.end(), isFloor));  // with every group the floor is met
  EXPECT_FALSE(std::any_of(masked.begin(), masked.end(), isFloor));
  std::vector<std::string> allButFloor;
  std::copy_if(all.begin(), all.end(), std::back_inserter(allButFloor),
               [&](const std::string& l) { return !isFloor(l); });
  EXPECT_EQ(masked, allButFloor);
  // The runner met the zone, and the victim's foot and volume, and left each once.
  for (auto [other, pairs] : {std::pair{"Zone", 1}, std::pair{"Victim", 2}})
    for (const char* what : {"enter Runner <- ", "exit Runner <- "})
      EXPECT_EQ(std::count_if(masked.begin(), masked.end(),
                              [&](const std::string& l) { return l.find(std::string(what) + other) != std::string::npos; }),
                pairs)
          << what << other;
}

}  // namespace
