// Trigger enter/exit: which pairs report, to whom, and what happens when a side goes away.
#include "tests/engine/physics/physics_fixture.h"

#include "engine/log/log.h"
#include "tests/support/case_name.h"

using namespace engine;
using namespace physics_test;

namespace {

struct PassCase {
  const char* name;
  bool triggerOnBody;   // the trigger volume belongs to a kinematic body (a victim) instead of being static
  bool moverKinematic;  // the passing body is kinematic (moved by MovePosition) or dynamic (pushed by velocity)
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class TriggerPass : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

// A body sweeps along z through a 1 m trigger cube at z = 5: one enter when the volumes start to
// overlap, one exit when they part, on both sides, and nothing in between.
TEST_P(TriggerPass, EntersOnceAndExitsOnce) {
  const PassCase& pc = GetParam();
  Journal().clear();
  SceneObject* gate = Box("Gate", Vec3(0, 0, 5), Vec3(1.0f), /*trigger=*/true);
  gate->AddComponent<TriggerLog>();
  if (pc.triggerOnBody) Body(gate, /*kinematic=*/true);

  SceneObject* runner = Box("Runner", Vec3(0, 0, 0));
  runner->AddComponent<TriggerLog>();
  RigidBody& rb = Body(runner, pc.moverKinematic, /*gravity=*/false);
  float enteredAt = -1, exitedAt = -1;
  runner->GetComponent<TriggerLog>()->onEnter = [&](Collider&) { enteredAt = rb.Position().z; };
  if (pc.moverKinematic) {
    runner->AddComponent<EveryStep>([&rb] { rb.MovePosition(rb.Position() + Vec3(0, 0, 0.25f)); });
  } else {
    rb.SetVelocity(Vec3(0, 0, 12.5f));  // 0.25 m per step
  }
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    if (exitedAt < 0 && Journal().size() > 2) exitedAt = rb.Position().z;
  }

  std::vector<std::string> expected{"enter Gate <- Runner", "enter Runner <- Gate", "exit Gate <- Runner",
                                    "exit Runner <- Gate"};
  EXPECT_EQ(Journal(), expected) << pc.name;
  // The volumes overlap while the centres are less than 1 m apart along z.
  EXPECT_GT(enteredAt, 4.0f - 0.3f) << pc.name;
  EXPECT_LE(enteredAt, 4.25f + 0.3f) << pc.name;
  EXPECT_GT(exitedAt, 6.0f - 0.3f) << pc.name;
  EXPECT_LE(exitedAt, 6.25f + 0.3f) << pc.name;
  EXPECT_GT(rb.Position().z, 10.0f) << pc.name;  // the trigger never pushed the body
}

INSTANTIATE_TEST_SUITE_P(Pairs, TriggerPass,
                         ::testing::Values(PassCase{"kinematic body, static trigger", false, true},
                                           PassCase{"kinematic body, kinematic body's trigger", true, true},
                                           PassCase{"dynamic body, static trigger", false, false},
                                           PassCase{"dynamic body, kinematic body's trigger", true, false}),
                         [](const auto& info) { return std::string(info.param.triggerOnBody ? "BodyTrigger" : "StaticTrigger") +
                                                       (info.param.moverKinematic ? "Kinematic" : "Dynamic"); });

TEST_F(PhysicsTest, DynamicBodyFallingThroughATriggerOntoGroundReportsOnceEach) {
  Journal().clear();
  Box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  SceneObject* zone = Box("Zone", Vec3(0, 5, 0), Vec3(10, 1, 10), true);
  zone->AddComponent<TriggerLog>();
  SceneObject* ball = SceneObject::Create("Ball");
  ball->transform().SetPosition(Vec3(0, 10, 0));
  ball->AddComponent<SphereCollider>().SetRadius(0.5f);
  RigidBody& rb = Body(ball, false);
  Steps(150);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"enter Zone <- Ball", "exit Zone <- Ball"}));
  EXPECT_NEAR(rb.Position().y, 0.5f, 0.05f);  // resting on the solid ground
}

