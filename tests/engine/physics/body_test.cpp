// Rigid body integration, requests, constraints, code placement and the fixed-step contract.
#include "tests/engine/physics/physics_fixture.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/time/time.h"
#include "tests/support/case_name.h"

using namespace engine;
using namespace physics_test;

namespace {

// At 60 frames of 1/60 s, one second passes, and 1 / 0.02 s gives 50 steps, so some frames run no
// step at all.
TEST_F(PhysicsTest, WorldStepsOncePerFixedStepWhateverTheFrameRate) {
  app_.SetFrameDelta(1.0 / 60.0);
  uint64_t before = PhysicsWorld::Get().StepCount();
  app_.RunFrames(60);  // one second of 60 Hz frames holds 50 fixed steps
  EXPECT_EQ(PhysicsWorld::Get().StepCount() - before, 50u);
  // The count is still taken from the first reading, so two seconds must total 100; a world
  // stepped twice per fixed step would reach 150.
  physics::Install(app_);  // a second install must not double the rate
  app_.RunFrames(60);
  EXPECT_EQ(PhysicsWorld::Get().StepCount() - before, 100u);
}

// One push and the speed it must give. Force and Impulse are divided by the mass, Acceleration and
// VelocityChange are not; Force and Acceleration are also multiplied by the step time, so they
// need the full second of steps to add up.
struct ForceCase {
  const char* name;
  float mass;
  ForceMode mode;
  Vec3 amount;
  bool everyStep;  // continuous (every step) or once
  float expectedSpeed;  // along x after 50 steps
};

void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, GiveTheExpectedVelocity) {
  const ForceCase& fc = GetParam();
  SceneObject* o = Box("Crate", Vec3(0));
  RigidBody& rb = Body(o, false, /*gravity=*/false);
  // Mass is set per case and both drags are zeroed, so that the final speed is the sum of the
  // pushes and nothing else.
  rb.SetMass(fc.mass);
  rb.SetDrag(0.0f);
  rb.SetAngularDrag(0.0f);
  bool applied = false;
  // The hook runs with every step and holds references to locals of this test, so all stepping has
  // to finish before the test returns. In a one-time case the flag lets only the first call
  // through.
  o->AddComponent<EveryStep>([&] {
    if (fc.everyStep || !applied) rb.AddForce(fc.amount, fc.mode);
    applied = true;
  });
  Steps(50);
  EXPECT_NEAR(rb.Velocity().x, fc.expectedSpeed, 1e-4f) << fc.name;
  EXPECT_NEAR(rb.Velocity().y, 0.0f, 1e-6f) << fc.name;
  // The distance is worked out for a steady 1 m/s2 only; the 2 kg case under 1 N reaches half of
  // it, 0.255 m, and is left to the speed check.
  if (fc.everyStep && fc.expectedSpeed == 1.0f) {
    // Semi-implicit Euler: x = dt^2 * (1 + 2 + ... + 50) = 0.51 m; the transform follows.
    EXPECT_NEAR(rb.Position().x, 0.51f, 1e-3f) << fc.name;
    EXPECT_NEAR(o->transform().Position().x, rb.Position().x, 1e-6f) << fc.name;
  }
}

// Worked through: 1 N on 2 kg is 0.5 m/s2, times 50 steps of 0.02 s is 0.5 m/s. The 2 Ns impulse
// on 2 kg gives 1 m/s at once, while a velocity change of 1 stays 1 even on 4 kg.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{"1 N on 1 kg", 1, ForceMode::Force, Vec3(1, 0, 0), true, 1.0f},
                                           ForceCase{"1 N on 2 kg", 2, ForceMode::Force, Vec3(1, 0, 0), true, 0.5f},
                                           ForceCase{"1 m/s2 on 2 kg", 2, ForceMode::Acceleration, Vec3(1, 0, 0), true, 1.0f},
                                           ForceCase{"impulse 2 Ns on 2 kg", 2, ForceMode::Impulse, Vec3(2, 0, 0), false, 1.0f},
                                           ForceCase{"velocity change 1 on 4 kg", 4, ForceMode::VelocityChange, Vec3(1, 0, 0), false, 1.0f}),
                         [](const auto& info) { return testing_support::CaseName(info.param.name); });

