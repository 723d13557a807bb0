// The runner's motion per fixed step: forward speed, the drag on the follow point, road borders,
// the sideways easing, the yaw into the motion and the turn back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/player_runner_fixture.h"

namespace movementtest {
namespace {

using engine::Vec3;
using RunnerTest = player_test::RunnerTest;

// Signed yaw in degrees (-180..180] of a rotation about the up axis.
float Yaw(const engine::Quat& q) {
  const Vec3 f = q * engine::Vec3Forward;
  return std::atan2(f.x, f.z) * engine::Rad2Deg;
}

// The turn back toward straight ahead: 20 % of the way to the identity, normalised.
float Straightened(float yawDegrees) {
  const float h = yawDegrees * 0.5f * engine::Deg2Rad;
  return 2.0f * std::atan2(0.8f * std::sin(h), 0.8f * std::cos(h) + 0.2f) * engine::Rad2Deg;
}

struct DragCase {
  const char* name;
  engine::Vec2 borders;
  std::vector<float> dragPerStep;  // reference pixels before each step
  std::vector<float> followX;      // follow point x after each step
  std::vector<float> runnerX;      // runner x after each step
  friend void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }
};

class DragTest : public RunnerTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, TheFollowPointTakesTheDragWithinTheBordersAndTheRunnerClosesHalfTheGapPerStep) {
  const DragCase& c = GetParam();
  auto runner = MakeRunner();
  app.RunFrame();
  runner.movement->SetRoadBorder(c.borders);
  FirstTouch();
  for (size_t i = 0; i < c.dragPerStep.size(); ++i) {
    Drag(c.dragPerStep[i]);
    Steps(1);
    EXPECT_NEAR(runner.movement->FollowPoint().x, c.followX[i], 1e-4f) << "step " << i;
    EXPECT_NEAR(runner.rb->Position().x, c.runnerX[i], 1e-4f) << "step " << i;
    EXPECT_FLOAT_EQ(runner.movement->AccumulatedLateralInputValue(), 0.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Drags, DragTest,
    ::testing::Values(
        DragCase{"HundredPixelsRightIsOneUnit", {-2.15f, 2.15f}, {100, 0, 0}, {1.0f, 1.0f, 1.0f}, {0.5f, 0.75f, 0.875f}},
        DragCase{"PastTheBorderStopsAtItAndBackLeavesAtOnce",
                 {-2.15f, 2.15f},
                 {500, 50, -10},
                 {2.15f, 2.15f, 2.05f},
                 {1.075f, 1.6125f, 1.83125f}},
        DragCase{"LeftBorder", {-2.15f, 2.15f}, {-300}, {-2.15f}, {-1.075f}},
        DragCase{"EqualBordersPinTheRunnerWhateverTheDrag",
                 {0.7f, 0.7f},
                 {-400, 300, 0},
                 {0.7f, 0.7f, 0.7f},
                 {0.35f, 0.525f, 0.6125f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerTest, TheRunnerStandsUntilTheFirstTouchThenAdvancesTheFullSpeedEveryStep) {
  auto runner = MakeRunner({0, 0.5f, 10});
  app.RunFrame();
  Steps(5);
  EXPECT_FLOAT_EQ(runner.rb->Position().z, 10.0f);
  FirstTouch();
  Steps(1);
  EXPECT_NEAR(runner.rb->Position().z, 10.05f, 1e-5f) << "no acceleration";
  Steps(9);
  EXPECT_NEAR(runner.rb->Position().z, 10.5f, 1e-4f);
  EXPECT_FLOAT_EQ(runner.rb->Position().y, 0.5f) << "keeps its height";
}

TEST_F(RunnerTest, DragsSummedBetweenStepsAreAppliedOnceEach) {
  auto runner = MakeRunner();
  app.RunFrame();
  FirstTouch();
  Drag(30);
  Drag(20);
  Drag(50);
  Steps(1);
  EXPECT_NEAR(runner.movement->FollowPoint().x, 1.0f, 1e-5f);
  Steps(2);
  EXPECT_NEAR(runner.movement->FollowPoint().x, 1.0f, 1e-5f);
}

struct YawCase {
  const char* name;
  float smooth;       // inputSmoothValue, so one step makes the displacement
  float drag;         // reference pixels for the first step
  float expectedYaw;  // degrees into the motion on the second step, before the turn back
  friend void PrintTo(const YawCase& c, std::ostream* os) { *os << c.name; }
};

class YawTest : public RunnerTest, public ::testing::WithParamInterface<YawCase> {};

TEST_P(YawTest, TheRunnerYawsIntoItsLastSidewaysStepCappedAtThirtyThreeDegrees) {
  const YawCase& c = GetParam();
  running = player_test::Speed(0.05f, 0.01f, c.smooth);
  auto runner = MakeRunner();
  app.RunFrame();
  FirstTouch();
  Drag(c.drag);
  Steps(1);  // moves sideways; no yaw yet
  EXPECT_NEAR(Yaw(runner.rb->Rotation()), 0.0f, 1e-3f);
  Steps(1);  // yaws by the previous step's displacement, then turns 20 % back
  EXPECT_NEAR(Yaw(runner.rb->Rotation()), Straightened(c.expectedYaw), 0.05f);
  if (c.smooth < 1.0f) return;  // the runner still closes its gap sideways
  const float before = Yaw(runner.rb->Rotation());
  Steps(1);  // no more sideways motion: only the turn back
  EXPECT_NEAR(Yaw(runner.rb->Rotation()), Straightened(before), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Displacements, YawTest,
                         ::testing::Values(YawCase{"OneUnitRightIsCapped", 1.0f, 100, 33.0f},
                                           YawCase{"HalfAUnitRightIsTwentyDegrees", 1.0f, 50, 20.0f},
                                           YawCase{"HalfAUnitLeftIsMinusTwenty", 1.0f, -50, -20.0f},
                                           YawCase{"ForceTimesDisplacement", 0.5f, 20, 4.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerTest, TheTurnBackTakesTheShorterArc) {
  auto runner = MakeRunner();
  runner.object->transform().SetRotation(engine::Euler(0, 190, 0));  // -170: straight ahead is 170 degrees away
  app.RunFrame();
  FirstTouch();
  Steps(1);
  const float yaw = Yaw(runner.rb->Rotation());
  EXPECT_GT(yaw, -170.0f) << "turned the short way, through -160 toward 0";
  EXPECT_LT(yaw, 0.0f);
  EXPECT_NEAR(yaw, Straightened(-170.0f), 0.1f);
}

TEST_F(RunnerTest, SteeringGoesOnAfterTheEndWithTheLevelEndData) {
  PlaceStates();
  auto runner = MakeRunner();
  app.RunFrame();
  FirstTouch();
  runner.controller->OnLevelEnd();
  Drag(100);
  Steps(1);
  EXPECT_NEAR(runner.movement->FollowPoint().x, 0.5f, 1e-5f) << "0.005 per pixel";
  EXPECT_NEAR(runner.rb->Position().z, 0.02f, 1e-5f);
}

}  // namespace
}  // namespace movementtest