TEST_F(PhysicsTest, StaticPairsAndSolidPairsNeverReport) {
  Journal().clear();
  SceneObject* a = Box("A", Vec3(0), Vec3(2.0f), true);
  a->AddComponent<TriggerLog>();
  SceneObject* wall = Box("Wall", Vec3(0.5f, 0, 0));  // static solid inside a static trigger
  wall->AddComponent<TriggerLog>();
  SceneObject* k1 = Box("K1", Vec3(10, 0, 0));  // two kinematic solids overlapping
  Body(k1, true).MovePosition(Vec3(10.2f, 0, 0));
  k1->AddComponent<TriggerLog>();
  SceneObject* k2 = Box("K2", Vec3(10, 0, 0));
  Body(k2, true);
  Steps(3);
  EXPECT_TRUE(Journal().empty());
  EXPECT_EQ(PhysicsWorld::Get().OverlapCount(), 0u);
}

TEST_F(PhysicsTest, ChildColliderReportsToItsObjectAndToTheBodyObject) {
  Journal().clear();
  SceneObject* zone = Box("Zone", Vec3(0, 0, 3), Vec3(1.0f), true);
  zone->AddComponent<TriggerLog>();
  SceneObject* root = SceneObject::Create("Root");
  root->AddComponent<TriggerLog>();
  RigidBody& rb = Body(root, true);
  SceneObject* feet = Box("Feet", Vec3(0), Vec3(1.0f));
  feet->transform().SetParent(&root->transform(), false);
  feet->AddComponent<TriggerLog>().SetEnabled(false);  // disabled components are told too
  Steps(1);
  ASSERT_EQ(feet->GetComponent<BoxCollider>()->AttachedRigidBody(), &rb);
  rb.MovePosition(Vec3(0, 0, 3));
  Steps(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"enter Zone <- Feet", "enter Feet <- Zone", "enter Root <- Zone"}));
}

// What a side leaving the world does to an overlap: the side that stays gets one exit at that
// moment; the leaving side gets nothing; coming back while still overlapping enters again.
TEST_F(PhysicsTest, DeactivatingOneSideSendsOneExitToTheOtherSide) {
  Journal().clear();
  SceneObject* zone = Box("Zone", Vec3(0), Vec3(2.0f), true);
  zone->AddComponent<TriggerLog>();
  SceneObject* guest = Box("Guest", Vec3(0));
  guest->AddComponent<TriggerLog>();
  Body(guest, true);
  Steps(1);
  ASSERT_EQ(Journal().size(), 2u);
  Journal().clear();

  guest->SetActive(false);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"exit Zone <- Guest"}));  // at once, not at the next step
  Steps(3);
  EXPECT_EQ(Journal().size(), 1u);

  Journal().clear();
  guest->SetActive(true);
  Steps(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"enter Zone <- Guest", "enter Guest <- Zone"}));

  // Disabling just the trigger collider counts as leaving too.
  Journal().clear();
  zone->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"exit Guest <- Zone"}));
}

TEST_F(PhysicsTest, DestroyingOneSideSendsOneExitWithTheLeavingCollider) {
  Journal().clear();
  SceneObject* zone = Box("Zone", Vec3(0), Vec3(2.0f), true);
  zone->AddComponent<TriggerLog>();
  SceneObject* guest = Box("Guest", Vec3(0));
  guest->AddComponent<TriggerLog>();
  Body(guest, true);
  Steps(1);
  Journal().clear();

  Destroy(zone);  // at the end of the frame
  Steps(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"exit Guest <- Zone"}));
  Steps(2);
  EXPECT_EQ(Journal().size(), 1u);
  EXPECT_EQ(PhysicsWorld::Get().OverlapCount(), 0u);
}

TEST_F(PhysicsTest, BothSidesLeavingTogetherReportNothing) {
  Journal().clear();
  SceneObject* level = SceneObject::Create("Level");
  SceneObject* zone = Box("Zone", Vec3(0), Vec3(2.0f), true);
  zone->AddComponent<TriggerLog>();
  SceneObject* guest = Box("Guest", Vec3(0));
  guest->AddComponent<TriggerLog>();
  Body(guest, true);
  zone->transform().SetParent(&level->transform());
  guest->transform().SetParent(&level->transform());
  Steps(1);
  ASSERT_EQ(Journal().size(), 2u);
  Journal().clear();
  level->SetActive(false);
  DestroyImmediate(level);
  Steps(1);
  EXPECT_TRUE(Journal().empty());
}

