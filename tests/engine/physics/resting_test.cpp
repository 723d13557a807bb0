// Triggers against bodies at rest: Bullet stops looking at a pair once both sides rest, so
// whatever moves, appears or wakes must still report on the step it happens, and a pair that
// simply rests must keep its overlap.
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using namespace physics_test;

namespace {

using Lines = std::vector<std::string>;

// A dynamic 1 m box that has come to rest on the ground and fallen asleep, with a trigger
// "Sense" on a child just above it (it follows the body), and a static 1 m trigger "Zone" on its
// right, clear of both.
class RestingBody : public PhysicsTest {
 protected:
  void SetUp() override {
    Journal().clear();
    Box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    sleeper_ = Box("Sleeper", Vec3(0, 0.5f, 0));
    sleeper_->AddComponent<TriggerLog>();
    body_ = &Body(sleeper_, /*kinematic=*/false);
    sense_ = Box("Sense", Vec3(0, 1.3f, 0), Vec3(0.5f), /*trigger=*/true);  // just above the box
    sense_->transform().SetParent(&sleeper_->transform(), true);
    sense_->AddComponent<TriggerLog>();
    zone_ = Box("Zone", Vec3(3, 0.5f, 0), Vec3(1.0f), /*trigger=*/true);
    zone_->AddComponent<TriggerLog>();
  }
  // Steps until the body sleeps; nothing may have reported meanwhile.
  void Settle() {
    for (int i = 0; i < 400 && !body_->IsSleeping(); ++i) Steps(1);
    ASSERT_TRUE(body_->IsSleeping());
    ASSERT_EQ(Journal(), Lines{});
  }
  Lines TakeJournal() {
    Lines lines = Journal();
    Journal().clear();
    return lines;
  }

