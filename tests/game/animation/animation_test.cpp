// The runner's animation parameters (pull pulses, belt counts) and the victim's theft sequence.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/blend_shapes.h"
#include "engine/core/transform.h"
#include "engine/time/time.h"
#include "game/gameplay/animation/victim_animation_controller.h"
#include "tests/support/player_runner_fixture.h"

namespace animationtest {
namespace {

using engine::AnimParamType;
using player_test::RunnerTest;

// Runs until `seconds` of game time have passed since `from`.
void RunTo(engine::Application& app, double from, double seconds) {
  // The end is counted from a fixed start and not from the previous call, so overshoot does not
  // add up over several calls. The microsecond of tolerance keeps a sum of frame times that rounds
  // to just under the target from costing another frame.
  app.RunUntil([&] { return engine::Time::TimeSinceStart() >= from + seconds - 1e-6; }, 1000);
}

TEST_F(RunnerTest, APullIsAPulseOfATenthOfASecondAndASecondPullDoesNotProlongIt) {
  auto runner = MakeRunner();
  app.RunFrame();
  const double t0 = engine::Time::TimeSinceStart();
  runner.anim->OnLeftPull();
  EXPECT_TRUE(runner.animator->GetBool("LeftPull"));
  RunTo(app, t0, 0.04);
  runner.anim->OnLeftPull();
  RunTo(app, t0, 0.08);
  EXPECT_TRUE(runner.animator->GetBool("LeftPull"));
  RunTo(app, t0, 0.12);  // one frame of slack for the task's resumption
  EXPECT_FALSE(runner.animator->GetBool("LeftPull")) << "drops 0.1 s after the first pull";
  EXPECT_EQ(runner.anim->LeftBeltCount(), 2);
  const double t1 = engine::Time::TimeSinceStart();
  runner.anim->OnRightPull();
  EXPECT_TRUE(runner.animator->GetBool("RightPull"));
  // The right pull raises its own flag and must leave the finished left pulse down.
  EXPECT_FALSE(runner.animator->GetBool("LeftPull"));
  RunTo(app, t1, 0.12);
  EXPECT_FALSE(runner.animator->GetBool("RightPull"));
}

struct BeltCountCase {
  const char* name;
  int pulls, losses;
  int expectedCount;
  bool expectedHaveBelt;  // "HaveBeltOnLeft" after the losses; it starts true
  friend void PrintTo(const BeltCountCase& c, std::ostream* os) { *os << c.name; }
};

class BeltCountTest : public RunnerTest, public ::testing::WithParamInterface<BeltCountCase> {};

// Losses beyond the count are absorbed: one pull and three losses end at 0, not at -2. A loss with
// no belt at all still clears the flag, while two pulls and one loss leave one belt and the flag
// up.
TEST_P(BeltCountTest, LossesCountDownToZeroAndOnlyZeroClearsTheBeltFlag) {
  const BeltCountCase& c = GetParam();
  auto runner = MakeRunner();
  app.RunFrame();
  // Raised by hand, so that a false at the end shows the flag was cleared and not merely never
  // set.
  runner.animator->SetBool("HaveBeltOnLeft", true);
  for (int i = 0; i < c.pulls; ++i) runner.anim->OnLeftPull();
  for (int i = 0; i < c.losses; ++i) runner.anim->OnLeftBeltLose();
  EXPECT_EQ(runner.anim->LeftBeltCount(), c.expectedCount);
  EXPECT_EQ(runner.animator->GetBool("HaveBeltOnLeft"), c.expectedHaveBelt);
  // Left pulls and losses must not leak into the count for the other side.
  EXPECT_EQ(runner.anim->RightBeltCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, BeltCountTest,
                         ::testing::Values(BeltCountCase{"TrapWithNoBeltStaysAtZero", 0, 1, 0, false},
                                           BeltCountCase{"TwoPullsOneLoss", 2, 1, 1, true},
                                           BeltCountCase{"OnePullOneLoss", 1, 1, 0, false},
                                           BeltCountCase{"MoreLossesThanPulls", 1, 3, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Switching the component off and on again resets what it counts itself, but not the animator's
// parameters: the belt count returns to 0 while the fall and win flags keep the values set before.
TEST_F(RunnerTest, CountsStartAtZeroWheneverEnabledAndTheEndFlagsStaySet) {
  auto runner = MakeRunner();
  app.RunFrame();
  runner.anim->OnLeftPull();
  runner.anim->OnFall();
  runner.anim->OnWin();
  runner.anim->SetEnabled(false);
  runner.anim->SetEnabled(true);
  EXPECT_EQ(runner.anim->LeftBeltCount(), 0);
  EXPECT_TRUE(runner.animator->GetBool("Fall"));
  EXPECT_TRUE(runner.animator->GetBool("Win"));
}

// A victim as the victim template builds it: animator, a body with the trousers-down shape, two
// trousers meshes and an item.
class VictimAnimationTest : public RunnerTest {
 public:
  void Make(bool withItem = true) {
    // The batch lives to the end of the function, so the controller is enabled after its setters
    // have run. Tests rely on this: the idle value set last is already in the animator when this
    // function returns, with no frame run.
    engine::ActivationBatch batch;
    victim = engine::SceneObject::Create("Victim");
    // The half turn gives the chase pose something to undo. Without it the later check that the
    // victim faces forward would pass from the start.
    victim->transform().SetRotation(engine::Euler(0, 180, 0));
    animator = &victim->AddComponent<engine::AnimationController>();
    auto asset = player_test::BoolParameters({"Spin", "OnTrap", "OnTryCatch"});
    // Both integers start at -1, which no test expects as a set state, so "not set yet" can be
    // told from the chase state 0.
    asset->parameters.push_back({"IdleState", AnimParamType::Int, {-1}});
    asset->parameters.push_back({"ChaseState", AnimParamType::Int, {-1}});
    animator->controller = asset;
    auto* body = engine::SceneObject::Create("Body", &victim->transform());
    mesh = &body->AddComponent<engine::BlendShapeMesh>();
    mesh->SetShapes({"TrousersDown"});
    first = engine::SceneObject::Create("Trousers", &victim->transform());
    second = engine::SceneObject::Create("TrousersDown", &victim->transform());
    if (withItem) item = engine::SceneObject::Create("Phone", &victim->transform());
    anim = &victim->AddComponent<vorn::VictimAnimationController>();
    anim->SetSkinnedMesh(mesh);
    anim->SetFirstPantsMesh(first);
    anim->SetSecondPantsMesh(second);
    // Passes null when the victim was made without an item.
    anim->SetItem(item.Get());
    anim->SetIdleStateVal(2);
  }
  // This member hides the namespace function of the same name, so the call has to be qualified;
  // unqualified, it would find the two-argument member and not compile.
  void RunTo(double from, double seconds) { animationtest::RunTo(app, from, seconds); }

  engine::SceneObject* victim = nullptr;
  engine::SceneObject* first = nullptr;
  engine::SceneObject* second = nullptr;
  // Held through a reference that reads null once the object is destroyed, because the sequence
  // removes the item while the test still asks about it. A plain pointer would dangle.
  engine::Ref<engine::SceneObject> item;
  engine::AnimationController* animator = nullptr;
  engine::BlendShapeMesh* mesh = nullptr;
  vorn::VictimAnimationController* anim = nullptr;
};

TEST_F(VictimAnimationTest, WhenEnabledTheIdlePoseIsSetAndTheSecondTrousersHidden) {
  Make();
  EXPECT_EQ(animator->GetInteger("IdleState"), 2);
  EXPECT_FALSE(second->ActiveSelf());
  EXPECT_TRUE(first->ActiveSelf());
}

struct Moment {
  const char* name;
  double at;  // seconds after the theft
  std::function<void(VictimAnimationTest&)> check;
  friend void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }
};

class TheftSequenceTest : public VictimAnimationTest, public ::testing::WithParamInterface<Moment> {};

// Each moment is a fresh run from the theft on, so no check depends on an earlier one and a
// failure names its moment. The check receives the fixture itself, which is why the fixture's
// members are public.
TEST_P(TheftSequenceTest, TheSequenceRunsOnItsOwnClock) {
  Make();
  app.RunFrame();
  // Read before the call that starts the sequence, so the offsets in the table count from the
  // theft.
  const double theft = engine::Time::TimeSinceStart();
  anim->OnSpin();
  RunTo(theft, GetParam().at);
  GetParam().check(*this);
}

// The rows stand on both sides of each change. The spin flag is down at 0.1 s, up at 0.3 s and
// down at 0.5 s; the blend value is 0 at 0.5 s, between the ends at 0.8 s and 100 at 1.0 s; the
// chase state is still -1 at 1.8 s and 0 at 1.95 s. A change to the sequence's timing has to move
// the rows around it.
INSTANTIATE_TEST_SUITE_P(
    Moments, TheftSequenceTest,
    ::testing::Values(
        Moment{"Before0_2NoSpin", 0.1, [](VictimAnimationTest& t) { EXPECT_FALSE(t.animator->GetBool("Spin")); }},
        Moment{"At0_3Spinning", 0.3, [](VictimAnimationTest& t) { EXPECT_TRUE(t.animator->GetBool("Spin")); }},
        Moment{"At0_5SpinOverTrousersUp",
               0.5,
               [](VictimAnimationTest& t) {
                 EXPECT_FALSE(t.animator->GetBool("Spin"));
                 EXPECT_FLOAT_EQ(t.anim->blendValue(), 0.0f);
               }},
        Moment{"At0_8TrousersSliding", 0.8,
               [](VictimAnimationTest& t) {
                 EXPECT_GT(t.anim->blendValue(), 0.0f);
                 EXPECT_LT(t.anim->blendValue(), 100.0f);
               }},
        Moment{"At1_0TrousersDown", 1.0, [](VictimAnimationTest& t) { EXPECT_FLOAT_EQ(t.anim->blendValue(), 100.0f); }},
        Moment{"At1_8NotChasingYet", 1.8, [](VictimAnimationTest& t) { EXPECT_EQ(t.animator->GetInteger("ChaseState"), -1); }},
        Moment{"At1_95ChasePose", 1.95,
               [](VictimAnimationTest& t) {
                 EXPECT_EQ(t.animator->GetInteger("ChaseState"), 0);
                 EXPECT_TRUE(t.second->ActiveSelf());
                 EXPECT_FALSE(t.first->ActiveSelf());
                 // A quaternion and its negative are the same rotation, so the sign of w is
                 // dropped. No rotation gives 1, while the half turn the victim starts with gives
                 // about 0.
                 EXPECT_NEAR(std::abs(t.victim->transform().Rotation().w), 1.0f, 1e-5f) << "faces forward";
                 EXPECT_TRUE(t.item.Get() != nullptr) << "the item goes at 2.0 s";
               }},
        Moment{"At2_1ItemGone", 2.1, [](VictimAnimationTest& t) { EXPECT_EQ(t.item.Get(), nullptr); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The trap is set at 1.0 s, and the chase pose comes between 1.8 s and 1.95 s, so by 2.0 s it has
// cleared the flag. The jump attempt afterwards shows that the animator still takes new flags once
// the pose is set.
TEST_F(VictimAnimationTest, ATrapBeforeTheChasePoseIsClearedByIt) {
  Make();
  app.RunFrame();
  const double theft = engine::Time::TimeSinceStart();
  anim->OnSpin();
  RunTo(theft, 1.0);
  anim->OnTrap();
  EXPECT_TRUE(animator->GetBool("OnTrap"));
  RunTo(theft, 2.0);
  EXPECT_FALSE(animator->GetBool("OnTrap"));
  anim->OnTryJump();
  EXPECT_TRUE(animator->GetBool("OnTryCatch"));
}

// The step that removes the item has nothing to act on here. Exceptions are counted in the log,
// and the final blend value of 100 shows that the slide itself ran to its end.
TEST_F(VictimAnimationTest, WithoutAnItemTheSequenceStillEndsCleanly) {
  Make(false);
  app.RunFrame();
  anim->OnSpin();
  app.RunFrames(120);
  EXPECT_EQ(log.CountOfType(engine::LogType::Exception), 0);
  EXPECT_FLOAT_EQ(anim->blendValue(), 100.0f);
}

TEST_F(VictimAnimationTest, AVictimDestroyedWhileItsTrousersSlideTakesItsTweenWithIt) {
  Make();
  app.RunFrame();
  anim->OnPatnsDown();
  // Lets the slide get under way, so that the victim is destroyed with work in progress.
  app.RunFrames(5);
  // The address serves as a key after the object is gone and is never dereferenced. Killing by it
  // returns how many tweens were still registered, so 0 means that none was left.
  const void* id = victim;
  engine::Destroy(victim);
  app.RunFrames(3);
  EXPECT_EQ(engine::Tweens::Kill(id), 0) << "no tween of the victim outlives it";
  EXPECT_EQ(log.CountOfType(engine::LogType::Exception), 0);
}

}  // namespace
}  // namespace animationtest