TEST_F(PhysicsTest, HookThatDestroysTheEnteringObjectIsSafe) {
  Journal().clear();
  SceneObject* saw = Box("Saw", Vec3(0, 0, 1), Vec3(1.0f), true);
  auto& log = saw->AddComponent<TriggerLog>();
  log.onEnter = [](Collider& other) { DestroyImmediate(&other.gameObject()); };
  SceneObject* victim = Box("Victim", Vec3(0));
  victim->AddComponent<TriggerLog>();
  RigidBody& rb = Body(victim, true);
  rb.MovePosition(Vec3(0, 0, 1));
  Ref<SceneObject> victimRef(victim);
  Steps(2);
  EXPECT_FALSE(victimRef);
  // The saw saw it come and go; the destroyed side heard nothing more.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"enter Saw <- Victim", "exit Saw <- Victim"}));
  EXPECT_EQ(PhysicsWorld::Get().OverlapCount(), 0u);
}

TEST_F(PhysicsTest, HookExceptionIsLoggedAndOtherSideStillHears) {
  Journal().clear();
  LogCapture capture;
  SceneObject* zone = Box("Zone", Vec3(0), Vec3(2.0f), true);
  zone->AddComponent<TriggerLog>().onEnter = [](Collider&) { throw std::runtime_error("boom"); };
  SceneObject* guest = Box("Guest", Vec3(0));
  guest->AddComponent<TriggerLog>();
  Body(guest, true);
  Steps(1);
  EXPECT_TRUE(capture.Count("boom") == 1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"enter Zone <- Guest", "enter Guest <- Zone"}));
}

TEST_F(PhysicsTest, StaticTriggerMovedByCodeReportsAgainstRestingBody) {
  Journal().clear();
  SceneObject* zone = Box("Zone", Vec3(5, 0, 0), Vec3(1.0f), true);
  zone->AddComponent<TriggerLog>();
  SceneObject* guest = Box("Guest", Vec3(0));
  Body(guest, true);
  Steps(2);
  EXPECT_TRUE(Journal().empty());
  zone->transform().SetPosition(Vec3(0.2f, 0, 0));
  Steps(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"enter Zone <- Guest"}));
  zone->transform().SetPosition(Vec3(-5, 0, 0));
  Steps(1);
  EXPECT_EQ(Journal().back(), "exit Zone <- Guest");
}

// A body that changes between kinematic and dynamic while inside a trigger stays inside it: the
// switch reports nothing, the pair is still tracked, and moving the body out gives one exit. The
// game does this on every theft (a victim turns dynamic in the hook of the runner's trigger), so
// the switch is made both between steps and from inside an enter hook.
struct SwitchCase {
  const char* name;
  bool startKinematic;
  bool switchInHook;  // switched from the zone's OnTriggerEnter, else two steps later
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class KinematicSwitch : public PhysicsTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(KinematicSwitch, InsideATriggerKeepsTheOverlap) {
  const SwitchCase& sc = GetParam();
  Journal().clear();
  SceneObject* zone = Box("Zone", Vec3(0), Vec3(4.0f), /*trigger=*/true);
  auto& log = zone->AddComponent<TriggerLog>();
  SceneObject* guest = Box("Guest", Vec3(0.5f, 0, 0));
  RigidBody& rb = Body(guest, sc.startKinematic, /*gravity=*/false);
  bool switched = false;
  auto flip = [&] {
    rb.SetIsKinematic(!sc.startKinematic);
    switched = true;
  };
  if (sc.switchInHook) log.onEnter = [&](Collider&) { flip(); };
  Steps(2);
  if (!sc.switchInHook) flip();
  Steps(5);
  ASSERT_TRUE(switched);
  EXPECT_EQ(rb.IsKinematic(), !sc.startKinematic);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"enter Zone <- Guest"}));
  EXPECT_TRUE(PhysicsWorld::Get().IsOverlapping(*zone->GetComponent<Collider>(), *guest->GetComponent<Collider>()));
  EXPECT_EQ(rb.Position(), Vec3(0.5f, 0, 0));  // nothing pushed it

  guest->transform().SetPosition(Vec3(10, 0, 0));
  Steps(1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"enter Zone <- Guest", "exit Zone <- Guest"}));
}

