// The autoplayer's choice of where to be sideways, case by case.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "game/autoplay/route_planner.h"

using namespace vorn::autoplay;

namespace {

RoadObject Victim(float x, float z) { return {RoadObjectKind::Victim, x, z, 0.5f, 0.5f, true}; }
// Arming a trap uses it up as a goal, so worthTouching is the opposite of armed.
RoadObject Trap(float x, float z, bool armed = false) { return {RoadObjectKind::Trap, x, z, 0.8f, 0.5f, !armed}; }
RoadObject Zipline(float x, float z) { return {RoadObjectKind::Zipline, x, z, 0.5f, 2.0f, true}; }
// A saw standing still at x, or sliding between minX and maxX.
RoadObject Saw(float x, float z, float minX, float maxX, float velocity) {
  // The fields not listed keep the defaults of RoadObject. A saw stands still when its velocity is
  // 0.
  RoadObject saw{RoadObjectKind::Saw, x, z, 0.6f, 0.3f};
  saw.minX = minX;
  saw.maxX = maxX;
  saw.velocityX = velocity;
  return saw;
}
// The offset is how far to the side of the runner the chaser runs: at -0.9, a runner at x 2.15 has
// it at 1.25.
RoadObject Chaser(float x, float z, float offset) {
  RoadObject chaser{RoadObjectKind::Chaser, x, z, 0.3f, 0.3f};
  chaser.chaseOffsetX = offset;
  return chaser;
}

struct Case {
  const char* name;
  RunnerView runner;
  std::vector<RoadObject> objects;
  // NAN suits the cases where more than one spot is right, so only the clearance and the limits
  // are checked.
  float wantX;       // expected x (within 0.1), unless NAN
  bool avoiding;
  float minClearance;  // with a saw: at least this gap
  // The default lets any finite x pass, so only a case that sets it is held to one side.
  float below = INFINITY;  // the plan stays left of this x
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Failures then show the name instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

RunnerView At(float x, float z, int belts = 0) {
  RunnerView r;
  r.x = x;
  r.bodyX = x;
  r.z = z;
  r.belts = belts;
  return r;
}

class RoutePlanner : public testing::TestWithParam<Case> {};

TEST_P(RoutePlanner, ChoosesWhereToBe) {
  const Case& c = GetParam();
  RoutePlan plan = PlanRoute(c.runner, c.objects);
  if (!std::isnan(c.wantX)) {
    EXPECT_NEAR(plan.x, c.wantX, 0.1f);  // the candidate spots lie 0.09 apart
  }
  EXPECT_EQ(plan.avoiding, c.avoiding);
  if (c.avoiding) {
    EXPECT_GE(plan.clearance, c.minClearance);
  }
  EXPECT_LT(plan.x, c.below);
  // Checked in every case: wherever the goal lies, the plan must stay within the runner's own
  // limits. At leaves these at their defaults.
  EXPECT_GE(plan.x, c.runner.minX);
  EXPECT_LE(plan.x, c.runner.maxX);
}

// Cases come in pairs that differ in one fact, such as the belts carried or the trap being armed.
// In the two chaser cases the trap at z 18.5 lies between chaser (15) and runner (20), so leading
// works: 1.3 + 0.9 = 2.2, held to 2.15 by the road's edge. At 16.5 it is already behind the chaser
// (18), and the victim at -1 is the goal.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoutePlanner,
    testing::Values(
        Case{"NothingAheadHoldsItsLine", At(0.7f, 0), {}, 0.7f, false, 0},
        Case{"HeadsForTheVictimAhead", At(0, 0), {Victim(-1.5f, 6)}, -1.5f, false, 0},
        Case{"IgnoresAVictimBehind", At(0, 10), {Victim(-1.5f, 6)}, 0.0f, false, 0},
        Case{"TheNearerOfTwoVictimsFirst", At(0, 0), {Victim(1.5f, 12), Victim(-1, 5)}, -1.0f, false, 0},
        Case{"ASnatchedVictimIsNotAGoal", At(0, 0), {[] { auto v = Victim(2, 3); v.worthTouching = false; return v; }()},
             0.0f, false, 0},
        Case{"ATrapWantsABelt", At(0, 0, 0), {Trap(1.2f, 4)}, 0.0f, false, 0},
        Case{"WithBeltsItArmsTheTrap", At(0, 0, 2), {Trap(1.2f, 4)}, 1.2f, false, 0},
        Case{"AnArmedTrapIsPassedBy", At(0, 0, 2), {Trap(1.2f, 4, true)}, 0.0f, false, 0},
        Case{"RidesTheZipline", At(1, 0), {Zipline(-0.5f, 5)}, -0.5f, false, 0},
        Case{"GoalsBeyondTheRoadAreClamped", At(0, 0), {Victim(5, 3)}, 2.15f, false, 0},
        Case{"StepsAsideFromAStandingSaw", At(0, 0), {Saw(0, 2, 0, 0, 0)}, NAN, true, 0.35f},
        Case{"AFarSawDoesNotMatterYet", At(0, 0), {Saw(0, 40, 0, 0, 0)}, 0.0f, false, 0},
        Case{"ASawThatWillHaveMovedAwayIsNoThreat", At(-1.5f, 0), {Saw(-1.5f, 3.5f, -2, 3, 2.5f)}, -1.5f, false, 0},
        Case{"ASawThatWillArriveIsAvoided", At(1.5f, 0), {Saw(-1.5f, 3.0f, -2, 3, 2.5f)}, NAN, true, 0.35f},
        Case{"LeadsAChaserIntoTheArmedTrapBehind", At(0, 20), {Trap(1.3f, 18.5f, true), Chaser(0.5f, 15, -0.9f), Victim(-1, 26)},
             2.15f, false, 0},
        Case{"AChaserPastTheTrapIsNotLed", At(0, 20), {Trap(1.3f, 16.5f, true), Chaser(0.5f, 18, -0.9f), Victim(-1, 26)},
             -1.0f, false, 0},
        Case{"NeverCrossesASawItIsPassing",
             [] {
               // With a half depth of 0.3 the saw covers z 45.7 to 46.3, so the runner at 45.9 is
               // already beside it. The victim at 1.4 is on the far side, and the plan must stay
               // left of -1 instead of cutting across.
               auto r = At(-1.4f, 45.9f);
               return r;
             }(),
             {Saw(0.3f, 46, -2.5f, 2.5f, -2.5f), Victim(1.4f, 49)}, NAN, true, 0.0f, -1.0f},
        Case{"TheVictimBehindASawWaitsForTheSawToPass",
             At(0, 0), {Saw(0, 2, 0, 0, 0), Victim(0, 6)}, NAN, true, 0.35f}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

struct SawAt {
  const char* name;
  float x, velocity, t, want;
};
void PrintTo(const SawAt& c, std::ostream* os) { *os << c.name; }

class SawMotion : public testing::TestWithParam<SawAt> {};

TEST_P(SawMotion, BouncesBetweenItsEnds) {
  const SawAt& c = GetParam();
  // The saw slides between 0 and 5, and travel past an end is folded back. From 4 at 2.5 for 1 s
  // it would reach 6.5, which is 1.5 too far, so it is at 3.5. From 2 for 4 s it covers 10, a
  // whole round trip, and is at 2 again.
  EXPECT_NEAR(SawXAfter(Saw(c.x, 0, 0, 5, c.velocity), c.t), c.want, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SawMotion,
                         testing::Values(SawAt{"OnItsWayRight", 1, 2.5f, 0.4f, 2}, SawAt{"BouncesAtTheRightEnd", 4, 2.5f, 1, 3.5f},
                                         SawAt{"BouncesAtTheLeftEnd", 1, -2.5f, 1, 1.5f},
                                         SawAt{"AFullRoundTripComesBack", 2, 2.5f, 4, 2},
                                         SawAt{"StandingStill", 3, 0, 7, 3}),
                         [](const testing::TestParamInfo<SawAt>& info) { return std::string(info.param.name); });

}  // namespace