TEST_F(PhysicsTest, RequestsWaitForTheStepAndForcesDoNotCarryOver) {
  SceneObject* o = Box("Crate", Vec3(0));
  RigidBody& rb = Body(o, false, false);
  rb.AddForce(Vec3(0, 0, 2), ForceMode::Impulse);
  EXPECT_EQ(rb.Velocity(), Vec3(0.0f));  // nothing happens before the step
  Steps(1);
  EXPECT_NEAR(rb.Velocity().z, 2.0f, 1e-5f);
  rb.AddForce(Vec3(0, 0, 50));  // one step of 50 N: +1 m/s, then cleared
  // Three steps are run on purpose: a force that stayed in place would add 1 m/s in each and end
  // at 5 instead of 3.
  Steps(3);
  EXPECT_NEAR(rb.Velocity().z, 3.0f, 1e-4f);
}

// A body's requests wait in the world's record of it, which moves when an earlier body leaves:
// they must reach their own body at the next step, and only it, whatever joins or leaves the
// world in between (also from inside a trigger hook, after a step).
struct RequestCase {
  const char* name;
  // Given three free bodies, in the world in this order, makes requests and changes; returns each
  // body to look at after the next step with the speed along z it must have by then.
  std::function<std::vector<std::pair<RigidBody*, float>>(class RequestsFollowTheirBody& t, RigidBody& a, RigidBody& b,
                                                          RigidBody& c)>
      act;
};
void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

// The helpers are public because the case lambdas are not members and reach the fixture only
// through the reference they are given.
class RequestsFollowTheirBody : public PhysicsTest, public ::testing::WithParamInterface<RequestCase> {
 public:
  // Dynamic and without gravity, so a body that gets no request keeps zero velocity. Callers space
  // the bodies 3 m or more apart along x to keep them from touching.
  RigidBody& FreeBody(const std::string& name, float x) { return Body(Box(name, Vec3(x, 0, 0)), false, false); }
  // A trigger box 2 m wide: placed at x = 6 it spans 5 to 7, which takes in C but leaves B at x =
  // 3 outside.
  TriggerLog& Zone(const std::string& name, Vec3 at) {
    return Box(name, at, Vec3(2.0f), true)->AddComponent<TriggerLog>();
  }
  void Step() { Steps(1); }
};

