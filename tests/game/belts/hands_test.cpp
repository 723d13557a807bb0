// Hands and the belt holder: which hand and slot a belt goes to, the stack index, traps taking belts.
#include <map>

#include "engine/log/log.h"
#include "tests/support/gameplay_fixture.h"

using namespace gameplay_test;
using engine::Vec3;

namespace {

// One position of the victim relative to the runner and the hand that should receive the belt.
// HandChoice runs the same theft for each.
struct HandCase {
  const char* name;
  float victimX;  // the runner stands at x = 0
  bool right;
};

// GameplayTest already brings in the GoogleTest base class, so only the parameter interface is
// added. TestWithParam would bring in that base a second time.
class HandChoice : public GameplayTest, public ::testing::WithParamInterface<HandCase> {};

TEST_P(HandChoice, TheVictimSendsItsBeltToTheHandOnItsSide) {
  Runner runner = MakeRunner(Vec3(0, 0, 0));
  Victim victim = MakeVictim(Vec3(GetParam().victimX, 0, 0.5f));
  victim.controller->OnBeltStealing(runner.player);
  vorn::PlayerHand* expected = GetParam().right ? runner.right : runner.left;
  vorn::PlayerHand* other = GetParam().right ? runner.left : runner.right;
  // Checked straight after the theft with no frame run: the hand lists the belt and its first slot
  // counts as full while the belt has yet to fly. The assertion also guards the [0] below.
  ASSERT_EQ(expected->stackedBelts.size(), 1u);
  EXPECT_EQ(expected->stackedBelts[0].Get(), victim.belt);
  EXPECT_TRUE(other->stackedBelts.empty());
  EXPECT_TRUE(expected->stackableBelts[0]->IsFull());
  EXPECT_EQ(runner.player->thefts, 1);
  EXPECT_FLOAT_EQ(runner.player->lastVictimX, GetParam().victimX);
}

INSTANTIATE_TEST_SUITE_P(Sides, HandChoice,
                         ::testing::Values(HandCase{"VictimOnTheRight", 0.8f, true},
                                           HandCase{"VictimOnTheLeft", -0.8f, false},
                                           HandCase{"VictimLevelWithTheRunnerGoesLeft", 0.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first three calls take slots 0, 1 and 2 in order. From then on the hand is full and each
// call draws one of the occupied slots.
TEST_F(GameplayTest, SlotsFillInOrderThenADrawnSlotIsReused) {
  Runner runner = MakeRunner();
  vorn::PlayerHand& hand = *runner.left;
  for (int i = 0; i < 3; ++i) {
    auto points = hand.GetStackablePoints();
    EXPECT_EQ(points, hand.stackableBelts[i]->stackablePoints) << "belt " << i;
  }
  std::map<int, int> drawn;
  for (int n = 0; n < 300; ++n) {
    auto points = hand.GetStackablePoints();
    int slot = -1;
    // The slot is recognised by its list of points, which works because each slot has its own. An
    // empty or unknown list leaves -1 and stops the test.
    for (int i = 0; i < 3; ++i)
      if (points == hand.stackableBelts[i]->stackablePoints) slot = i;
    ASSERT_NE(slot, -1);
    ++drawn[slot];
  }
  // With an even draw, the chance that 300 draws miss one of three slots is below 1e-50, so this
  // does not fail by bad luck.
  EXPECT_EQ(drawn.size(), 3u);  // every full slot can be drawn
}

// Adding a belt again is recognised by identity and ignored, so a repeated call cannot make one
// belt count twice.
TEST_F(GameplayTest, TheSameBeltIsHeldOnceByAHandAndHungOnceByTheHolder) {
  Runner runner = MakeRunner();
  auto* belt = MakeBelt(nullptr);
  runner.left->OnBeltStacked(belt);
  runner.left->OnBeltStacked(belt);
  EXPECT_EQ(runner.left->stackedBelts.size(), 1u);
  runner.holder->AddBelt(belt);
  runner.holder->AddBelt(belt);
  EXPECT_EQ(runner.holder->stackedBelts.size(), 1u);
}

TEST_F(GameplayTest, StackPointsAreUsedInTurnSoTheFifthBeltHangsFromTheFirst) {
  Runner runner = MakeRunner();
  const int expected[] = {0, 1, 2, 3, 0, 1};
  for (int n = 0; n < 6; ++n) {
    // Asking for the index does not use it up: the belt added next must hang from this same point.
    // With four points the index wraps, so belt 4 gets 0 again.
    EXPECT_EQ(runner.holder->GetStackIndex(), expected[n]) << "belt " << n;
    auto* belt = MakeBelt(nullptr);
    runner.holder->AddBelt(belt);
    EXPECT_EQ(belt->PathController()->beltRigs[0]->ThisTr().Parent(),
              runner.holder->stackPoints[expected[n]].Get()) << "belt " << n;
  }
}

// An index of -1 means there is no point to hang from. The single error is counted over both
// calls, the direct question and the refused AddBelt.
TEST_F(GameplayTest, AHolderWithoutStackPointsRefusesTheBeltWithAnErrorInsteadOfCrashing) {
  Runner runner = MakeRunner(Vec3(0.0f), 3, /*stackPoints=*/0);
  engine::LogCapture capture;
  EXPECT_EQ(runner.holder->GetStackIndex(), -1);
  auto* belt = MakeBelt(nullptr);
  runner.holder->AddBelt(belt);
  EXPECT_TRUE(runner.holder->stackedBelts.empty());
  EXPECT_EQ(capture.Count("no stack point"), 1);
}

TEST_F(GameplayTest, AHandWithoutSlotsGivesNoPointsAndTheBeltStillCompletes) {
  Runner runner = MakeRunner(Vec3(0.0f), /*slots=*/0);
  // The victim stands at x = -1, so its belt goes to the left hand, which has no slots here. All
  // 12 rigs must still finish and the belt must reach the holder.
  Victim victim = MakeVictim(Vec3(-1.0f, 0, 0.5f));
  EXPECT_TRUE(runner.left->GetStackablePoints().empty());
  victim.controller->OnBeltStealing(runner.player);
  ASSERT_TRUE(RunUntil([&] { return victim.path->unsolvedRigCount == 12; }, 40));
  EXPECT_EQ(runner.holder->stackedBelts.size(), 1u);
}

TEST_F(GameplayTest, ATrapTakesABeltAtRandomFromTheHandAndNothingFromAnEmptyOne) {
  Runner runner = MakeRunner();
  EXPECT_FALSE(runner.left->OnTrap());
  auto* only = MakeBelt(nullptr);
  runner.left->OnBeltStacked(only);
  EXPECT_TRUE(runner.left->OnTrap());
  EXPECT_TRUE(runner.left->stackedBelts.empty());
  EXPECT_FALSE(only->GetComponent<vorn::BeltChainRenderer>()->Enabled());

  std::map<vorn::BeltController*, int> taken;
  std::vector<vorn::BeltController*> belts = {MakeBelt(nullptr), MakeBelt(nullptr), MakeBelt(nullptr)};
  for (int n = 0; n < 3000; ++n) {
    // The hand is refilled before each draw, so each of the 3000 draws chooses among the same
    // three belts.
    runner.right->stackedBelts.assign(belts.begin(), belts.end());
    ASSERT_TRUE(runner.right->OnTrap());
    ASSERT_EQ(runner.right->stackedBelts.size(), 2u);
    // OnTrap does not say which belt it took, so the taken one is found as the belt the hand no
    // longer holds.
    for (auto* b : belts)
      if (std::none_of(runner.right->stackedBelts.begin(), runner.right->stackedBelts.end(),
                       [b](auto& held) { return held.Get() == b; }))
        ++taken[b];
  }
  // An even draw gives 3000 / 3 = 1000 each with a standard deviation of about 26, so a margin of
  // 120 is over four deviations wide.
  for (auto* b : belts) EXPECT_NEAR(taken[b], 1000, 120);
}

}  // namespace