INSTANTIATE_TEST_SUITE_P(Switches, KinematicSwitch,
                         ::testing::Values(SwitchCase{"kinematic to dynamic", true, false},
                                           SwitchCase{"dynamic to kinematic", false, false},
                                           SwitchCase{"kinematic to dynamic in the enter hook", true, true},
                                           SwitchCase{"dynamic to kinematic in the enter hook", false, true}),
                         [](const auto& info) { return testing_support::CaseName(info.param.name); });

// A runner's capsule rides through a long trigger box (a zipline's): it enters at one end, where
// its contact is first found, and travels the box's length along that contact's normal. The exit
// comes at the step in which the two volumes' bounds part, however many other pairs the world
// holds: the exit must not wait until Bullet's broadphase, which looks at a few of its pairs per
// step in turn, gets round to dropping this one.
struct LongBoxCase {
  const char* name;
  int bystanders;  // resting pairs elsewhere in the world: boxes asleep on a floor
};

void PrintTo(const LongBoxCase& c, std::ostream* os) { *os << c.name; }

class LongTriggerBox : public PhysicsTest, public ::testing::WithParamInterface<LongBoxCase> {};

TEST_P(LongTriggerBox, ExitComesWhenTheBoundsPart) {
  const LongBoxCase& lc = GetParam();
  Journal().clear();
  Box("Ride", Vec3(0, 1.5f, 5), Vec3(1.4f, 3, 10), /*trigger=*/true)->AddComponent<TriggerLog>();
  Box("Floor", Vec3(100, -0.5f, 0), Vec3(150, 1, 4));
  for (int i = 0; i < lc.bystanders; ++i) Body(Box("Crate", Vec3(40.0f + 3.0f * float(i), 0.5f, 0)), /*kinematic=*/false);
  Steps(150);  // the crates fall asleep
  SceneObject* runner = SceneObject::Create("Runner");
  runner->transform().SetPosition(Vec3(0, 0, -2));
  RigidBody& rb = Body(runner, /*kinematic=*/true, /*gravity=*/false);
  auto& capsule = runner->AddComponent<CapsuleCollider>();
  capsule.SetRadius(0.3f);
  capsule.SetHeight(1.8f);
  capsule.SetCenter(Vec3(0, 0.9f, 0));
  capsule.SetIsTrigger(true);
  constexpr float kStride = 0.08f;  // 4 m/s
  runner->AddComponent<EveryStep>([&rb] { rb.MovePosition(rb.Position() + Vec3(0, 0, kStride)); });
  float exitedAt = -1;
  for (int i = 0; i < 220 && exitedAt < 0; ++i) {
    Steps(1);
    if (Journal().size() > 1) exitedAt = rb.Position().z;
  }

  EXPECT_EQ(Journal(), (std::vector<std::string>{"enter Ride <- Runner", "exit Ride <- Runner"}));
  // The box ends at z = 10 and the capsule reaches 0.3 behind its centre; a body's trigger is
  // where the body stood before the step, a stride behind.
  EXPECT_GT(exitedAt, 10.3f + kStride) << lc.name;
  EXPECT_LE(exitedAt, 10.3f + 2 * kStride + 1e-3f) << lc.name;
}

INSTANTIATE_TEST_SUITE_P(Worlds, LongTriggerBox,
                         ::testing::Values(LongBoxCase{"alone", 0}, LongBoxCase{"three other pairs", 3},
                                           LongBoxCase{"twelve other pairs", 12}, LongBoxCase{"forty other pairs", 40}),
                         [](const auto& info) { return testing_support::CaseName(info.param.name); });

}  // namespace