TEST_P(RequestsFollowTheirBody, ToTheNextStep) {
  RigidBody& a = FreeBody("A", 0);
  RigidBody& b = FreeBody("B", 3);
  RigidBody& c = FreeBody("C", 6);
  // The world has already simulated all three bodies once before the case changes anything.
  Steps(1);
  // The returned pointers are dereferenced after the next step, so a case must not list a body it
  // has destroyed.
  const auto expected = GetParam().act(*this, a, b, c);
  Steps(1);
  for (const auto& [body, speed] : expected) {
    SCOPED_TRACE(body->gameObject().Name());
    EXPECT_NEAR(body->Velocity().z, speed, 1e-5f);
    EXPECT_NEAR(body->Velocity().x, 0.0f, 1e-6f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RequestsFollowTheirBody,
    ::testing::Values(
        RequestCase{"an earlier body destroyed after the request",
                    [](auto&, RigidBody& a, RigidBody& b, RigidBody& c) -> std::vector<std::pair<RigidBody*, float>> {
                      // C gets 2 Ns on 1 kg, so 2 m/s; B gets 50 N for 0.02 s, so 1 m/s. Removing
                      // A, the first in the world, then shifts the records of both while their
                      // requests are still waiting.
                      c.AddForce(Vec3(0, 0, 2), ForceMode::Impulse);
                      b.AddForce(Vec3(0, 0, 50));
                      DestroyImmediate(&a.gameObject());
                      return {{&b, 1.0f}, {&c, 2.0f}};
                    }},
        RequestCase{"a pushed body destroyed and another made",
                    [](auto& t, RigidBody& a, RigidBody& b, RigidBody& c) -> std::vector<std::pair<RigidBody*, float>> {
                      // A's push has to vanish with A. D and E join after a removal each, so a
                      // request left behind in a record would show up as speed on one of them.
                      a.AddForce(Vec3(0, 0, 3), ForceMode::Impulse);
                      c.AddTorque(Vec3(0, 4, 0), ForceMode::VelocityChange);
                      DestroyImmediate(&a.gameObject());
                      RigidBody& d = t.FreeBody("D", 9);
                      DestroyImmediate(&c.gameObject());
                      RigidBody& e = t.FreeBody("E", 12);
                      return {{&b, 0.0f}, {&d, 0.0f}, {&e, 0.0f}};
                    }},
        RequestCase{"a body disabled and enabled again after its request",
                    [](auto&, RigidBody&, RigidBody& b, RigidBody& c) -> std::vector<std::pair<RigidBody*, float>> {
                      b.AddForce(Vec3(0, 0, 2), ForceMode::Impulse);
                      c.AddForce(Vec3(0, 0, 1), ForceMode::VelocityChange);
                      // Disabling takes B out of the world and drops its waiting impulse, so it
                      // returns with no speed. C, which comes later in the order, must still get
                      // its 1 m/s.
                      b.SetEnabled(false);
                      b.SetEnabled(true);
                      return {{&b, 0.0f}, {&c, 1.0f}};
                    }},
        RequestCase{"made kinematic after the request, another made dynamic before",
                    [](auto& t, RigidBody& a, RigidBody& b, RigidBody&) -> std::vector<std::pair<RigidBody*, float>> {
                      // A spends a whole step as kinematic and is dynamic again before its push,
                      // so the push counts. B is pushed first and then made kinematic, so the
                      // waiting impulse must not move it.
                      a.SetIsKinematic(true);
                      t.Step();
                      a.SetIsKinematic(false);
                      a.AddForce(Vec3(0, 0, 2), ForceMode::Impulse);
                      b.AddForce(Vec3(0, 0, 2), ForceMode::Impulse);
                      b.SetIsKinematic(true);
                      return {{&a, 2.0f}, {&b, 0.0f}};
                    }},
        RequestCase{"bodies made, pushed and destroyed inside a trigger hook",
                    [](auto& t, RigidBody&, RigidBody&, RigidBody& c) -> std::vector<std::pair<RigidBody*, float>> {
                      RigidBody* made = nullptr;
                      TriggerLog& zone = t.Zone("Zone", Vec3(6, 0, 0));
                      zone.onEnter = [&](engine::Collider&) {
                        // Only the first entry acts; another one would make a second pair of
                        // bodies and replace the pointer being checked.
                        if (made) return;
                        RigidBody& gone = t.FreeBody("Gone", 20);
                        gone.AddForce(Vec3(0, 0, 7), ForceMode::Impulse);
                        made = &t.FreeBody("Made", 24);
                        made->AddForce(Vec3(0, 0, 4), ForceMode::Impulse);
                        c.AddForce(Vec3(0, 0, 1), ForceMode::Impulse);
                        // Gone joined before Made, so removing it moves Made's record while its
                        // impulse waits. Made must end at 4 m/s, with nothing of the 7 meant for
                        // Gone.
                        DestroyImmediate(&gone.gameObject());
                      };
                      t.Step();  // the zone meets C after this step
                      EXPECT_NE(made, nullptr);
                      // The hook runs once the step has moved the bodies, so the push it gave C is
                      // still waiting here and shows only after the next step.
                      EXPECT_EQ(c.Velocity().z, 0.0f);
                      // EXPECT_NE lets the test go on after a failure, so a null pointer must be
                      // kept out of the list the caller walks.
                      if (!made) return {};
                      return {{made, 4.0f}, {&c, 1.0f}};
                    }}),
    [](const auto& info) { return testing_support::CaseName(info.param.name); });

TEST_F(PhysicsTest, DragScalesVelocityByOneOverOnePlusDragDt) {
  SceneObject* o = Box("Crate", Vec3(0));
  RigidBody& rb = Body(o, false, false);
  rb.SetDrag(2.0f);
  rb.SetVelocity(Vec3(1, 0, 0));
  Steps(1);
  EXPECT_NEAR(rb.Velocity().x, 1.0f / (1.0f + 2.0f * 0.02f), 1e-5f);
  // The factor applies once per step and compounds: 1 / 1.04 is about 0.962 after one step and
  // about 0.676 after ten.
  Steps(9);
  EXPECT_NEAR(rb.Velocity().x, std::pow(1.0f / 1.04f, 10.0f), 1e-4f);
}

TEST_F(PhysicsTest, GravityPullsOnlyBodiesThatUseIt) {
  SceneObject* a = Box("Falls", Vec3(0, 10, 0));
  RigidBody& falls = Body(a, false, true);
  SceneObject* b = Box("Floats", Vec3(5, 10, 0));
  RigidBody& floats = Body(b, false, false);
  Steps(50);
  EXPECT_NEAR(falls.Velocity().y, -9.81f, 1e-3f);
  EXPECT_EQ(floats.Velocity(), Vec3(0.0f));
  // Turning gravity on takes effect from the next step and makes up for nothing: one step gives
  // about -0.196 m/s, although the body has already floated for a second.
  floats.SetUseGravity(true);
  Steps(1);
  EXPECT_NEAR(floats.Velocity().y, -9.81f * 0.02f, 1e-4f);
}

// A long, tilted box has an inertia tensor with off-diagonal world terms, so a torque about
// (1,1,1) would leak into x and z if the freeze only masked the torque.
TEST_F(PhysicsTest, FrozenRotationAxesStayStillUnderTorque) {
  // Builds two bodies alike in shape, tilt and torque, so that their constraints alone account for
  // any difference in spin.
  auto make = [&](const char* name, float x, RigidBodyConstraints c) -> RigidBody& {
    SceneObject* o = Box(name, Vec3(x, 0, 0), Vec3(0.5f, 3.0f, 1.0f));
    o->transform().SetEulerAngles(Vec3(30, 20, 40));
    RigidBody& rb = Body(o, false, false);
    rb.SetAngularDrag(0.0f);
    rb.SetConstraints(c);
    o->AddComponent<EveryStep>([&rb] { rb.AddTorque(Vec3(1, 1, 1)); });
    return rb;
  };
  RigidBody& frozen = make("Frozen", 0, RigidBodyConstraints::FreezeRotationX | RigidBodyConstraints::FreezeRotationZ);
  RigidBody& free = make("Free", 10, RigidBodyConstraints::None);
  Quat start = frozen.Rotation();
  Steps(20);
  Vec3 w = frozen.AngularVelocity();
  // Compared exactly, since a frozen axis must hold a true zero and not just a small remainder.
  EXPECT_EQ(w.x, 0.0f);
  EXPECT_EQ(w.z, 0.0f);
  EXPECT_GT(w.y, 0.1f);
  // The body starts tilted, so its rotation alone says little. Multiplying by the inverse of the
  // start leaves the turn made since then, in world axes, whose x and z parts vanish if it was
  // about y only.
  Quat turn = frozen.Rotation() * glm::inverse(start);  // a pure turn about world y
  EXPECT_NEAR(turn.x, 0.0f, 1e-5f);
  EXPECT_NEAR(turn.z, 0.0f, 1e-5f);
  EXPECT_GT(std::abs(turn.y), 0.01f);
  // The same body unfrozen spins about x and z as well, so the check above can fail.
  EXPECT_GT(std::abs(free.AngularVelocity().x), 0.1f);
  EXPECT_GT(std::abs(free.AngularVelocity().z), 0.1f);
}

TEST_F(PhysicsTest, FrozenPositionAxisIgnoresForcesAndGravity) {
  SceneObject* o = Box("Rail", Vec3(0));
  RigidBody& rb = Body(o, false, true);
  rb.SetConstraints(RigidBodyConstraints::FreezePositionY | RigidBodyConstraints::FreezeRotation);
  EXPECT_TRUE(rb.FreezeRotation());
  // The push has an upward part that does not balance gravity, and its 1 m lever arm gives a
  // torque of (-5, 1, 0). Both the y position and the rotation would change if their freezes
  // failed.
  o->AddComponent<EveryStep>([&rb] { rb.AddForceAtPosition(Vec3(1, 5, 0), rb.Position() + Vec3(0, 0, 1)); });
  Steps(10);
  EXPECT_EQ(rb.Position().y, 0.0f);
  EXPECT_GT(rb.Velocity().x, 0.1f);
  EXPECT_EQ(rb.AngularVelocity(), Vec3(0.0f));
}

TEST_F(PhysicsTest, ForceAtAPointAlsoTurnsTheBody) {
  SceneObject* o = SceneObject::Create("Ball");
  o->AddComponent<SphereCollider>().SetRadius(0.5f);
  RigidBody& rb = Body(o, false, false);
  rb.SetAngularDrag(0.0f);
  // 1 N along x applied 1 m above the centre: torque (0,1,0) x (1,0,0) = (0,0,-1) N*m.
  rb.AddForceAtPosition(Vec3(1, 0, 0), Vec3(0, 1, 0));
  Steps(1);
  float inertia = 0.4f * 1.0f * 0.25f;  // solid sphere, 1 kg, r = 0.5
  EXPECT_NEAR(rb.Velocity().x, 0.02f, 1e-6f);
  // 1 N*m for 0.02 s over an inertia of 0.4 * 1 * 0.25 = 0.1 gives 0.2 rad/s, negative about z. A
  // sphere has the same inertia about every axis, so no orientation enters the sum.
  EXPECT_NEAR(rb.AngularVelocity().z, -0.02f / inertia, 1e-4f);
}

TEST_F(PhysicsTest, KinematicMovePositionAndRotationArriveAtTheStep) {
  SceneObject* o = Box("Runner", Vec3(0));
  RigidBody& rb = Body(o, true);
  Steps(1);
  Quat yaw = glm::angleAxis(glm::radians(30.0f), Vec3(0, 1, 0));
  rb.MovePosition(Vec3(1, 2, 3));
  rb.MoveRotation(yaw);
  // Both moves are only requests until the step runs, so the body still reports its old place.
  EXPECT_EQ(rb.Position(), Vec3(0.0f));
  Steps(1);
  EXPECT_NEAR(glm::distance(rb.Position(), Vec3(1, 2, 3)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(o->transform().Position(), Vec3(1, 2, 3)), 0.0f, 1e-5f);
  // A quaternion and its negative stand for the same rotation, so the sign of the dot product is
  // ignored.
  EXPECT_NEAR(std::abs(glm::dot(o->transform().Rotation(), yaw)), 1.0f, 1e-6f);
  // Covering 3 m along z within one 0.02 s step means 150 m/s.
  EXPECT_NEAR(rb.Velocity().z, 3.0f / 0.02f, 1e-2f);  // the move's velocity, for what it pushes
  Steps(1);
  EXPECT_NEAR(glm::length(rb.Velocity()), 0.0f, 1e-4f);  // no move, no velocity
  EXPECT_NEAR(glm::distance(rb.Position(), Vec3(1, 2, 3)), 0.0f, 1e-5f);  // gravity does not act
}

TEST_F(PhysicsTest, KinematicBodyPushesDynamicOne) {
  Box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
  SceneObject* pusher = Box("Pusher", Vec3(0, 0.5f, 0));
  RigidBody& k = Body(pusher, true);
  SceneObject* crate = Box("Crate", Vec3(0, 0.5f, 2));
  RigidBody& d = Body(crate, false);
  // 0.05 m a step is 2.5 m/s, or 3 m in 60 steps. The 1 m boxes start 2 m apart at their centres,
  // so they meet after about 20 steps and the crate is driven on well past the 2.5 m checked.
  pusher->AddComponent<EveryStep>([&k] { k.MovePosition(k.Position() + Vec3(0, 0, 0.05f)); });
  Steps(60);
  EXPECT_GT(d.Position().z, 2.5f);
}

TEST_F(PhysicsTest, DynamicMovePositionTeleportsAndKeepsVelocity) {
  SceneObject* o = Box("Crate", Vec3(0));
  RigidBody& rb = Body(o, false, false);
  rb.SetVelocity(Vec3(1, 0, 0));
  Steps(1);
  // The first step has already carried the body to x = 0.02. The move puts x back to 0 and the
  // next step adds 0.02 again, so the result is 0.02 and not 0.04.
  rb.MovePosition(Vec3(0, 0, 10));
  Steps(1);
  EXPECT_NEAR(rb.Position().z, 10.0f, 1e-5f);
  EXPECT_NEAR(rb.Position().x, 0.02f, 1e-5f);
  EXPECT_NEAR(rb.Velocity().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, BodiesFollowPlacementByCode) {
  SceneObject* o = Box("Crate", Vec3(0));
  RigidBody& rb = Body(o, false, false);
  rb.SetVelocity(Vec3(0, 0, 1));
  Steps(2);
  // Two steps have brought the body to z = 0.04. Writing the transform must override that, which
  // is why z restarts from 0 below.
  o->transform().SetPosition(Vec3(5, 0, 0));
  o->transform().SetEulerAngles(Vec3(0, 90, 0));
  Steps(1);
  EXPECT_NEAR(rb.Position().x, 5.0f, 1e-5f);
  EXPECT_NEAR(rb.Position().z, 0.02f, 1e-5f);  // moved there, then one step of its velocity
  EXPECT_NEAR(std::abs(glm::dot(rb.Rotation(), Euler(Vec3(0, 90, 0)))), 1.0f, 1e-5f);
  // A parent moved by code carries a kinematic child body with it.
  SceneObject* parent = SceneObject::Create("Platform");
  SceneObject* rider = Box("Rider", Vec3(0));
  rider->transform().SetParent(&parent->transform(), false);
  RigidBody& k = Body(rider, true);
  // The rider is first stepped at its starting place, so that the parent's later move reaches a
  // body already in the world.
  Steps(1);
  parent->transform().SetPosition(Vec3(0, 3, 0));
  Steps(1);
  EXPECT_NEAR(k.Position().y, 3.0f, 1e-5f);
}

// A shape and its resting height. The height is that of the object's origin, not of the shape's
// middle: colliders whose underside lies level with the origin rest at 0.
struct RestCase {
  const char* name;
  std::function<void(SceneObject*)> build;
  float restingY;
};

void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class ShapesRest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

// Each shape, with the transform's scale, comes to rest on the ground at the height its size gives.
TEST_P(ShapesRest, OnTheGroundAtTheirScaledSize) {
  const RestCase& rc = GetParam();
  Box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  SceneObject* o = SceneObject::Create("Shape");
  o->transform().SetPosition(Vec3(0, 3, 0));
  // Colliders and scale are set up before the body is added, and the drop starts 3 m up, clear of
  // the ground for all of the shapes.
  rc.build(o);
  RigidBody& rb = Body(o, false);
  // Without the freeze, the upright capsule and the tall box could tip over and settle at another
  // height.
  rb.SetFreezeRotation(true);
  // Falling 3 m takes about 0.8 s, so three seconds leave ample time to settle.
  Steps(150);
  EXPECT_NEAR(rb.Position().y, rc.restingY, 0.03f) << rc.name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapesRest,
    ::testing::Values(
        RestCase{"box scaled 3 tall", [](SceneObject* o) {
                   // A unit box scaled to 3 m tall has its centre 1.5 m above its underside.
                   o->AddComponent<BoxCollider>();
                   o->transform().SetLocalScale(Vec3(1, 3, 1));
                 }, 1.5f},
        RestCase{"sphere scaled 2", [](SceneObject* o) {
                   // The scale applies to the radius as well: 0.5 * 2 = 1 m.
                   o->AddComponent<SphereCollider>().SetRadius(0.5f);
                   o->transform().SetLocalScale(Vec3(2.0f));
                 }, 1.0f},
        RestCase{"upright capsule", [](SceneObject* o) {
                   auto& c = o->AddComponent<CapsuleCollider>();
                   c.SetRadius(0.25f);
                   // The height includes the round ends, so the middle rests at 2 / 2 = 1 m; if
                   // the caps came on top of it, that would be 1.25 m.
                   c.SetHeight(2.0f);
                 }, 1.0f},
        RestCase{"capsule lying along x", [](SceneObject* o) {
                   auto& c = o->AddComponent<CapsuleCollider>();
                   c.SetRadius(0.25f);
                   c.SetHeight(2.0f);
                   // Direction 0 is the x axis; lying down, the capsule rests on its side, one
                   // radius above the ground.
                   c.SetDirection(0);
                 }, 0.25f},
        RestCase{"box raised by its center", [](SceneObject* o) { o->AddComponent<BoxCollider>().SetCenter(Vec3(0, 0.5f, 0)); },
                 0.0f},
        RestCase{"two child boxes stacked", [](SceneObject* o) {
                   // The colliders sit on child objects and still act as one shape for the
                   // parent's body. The lower box spans 0 to 1 m above the origin, so the origin
                   // itself comes down to the ground.
                   for (float y : {0.5f, 1.5f}) {
                     SceneObject* part = SceneObject::Create("Part", &o->transform());
                     part->transform().SetLocalPosition(Vec3(0, y, 0));
                     part->AddComponent<BoxCollider>();
                   }
                 }, 0.0f}),
    [](const auto& info) { return testing_support::CaseName(info.param.name); });

TEST_F(PhysicsTest, DeactivatedBodyLeavesTheWorldAndComesBackAtItsPlacement) {
  Box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  SceneObject* o = Box("Crate", Vec3(0, 5, 0));
  RigidBody& rb = Body(o, false);
  size_t bodies = PhysicsWorld::Get().BodyCount();
  Steps(10);
  o->SetActive(false);
  // The body leaves the count at once, with no step in between.
  EXPECT_EQ(PhysicsWorld::Get().BodyCount(), bodies - 1);
  float y = o->transform().Position().y;
  Steps(20);
  EXPECT_EQ(o->transform().Position().y, y);  // not simulated while inactive
  o->SetActive(true);
  // The fall before deactivation had reached about 2 m/s; coming back starts from rest.
  EXPECT_EQ(rb.Velocity(), Vec3(0.0f));
  Steps(150);
  EXPECT_NEAR(rb.Position().y, 0.5f, 0.03f);
  // The crate is active and counted again here, so destroying it lowers the count by one just as
  // deactivating did.
  DestroyImmediate(o);
  EXPECT_EQ(PhysicsWorld::Get().BodyCount(), bodies - 1);
}

TEST_F(PhysicsTest, SwitchingKinematicToDynamicLetsForcesAct) {
  SceneObject* o = Box("Victim", Vec3(0));
  RigidBody& rb = Body(o, true, false);
  // On a dynamic 1 kg body this would add 2 m/s. It must be dropped and not saved for later, or
  // the final speed would be 3 m/s instead of 1.
  rb.AddForce(Vec3(100, 0, 0));
  Steps(1);
  EXPECT_EQ(rb.Position(), Vec3(0.0f));  // kinematic: forces ignored
  rb.SetIsKinematic(false);
  o->AddComponent<EveryStep>([&rb] { rb.AddForce(Vec3(1, 0, 0)); });
  Steps(50);
  EXPECT_NEAR(rb.Velocity().x, 1.0f, 1e-4f);
}

// A crate resting on the ground that is made kinematic holds still where it is, and made dynamic
// again rests on the ground as before: it neither falls through nor jumps.
TEST_F(PhysicsTest, RestingBodySwitchedToKinematicAndBackKeepsStandingOnTheGround) {
  Box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
  SceneObject* o = Box("Crate", Vec3(0, 0.5f, 0));
  RigidBody& rb = Body(o, false);
  Steps(30);
  // The settled height is measured and used as the reference, since contact may hold the crate
  // slightly off the ideal 0.5 m.
  const float resting = rb.Position().y;
  EXPECT_NEAR(resting, 0.5f, 0.03f);
  rb.SetIsKinematic(true);
  Steps(10);
  EXPECT_EQ(rb.Position().y, resting);
  rb.SetIsKinematic(false);
  // Checked after each step, because a short hop or dip that had settled again by the end would go
  // unseen.
  for (int i = 0; i < 60; ++i) {
    Steps(1);
    ASSERT_NEAR(rb.Position().y, resting, 0.03f) << "step " << i;
  }
}

TEST_F(PhysicsTest, ColliderLeavesBodyWhenBodyIsRemoved) {
  SceneObject* o = Box("Crate", Vec3(0));
  BoxCollider* col = o->GetComponent<BoxCollider>();
  RigidBody& rb = Body(o, false, false);
  // No steps are run in this test: the link between collider and body has to follow SetEnabled
  // immediately, in both directions.
  EXPECT_EQ(col->AttachedRigidBody(), &rb);
  rb.SetEnabled(false);
  EXPECT_EQ(col->AttachedRigidBody(), nullptr);  // static now
  rb.SetEnabled(true);
  EXPECT_EQ(col->AttachedRigidBody(), &rb);
}

}  // namespace
