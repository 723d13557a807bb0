// Victims: the state table, the theft trigger's rules (the jump rule |dx| < 0.7, the one-second
// lock-out), and the chase's leap with its one-in-65 draw through the seeded generator.
#include <cmath>

#include "tests/support/gameplay_fixture.h"

using namespace gameplay_test;
using engine::Vec3;

namespace {

using State = vorn::VictimMovementController::VictimMovementState;

// Lets EXPECT_STREQ report a wrong state by its name instead of a number. The switch has no
// default, so compilers can warn when a new state is missing here; a value outside the enum gives
// "?".
const char* Name(State s) {
  switch (s) {
    case State::idle: return "idle";
    case State::chasing: return "chasing";
    case State::beltStealing: return "beltStealing";
    case State::jump: return "jump";
  }
  return "?";
}

enum class Step { FirstTouch, Theft, BeltArrived, Trap, StopAll, Wait74, Wait2 };

// One row of the state table: the steps to replay on a new victim, then the state, the permission
// to move and the body mode expected after the last step.
struct StateCase {
  const char* name;
  std::vector<Step> steps;
  State state;
  bool canMove;
  bool kinematic;
};

// GoogleTest calls this to print the parameter, which would otherwise appear as raw bytes or
// member dumps in the test output.
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class VictimStates : public GameplayTest, public ::testing::WithParamInterface<StateCase> {};

// Each row starts from a new runner and victim and drives the victim through the same calls and
// events the game uses, so a row depends on nothing but its own steps.
TEST_P(VictimStates, FollowTheTable) {
  Runner runner = MakeRunner(Vec3(0, 0, -5));
  Victim victim = MakeVictim(Vec3(0, 0, 5));
  for (Step step : GetParam().steps) {
    switch (step) {
      case Step::FirstTouch: vorn::EventManager::Send(vorn::FirstInputEvent::Create()); break;
      // The theft is reported straight to the movement, without the trigger, so the trigger's
      // rules play no part in this table.
      case Step::Theft: victim.movement->OnBeltStealing(runner.player); break;
      case Step::BeltArrived: victim.controller->OnStartChasing(); break;
      case Step::Trap: victim.object->GetComponent<vorn::VictimTrapBehaviour>()->OnTrap(); break;
      case Step::StopAll: vorn::EventManager::Send(vorn::StopAllVictimsEvent::Create()); break;
      case Step::Wait74: Frames(74); break;  // 1.48 s: the chase is still pending
      case Step::Wait2: Frames(2); break;    // past 1.5 s
    }
  }
  EXPECT_STREQ(Name(victim.movement->currentMovementState()), Name(GetParam().state));
  EXPECT_EQ(victim.movement->canMove, GetParam().canMove);
  EXPECT_EQ(victim.body->IsKinematic(), GetParam().kinematic);
  // Only a chase sets these two: a sideways offset of at most 1.3 to either side, and the chasing
  // movement settings.
  if (GetParam().state == State::chasing) {
    EXPECT_LE(std::fabs(victim.movement->chasingRandomX), 1.3f);
    EXPECT_EQ(victim.movement->currentMovementInfo, chasing_);
  }
}

using S = Step;
// Rows build on each other. A theft makes the body dynamic but leaves canMove as it was: false
// before the first touch, true after it. The arrived belt clears canMove, and the chase sets it
// again between frame 74 (1.48 s) and frame 76 (1.52 s). A trap clears it only for a chaser.
INSTANTIATE_TEST_SUITE_P(
    Table, VictimStates,
    ::testing::Values(
        StateCase{"CreatedWaitsForTheFirstTouch", {}, State::idle, false, true},
        StateCase{"FirstTouchStartsTheIdleDrift", {S::FirstTouch}, State::idle, true, true},
        StateCase{"TheftMakesTheBodyDynamic", {S::FirstTouch, S::Theft}, State::beltStealing, true, false},
        StateCase{"AnIdleVictimCanBeRobbedBeforeTheFirstTouch", {S::Theft}, State::beltStealing, false, false},
        StateCase{"TheArrivedBeltHoldsTheVictimForOnePointFiveSeconds",
                  {S::FirstTouch, S::Theft, S::BeltArrived, S::Wait74}, State::beltStealing, false, false},
        StateCase{"ThenItChases", {S::FirstTouch, S::Theft, S::BeltArrived, S::Wait74, S::Wait2}, State::chasing, true, false},
        StateCase{"StoppingAllDoesNotCancelAPendingChase",
                  {S::FirstTouch, S::Theft, S::BeltArrived, S::StopAll, S::Wait74, S::Wait2}, State::chasing, true, false},
        StateCase{"StoppingAllHaltsAnyState", {S::FirstTouch, S::StopAll}, State::idle, false, true},
        StateCase{"ATrapStopsAChaser", {S::FirstTouch, S::Theft, S::BeltArrived, S::Wait74, S::Wait2, S::Trap},
                  State::chasing, false, false},
        StateCase{"ATrapLeavesAVictimBeingRobbedMoving", {S::FirstTouch, S::Theft, S::Trap}, State::beltStealing, true, false},
        StateCase{"ATrapLeavesAnIdleVictimMoving", {S::FirstTouch, S::Trap}, State::idle, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// One contact between runner and victim. At most one of theft and obstacle is true; with both
// false the contact must have no effect.
struct ContactCase {
  const char* name;
  State state;
  float dx;  // runner x minus victim x
  bool theft;
  bool obstacle;
};

void PrintTo(const ContactCase& c, std::ostream* os) { *os << c.name; }

class TheftTrigger : public GameplayTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(TheftTrigger, ActsOnTheRunnerByStateAndLocksOutForOneSecond) {
  const ContactCase& c = GetParam();
  Victim victim = MakeVictim(Vec3(0, 0, 5));
  // The victim stands at x 0, so the runner's x is the signed side distance dx itself.
  Runner runner = MakeRunner(Vec3(c.dx, 0, 4.5f));
  victim.movement->SetCurrentMovementState(c.state);
  auto& collider = *runner.object->GetComponent<engine::Collider>();
  // Called directly instead of through a physics overlap, so the test controls exactly when a
  // contact happens and how many there are.
  victim.trigger->OnTriggerEnter(collider);
  EXPECT_EQ(runner.player->thefts, c.theft ? 1 : 0);
  EXPECT_EQ(runner.player->obstacles, c.obstacle ? 1 : 0);
  const bool acted = c.theft || c.obstacle;
  // Only a contact that acted starts the lock-out. A miss leaves the trigger open, and there is
  // nothing more to check for it.
  EXPECT_EQ(victim.trigger->CanEnter(), !acted);
  if (!acted) return;
  // A second contact within the second is ignored; after it, contacts count again.
  victim.movement->SetCurrentMovementState(c.state);
  // 49 frames are 0.98 s, still inside the lock-out; the two frames further down bring it to 1.02
  // s. The state is put back first because a robbed victim is ignored anyway, which would hide a
  // missing lock-out.
  Frames(49);
  victim.trigger->OnTriggerEnter(collider);
  EXPECT_EQ(runner.player->thefts + runner.player->obstacles, 1);
  Frames(2);
  EXPECT_TRUE(victim.trigger->CanEnter());
}

// The values 0.69 and 0.7 fix the limit from both sides: the comparison is strict, and the
// negative case shows that the distance is taken without its sign.
INSTANTIATE_TEST_SUITE_P(
    Contacts, TheftTrigger,
    ::testing::Values(ContactCase{"AnIdleVictimLosesItsBelt", State::idle, 0.3f, true, false},
                      ContactCase{"ALeaperJustInsideOnTheRightFells", State::jump, 0.69f, false, true},
                      ContactCase{"ALeaperJustInsideOnTheLeftFells", State::jump, -0.69f, false, true},
                      ContactCase{"ALeaperAtExactlySevenTenthsMisses", State::jump, 0.7f, false, false},
                      ContactCase{"ALeaperFarToTheSideMisses", State::jump, -1.5f, false, false},
                      ContactCase{"AChaserThatHasNotLeaptIsHarmless", State::chasing, 0.0f, false, false},
                      ContactCase{"AVictimBeingRobbedIsIgnored", State::beltStealing, 0.0f, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Moves a kinematic body forward a fixed distance each fixed step.
class Walker : public engine::Component {
 public:
  // At 0.1 a step, the 60 frames of the test below carry the runner from z 0 to about 6, well past
  // the victim at z 3.
  void OnFixedStep() override {
    auto* rb = GetComponent<engine::RigidBody>();
    rb->MovePosition(rb->Position() + Vec3(0, 0, 0.1f));
  }
};

// Unlike the table tests, this one gets its contact from the physics step. The overlap lasts
// several steps, yet one theft is counted, since the victim is then in beltStealing and further
// contacts are ignored.
TEST_F(GameplayTest, ARunnerWalkingIntoAWaitingVictimSnatchesItsBeltOnce) {
  Victim victim = MakeVictim(Vec3(0.2f, 0, 3));
  Runner runner = MakeRunner(Vec3(0, 0, 0));
  runner.object->AddComponent<Walker>();
  Frames(60);  // walks through the victim's volume and out the other side
  EXPECT_EQ(runner.player->thefts, 1);
  EXPECT_EQ(victim.movement->currentMovementState(), State::beltStealing);
  EXPECT_EQ(runner.right->stackedBelts.size(), 1u);  // the victim stood to the runner's right
}

// The fixed steps until a chaser within reach (1.2 to 4.2 away) leaps, predicted by replaying the
// same seeded generator: one draw in [0, 65) per step, the leap on the first 10.
int PredictedLeapStep(uint32_t seed) {
  // Seeding resets the one shared generator, so a caller has to seed it again before running the
  // real chase.
  engine::Random::InitState(seed);
  // Steps count from 1, to match a test that counts frames after running them. The loop has no
  // upper limit and relies on 10 turning up.
  for (int step = 1;; ++step)
    if (engine::Random::Range(0, 65) == 10) return step;
}

class LeapDraw : public GameplayTest, public ::testing::WithParamInterface<uint32_t> {};

// The chaser must make exactly one draw per fixed step and nothing else may use the generator in
// between. One extra draw anywhere would shift the sequence and move the leap to another step.
TEST_P(LeapDraw, AChaserWithinReachLeapsOnTheFirstWinningDrawOfTheSeededGenerator) {
  const int expected = PredictedLeapStep(GetParam());
  Runner runner = MakeRunner(Vec3(0, 0, 8));
  Victim victim = MakeVictim(Vec3(0, 0, 5));  // 3 units behind the runner
  victim.movement->OnBeltStealing(runner.player);
  // Has to follow OnBeltStealing, which makes the body dynamic. The other way round the victim
  // would start moving and the distance would change.
  victim.body->SetIsKinematic(true);  // held in place: the distance stays 3
  // State, settings and canMove are set by hand to enter the chase at once, without the 1.5 s wait
  // after the belt arrives.
  victim.movement->SetCurrentMovementState(State::chasing);
  victim.movement->currentMovementInfo = chasing_;
  victim.movement->canMove = true;
  // Seeded last, so that draws made while the objects were set up can't shift the sequence.
  engine::Random::InitState(GetParam());
  int steps = 0;
  // The limit ends the test with a failed comparison instead of a hang if the chaser never leaps.
  while (victim.movement->currentMovementState() == State::chasing && steps < 5000) {
    Frames(1);
    ++steps;
  }
  EXPECT_EQ(steps, expected);
  // The leap turns gravity on and leaves only the rotation frozen, so the body is free to move
  // along all axes.
  EXPECT_TRUE(victim.body->UseGravity());
  EXPECT_EQ(victim.body->Constraints(), engine::RigidBodyConstraints::FreezeRotation);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LeapDraw, ::testing::Values(1u, 7u, 42u, 2024u, 65u),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

struct ReachCase {
  const char* name;
  float distance;
  int leapStep;  // 0: never within 300 steps
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class LeapReach : public GameplayTest, public ::testing::WithParamInterface<ReachCase> {};

// Covers both sides of the range in which a draw is made. Nearer than 1.2 the leap needs no luck;
// farther than 4.2 the generator must not be touched at all.
TEST_P(LeapReach, CloseChasersLeapAtOnceAndFarOnesNeverDraw) {
  Runner runner = MakeRunner(Vec3(0, 0, 5 + GetParam().distance));
  Victim victim = MakeVictim(Vec3(0, 0, 5));
  victim.movement->OnBeltStealing(runner.player);
  victim.body->SetIsKinematic(true);
  victim.movement->SetCurrentMovementState(State::chasing);
  victim.movement->currentMovementInfo = chasing_;
  victim.movement->canMove = true;
  engine::Random::InitState(99);
  // The first value the generator gives after seed 99. Reading it uses it up, so the generator is
  // seeded again before the chase starts.
  const float untouched = [] {
    engine::Random::InitState(99);
    return engine::Random::Value();
  }();
  engine::Random::InitState(99);
  int step = 0;
  // Stops at the first leap and keeps its step number; step stays 0 if no leap comes within the
  // 300 frames.
  for (int i = 1; i <= 300 && step == 0; ++i) {
    Frames(1);
    if (victim.movement->currentMovementState() == State::jump) step = i;
  }
  EXPECT_EQ(step, GetParam().leapStep);
  if (GetParam().leapStep == 0) {
    // Had any step made a draw, the next value would come from later in the sequence and differ
    // from the recorded one.
    EXPECT_EQ(engine::Random::Value(), untouched);  // no draw was made
  }
}

// 1.1 lies just under the near limit and leaps on step 1; 4.3 lies just over the far limit and
// never leaps.
INSTANTIATE_TEST_SUITE_P(Distances, LeapReach,
                         ::testing::Values(ReachCase{"WithinCatchingDistance", 1.1f, 1},
                                           ReachCase{"BeyondReach", 4.3f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The body is left dynamic here, unlike in the two tests above, because the forces have to show up
// as velocity.
TEST_F(GameplayTest, TheLeapIsOneStepOfForwardAndUpwardForceOnTopOfTheChase) {
  Runner runner = MakeRunner(Vec3(0, 0, 6));
  Victim victim = MakeVictim(Vec3(0, 0, 5));  // 1 unit behind: leaps on the first step
  victim.movement->OnBeltStealing(runner.player);
  // Without this, drag would reduce the velocity and the plain force-times-time sums below would
  // not match.
  victim.body->SetDrag(0.0f);
  victim.movement->SetCurrentMovementState(State::chasing);
  victim.movement->currentMovementInfo = chasing_;
  victim.movement->canMove = true;
  Frames(1);  // the step decides the leap; its physics step applies the forces at once
  ASSERT_EQ(victim.movement->currentMovementState(), State::jump);
  // f is 17.2, so the forward speed is (17.2 + 430) * 0.02 = 8.944 and the upward speed (150 -
  // 9.81) * 0.02, about 2.80. The sums have no mass term, so they hold for a mass of 1.
  const float f = 1.0f * 0.7f + 16.5f;  // distance 1 (chasingRandomX 0)
  EXPECT_NEAR(victim.body->Velocity().z, (f + 25.0f * f) * 0.02f, 0.05f);
  EXPECT_NEAR(victim.body->Velocity().y, (150.0f - 9.81f) * 0.02f, 0.05f);
  const Vec3 after = victim.body->Velocity();
  // A second step in the air must leave the forward speed alone and take about 0.196 off the
  // upward speed; a leap force applied twice would show at once.
  Frames(1);  // no further forces in the air, only gravity
  EXPECT_NEAR(victim.body->Velocity().z, after.z, 1e-3f);
  EXPECT_NEAR(victim.body->Velocity().y, after.y - 9.81f * 0.02f, 1e-3f);
}

}  // namespace
