// The runner's controller: one end per level, ziplines, the pull side of a theft, the behaviours.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/gameplay/player/player_behaviours.h"
#include "tests/support/player_runner_fixture.h"

namespace playertest {
namespace {

using player_test::EventCounter;
using vorn::BasePlayerController;
using RunnerTest = player_test::RunnerTest;

enum class End { Won, Lost };

// A sequence of level ends and the totals it must give. Exactly one of `won` and `failed` is 1,
// whichever end comes first in `calls`.
struct EndCase {
  const char* name;
  std::vector<End> calls;
  int won, failed;
  // GoogleTest finds this through the argument's type and prints the case name instead of the raw
  // bytes.
  friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class EndLatchTest : public player_test::RunnerTest, public ::testing::WithParamInterface<EndCase> {};

// Plays the ends in order and checks that all but the first are ignored. For a win followed by a
// saw, OnLevelEnd counts one win; OnObstacle then adds no failure, no second stop of the victims
// and no fall pose.
TEST_P(EndLatchTest, OnlyTheFirstEndOfALevelDecidesIt) {
  const EndCase& c = GetParam();
  // The states must exist before the first end, since they keep the totals read below.
  auto* states = PlaceStates();
  auto runner = MakeRunner();
  // The counters are in place before the ends are played, so they catch repeated events that the
  // state totals alone might hide.
  EventCounter<vorn::GameWonEvent> wonEvents;
  EventCounter<vorn::GameFailedEvent> failedEvents;
  EventCounter<vorn::StopAllVictimsEvent> stops;
  app.RunFrame();
  for (End e : c.calls) {
    if (e == End::Won)
      runner.controller->OnLevelEnd();
    else
      runner.controller->OnObstacle();
    // Frames between the calls let each end take full effect, so a later one meets a level that is
    // really over and not one still ending.
    app.RunFrames(3);
  }
  EXPECT_EQ(states->GamesWon(), c.won);
  EXPECT_EQ(states->GamesFailed(), c.failed);
  EXPECT_EQ(wonEvents.count, c.won);
  EXPECT_EQ(failedEvents.count, c.failed);
  // The victims are stopped once whether the level is won or lost, so the number is the same for
  // all cases.
  EXPECT_EQ(stops.count, 1);
  EXPECT_EQ(runner.animator->GetBool("Win"), c.won == 1);
  EXPECT_EQ(runner.animator->GetBool("Fall"), c.failed == 1);
  // Both ends switch the runner to the level-end speed, and an ignored second end must not change
  // it.
  EXPECT_EQ(runner.movement->CurrentSpeedData(), levelEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, EndLatchTest,
    ::testing::Values(EndCase{"WinThenSaw", {End::Won, End::Lost}, 1, 0},
                      EndCase{"FallThenLevelEnd", {End::Lost, End::Won}, 0, 1},
                      EndCase{"SawSweepsFiveTimes", {End::Lost, End::Lost, End::Lost, End::Lost, End::Lost}, 0, 1},
                      EndCase{"LevelEndTwice", {End::Won, End::Won}, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The latch lasts for one level, not for the runner's lifetime: the same runner wins the first
// level and fails the next.
TEST_F(RunnerTest, ANewLevelCanEndAgain) {
  auto* states = PlaceStates();
  auto runner = MakeRunner();
  runner.controller->OnLevelEnd();
  EXPECT_TRUE(runner.controller->IsLevelEnded());
  // Only the event is sent and no level is really loaded, so it is the event alone that opens the
  // latch again.
  vorn::EventManager::Send(vorn::LevelLoadedEvent::Create(nullptr, {}));
  runner.controller->OnObstacle();
  app.RunFrames(3);
  EXPECT_EQ(states->GamesWon(), 1);
  EXPECT_EQ(states->GamesFailed(), 1);
}

struct ZiplineCase {
  const char* name;
  std::function<void(BasePlayerController&, engine::Transform*)> play;
  // A name instead of the data itself, because the speed data are members of the fixture and do
  // not exist yet when the case list is built.
  const char* expectedSpeed;  // "running", "zipline" or "levelEnd"
  friend void PrintTo(const ZiplineCase& c, std::ostream* os) { *os << c.name; }
};

class ZiplineTest : public player_test::RunnerTest, public ::testing::WithParamInterface<ZiplineCase> {};

// Each case plays its calls without running a frame, so the speed and the borders have to change
// within the calls themselves.
TEST_P(ZiplineTest, TheZiplinePinsTheRoadAndOnlyARunningLevelGetsItsSpeedsBack) {
  const ZiplineCase& c = GetParam();
  PlaceStates();
  auto runner = MakeRunner();
  auto* zipPoint = engine::SceneObject::Create("ZipPoint");
  zipPoint->transform().SetPosition({0.7f, 3.0f, 20.0f});
  c.play(*runner.controller, &zipPoint->transform());
  const std::string speed = c.expectedSpeed;
  // Names other than the first two fall through to the level-end data, so a misspelt name in a new
  // case would be compared with that.
  const auto& want = speed == "running" ? running : speed == "zipline" ? zipline : levelEnd;
  EXPECT_EQ(runner.movement->CurrentSpeedData(), want);
  // Both borders take the x of the zip point, here 0.7, leaving no room sideways. This holds in
  // all cases, even after the exit and when the level was over before the ride began.
  EXPECT_EQ(runner.movement->RoadBorders(), engine::Vec2(0.7f, 0.7f)) << "borders stay at the zip point";
}

INSTANTIATE_TEST_SUITE_P(
    Rides, ZiplineTest,
    ::testing::Values(
        ZiplineCase{"OnTheLine", [](BasePlayerController& p, engine::Transform* z) { p.OnZiplineEnter(vorn::ZiplineInfo(z)); },
                    "zipline"},
        ZiplineCase{"OffTheLineAgain",
                    [](BasePlayerController& p, engine::Transform* z) {
                      p.OnZiplineEnter(vorn::ZiplineInfo(z));
                      p.OnZiplineExit();
                    },
                    "running"},
        ZiplineCase{"ExitAfterTheLevelEndKeepsTheEndSpeed",
                    [](BasePlayerController& p, engine::Transform* z) {
                      p.OnZiplineEnter(vorn::ZiplineInfo(z));
                      p.OnLevelEnd();
                      // The level ended on the line, so the exit must not hand back the running
                      // speed as it does in the case above.
                      p.OnZiplineExit();
                    },
                    "levelEnd"},
        ZiplineCase{"EnterAfterAFallKeepsTheEndSpeed",
                    [](BasePlayerController& p, engine::Transform* z) {
                      p.OnObstacle();
                      // Entering after a fall still moves the borders, but the level-end speed
                      // stays.
                      p.OnZiplineEnter(vorn::ZiplineInfo(z));
                    },
                    "levelEnd"}),
    [](const auto& info) { return std::string(info.param.name); });

// The victim's x, with the expected number of pulls on each side; exactly one of the two numbers
// is 1.
struct PullCase {
  const char* name;
  float victimX;
  int left, right;
  friend void PrintTo(const PullCase& c, std::ostream* os) { *os << c.name; }
};

class PullSideTest : public player_test::RunnerTest, public ::testing::WithParamInterface<PullCase> {};

TEST_P(PullSideTest, TheRunnerPullsOnTheVictimsSideAndLevelMeansRight) {
  const PullCase& c = GetParam();
  auto runner = MakeRunner({0.5f, 0, 0});
  app.RunFrame();
  // Only the victim's x differs between the cases. Against the runner's 0.5, a victim at -1 gives
  // a left pull and one at 2 a right pull; at exactly 0.5 the tie goes to the right.
  runner.controller->OnBeltStealing(vorn::VictimInfo(vorn::TransformData({c.victimX, 0, 3}, engine::QuatIdentity, engine::Vec3One)));
  EXPECT_EQ(runner.anim->LeftBeltCount(), c.left);
  EXPECT_EQ(runner.anim->RightBeltCount(), c.right);
  // The animator flag must agree with the count, so that the side that is counted is also the one
  // that is shown.
  EXPECT_EQ(runner.animator->GetBool("LeftPull"), c.left == 1);
  EXPECT_EQ(runner.animator->GetBool("RightPull"), c.right == 1);
}

INSTANTIATE_TEST_SUITE_P(Sides, PullSideTest,
                         ::testing::Values(PullCase{"VictimOnTheLeft", -1.0f, 1, 0}, PullCase{"VictimLevel", 0.5f, 0, 1},
                                           PullCase{"VictimOnTheRight", 2.0f, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunnerTest, TheFirstTouchStartsTheWalk) {
  auto runner = MakeRunner();
  app.RunFrame();
  EXPECT_FALSE(runner.animator->GetBool("Walk"));
  FirstTouch();
  EXPECT_TRUE(runner.animator->GetBool("Walk"));
  EXPECT_TRUE(runner.movement->CanMove());
}

TEST_F(RunnerTest, TheBehavioursCallBackIntoTheController) {
  auto runner = MakeRunner();
  // The behaviours go on the runner's own object and are given no reference to the controller; the
  // checks below show that their calls reach it all the same.
  auto& slide = runner.object->AddComponent<vorn::PlayerDefaultZiplineSlideBehaviour>();
  auto& theft = runner.object->AddComponent<vorn::PlayerDefaultBeltTheftBehaviour>();
  auto* zipPoint = engine::SceneObject::Create("ZipPoint");
  zipPoint->transform().SetPosition({-1.2f, 0, 0});
  slide.SlideOnZipline(vorn::ZiplineInfo(&zipPoint->transform()));
  EXPECT_TRUE(log.Contains(engine::LogType::Log, "zipp"));
  EXPECT_EQ(runner.movement->CurrentSpeedData(), zipline);
  // The same pinning as through the controller directly: both borders sit at the zip point's x.
  EXPECT_EQ(runner.movement->RoadBorders(), engine::Vec2(-1.2f, -1.2f));
  slide.OnExitZipline();
  EXPECT_EQ(runner.movement->CurrentSpeedData(), running);
  // The default theft behaviour has no theft of its own to play and throws, so a runner that
  // steals belts needs another one.
  EXPECT_THROW(theft.StealBelt(vorn::VictimInfo(vorn::TransformData())), std::logic_error);
}

TEST_F(RunnerTest, DisablingTheRunnerAfterTheInputServiceIsGoneDoesNotBringItBack) {
  auto runner = MakeRunner();
  app.RunFrame();
  auto* input = Input();
  // Stands in for a shutdown in which the input service goes before the runner.
  engine::DestroyImmediate(&input->gameObject());
  // This lookup only finds and does not create, so it can be used to check for absence without
  // spoiling the test.
  ASSERT_EQ(vorn::Vorn::FindSystem<vorn::InputSystem>(), nullptr);
  // Runs the runner's disable code while there is no service to talk to; a lookup there that
  // creates a missing system would bring it back.
  runner.object->SetActive(false);
  EXPECT_EQ(vorn::Vorn::FindSystem<vorn::InputSystem>(), nullptr);
  // Searches the objects themselves, which would catch a new instance that the system lookup does
  // not know about.
  EXPECT_EQ(engine::FindObjectOfType<vorn::InputSystem>(true), nullptr);
}

}  // namespace
}  // namespace playertest