  SceneObject* sleeper_ = nullptr;
  SceneObject* sense_ = nullptr;
  SceneObject* zone_ = nullptr;
  RigidBody* body_ = nullptr;
};

struct RestCase {
  const char* name;
  std::function<void(SceneObject* zone, Collider& sense)> before;  // before the body settles
  std::function<void(SceneObject* zone, Collider& sense)> act;     // between two steps, once at rest
  Lines atOnce;      // reported by the action itself
  Lines afterStep;   // reported by the next step
};
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class RestingBodyCases : public RestingBody, public ::testing::WithParamInterface<RestCase> {};

TEST_P(RestingBodyCases, ReportOnTheStepOfTheChange) {
  const RestCase& rc = GetParam();
  auto& sense = *sense_->GetComponent<BoxCollider>();
  if (rc.before) rc.before(zone_, sense);
  Settle();
  rc.act(zone_, sense);
  EXPECT_EQ(TakeJournal(), rc.atOnce);
  Steps(1);
  EXPECT_EQ(TakeJournal(), rc.afterStep);
  // Nothing moves from here on: the pairs rest as they are, with no further calls.
  Steps(5);
  EXPECT_EQ(TakeJournal(), Lines{});
  EXPECT_TRUE(body_->IsSleeping());
}

const Lines kSleeperMeetsZone{"enter Sleeper <- Zone", "enter Zone <- Sleeper"};

// Each change makes the zone overlap one of the body's colliders (the box's side, or Sense) by a
// few centimetres.
INSTANTIATE_TEST_SUITE_P(
    Changes, RestingBodyCases,
    ::testing::Values(
        RestCase{"ZoneMovedOntoTheBody", nullptr,
                 [](SceneObject* zone, Collider&) { zone->transform().SetPosition(Vec3(0.9f, 0.5f, 0)); }, {},
                 kSleeperMeetsZone},
        RestCase{"ZoneEnabledOnTheBody", nullptr,
                 [](SceneObject* zone, Collider&) {
                   auto* c = zone->GetComponent<BoxCollider>();
                   c->SetEnabled(false);
                   zone->transform().SetPosition(Vec3(0.9f, 0.5f, 0));
                   c->SetEnabled(true);
                 },
                 {}, kSleeperMeetsZone},
        RestCase{"ZoneGrownOverTheBody", nullptr,
                 [](SceneObject* zone, Collider&) { zone->GetComponent<BoxCollider>()->SetSize(Vec3(5.2f, 1, 1)); },
                 {}, kSleeperMeetsZone},
        // A static solid reports to nobody by itself, but the trigger riding on the body meets it.
        RestCase{"SolidMovedOntoTheBodysTrigger", nullptr,
                 [](SceneObject* zone, Collider&) {
                   zone->GetComponent<BoxCollider>()->SetIsTrigger(false);
                   zone->transform().SetPosition(Vec3(0, 2.0f, 0));
                 },
                 {}, Lines{"enter Sense <- Zone", "enter Sleeper <- Zone", "enter Zone <- Sense"}},
        RestCase{"BodysTriggerEnabledInTheZone",
                 [](SceneObject* zone, Collider& sense) {
                   zone->transform().SetPosition(Vec3(0, 2.0f, 0));
                   sense.SetEnabled(false);
                 },
                 [](SceneObject*, Collider& sense) { sense.SetEnabled(true); }, {},
                 Lines{"enter Zone <- Sense", "enter Sense <- Zone", "enter Sleeper <- Zone"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A pair that met while awake keeps its overlap through the rest of both sides; a side disabled
// and enabled again inside one frame leaves at once and enters afresh at the next step.
TEST_F(RestingBody, OverlapSurvivesRestAndAToggleInOneFrameReentersNextStep) {
  zone_->transform().SetPosition(Vec3(0.3f, 0.5f, 0));
  Steps(1);
  EXPECT_EQ(TakeJournal(), kSleeperMeetsZone);
  Settle();
  EXPECT_TRUE(PhysicsWorld::Get().IsOverlapping(*zone_->GetComponent<BoxCollider>(),
                                                *sleeper_->GetComponent<BoxCollider>()));

  auto* zone = zone_->GetComponent<BoxCollider>();
  zone->SetEnabled(false);
  zone->SetEnabled(true);
  EXPECT_EQ(TakeJournal(), Lines{"exit Sleeper <- Zone"});
  Steps(1);
  EXPECT_EQ(TakeJournal(), kSleeperMeetsZone);
  Steps(3);
  EXPECT_EQ(TakeJournal(), Lines{});
}

// How a sleeping body is set moving toward the zone (+x).
enum class Wake { Neighbour, Velocity, Impulse };
struct WakeCase {
  const char* name;
  Wake wake;
};
void PrintTo(const WakeCase& c, std::ostream* os) { *os << c.name; }
class RestingBodyWoken : public RestingBody, public ::testing::WithParamInterface<WakeCase> {};

// A sleeping body set moving carries its trigger along: the trigger enters the zone on the first
// step whose starting pose overlaps it (triggers are placed before the step at the body's pose),
// not a step later and not never.
TEST_P(RestingBodyWoken, ReportsOnTheStepItsTriggerArrives) {
  zone_->transform().SetPosition(Vec3(1.3f, 2.0f, 0));  // Sense reaches it once x > 0.55, the box never
  body_->SetFreezeRotation(true);  // slides without tipping: Sense stays at the body's height
  Settle();
  switch (GetParam().wake) {
    case Wake::Neighbour: {
      SceneObject* ball = SceneObject::Create("Ball");
      ball->transform().SetPosition(Vec3(-3, 0.5f, 0));
      ball->AddComponent<SphereCollider>().SetRadius(0.5f);
      RigidBody& pusher = Body(ball, /*kinematic=*/false, /*gravity=*/false);
      pusher.SetMass(4.0f);
      pusher.SetVelocity(Vec3(8, 0, 0));
      break;
    }
    case Wake::Velocity: body_->SetVelocity(Vec3(5, 0, 0)); break;
    case Wake::Impulse: body_->AddForce(Vec3(5, 0, 0), ForceMode::VelocityChange); break;
  }

  int overlapStep = -1, enterStep = -1;
  for (int step = 0; step < 100 && enterStep < 0; ++step) {
    const float senseX = body_->Position().x;  // the pose the trigger is placed at
    if (overlapStep < 0 && senseX > 0.55f + 0.005f) overlapStep = step;
    Steps(1);
    for (const auto& line : Journal())
      if (line == "enter Sense <- Zone") enterStep = step;
  }
  ASSERT_GE(overlapStep, 0) << "the body never reached the zone";
  EXPECT_EQ(enterStep, overlapStep);
}

INSTANTIATE_TEST_SUITE_P(Ways, RestingBodyWoken,
                         ::testing::Values(WakeCase{"KnockedByANeighbour", Wake::Neighbour},
                                           WakeCase{"GivenAVelocity", Wake::Velocity},
                                           WakeCase{"GivenAnImpulse", Wake::Impulse}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
