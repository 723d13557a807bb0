// The belt's flight from a victim to a hand: hop counts and timing, the chase request at the
// twelfth arrival, the hanging chain, and what is left of a belt when its level goes.
#include <algorithm>
#include <cmath>

#include "tests/support/gameplay_fixture.h"

using namespace gameplay_test;
using engine::Vec3;

namespace {

using State = vorn::VictimMovementController::VictimMovementState;

struct FlightCase {
  const char* name;
  double frameDelta;
  int framesPerHop;  // the engine advances tweens once a frame: a 0.02 s hop ends on the frame that reaches it
};

class BeltFlight : public GameplayTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(BeltFlight, RigIArrivesAfterIPlusTwoHopsAndOnlyTheTwelfthStartsTheChase) {
  app_.SetFrameDelta(GetParam().frameDelta);
  Runner runner = MakeRunner(Vec3(0, 0, 0));
  Victim victim = MakeVictim(Vec3(1.0f, 0, 0.5f));
  victim.controller->OnBeltStealing(runner.player);

  std::vector<int> arrivalFrame(12, -1);
  int chaseRequestedAt = -1;
  auto& rigs = victim.path->beltRigs;
  for (int frame = 1; frame <= 60 && chaseRequestedAt < 0; ++frame) {
    Frames(1);
    for (int i = 0; i < 12; ++i)
      if (arrivalFrame[i] < 0 && rigs[i]->wayPoints.empty() && rigs[i]->HopCount() == i + 2) arrivalFrame[i] = frame;
    if (victim.path->unsolvedRigCount == 12) chaseRequestedAt = frame;
    // Until the twelfth arrival nothing hands the victim its chase.
    if (victim.path->unsolvedRigCount < 12) {
      EXPECT_EQ(victim.movement->currentMovementState(), State::beltStealing);
    }
  }
  const int perHop = GetParam().framesPerHop;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(arrivalFrame[i], (i + 2) * perHop) << "rig " << i;
  EXPECT_EQ(chaseRequestedAt, 13 * perHop);
  EXPECT_FALSE(victim.movement->canMove);  // the chase waits 1.5 s
  EXPECT_TRUE(victim.path->LerpMove());
}

INSTANTIATE_TEST_SUITE_P(FrameRates, BeltFlight,
                         ::testing::Values(FlightCase{"FramesOfOneFixedStep", 0.02, 1},
                                           FlightCase{"SixtyHertzFrames", 1.0 / 60.0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameplayTest, ABeltBuiltWithFewerRigsStillCompletesWhenEachHasArrived) {
  Runner runner = MakeRunner(Vec3(0, 0, 0));
  Victim victim = MakeVictim(Vec3(1.0f, 0, 0.5f));
  engine::DestroyImmediate(&victim.belt->gameObject());
  victim.belt = MakeBelt(victim.object, /*rigs=*/11);
  victim.path = victim.belt->PathController();
  victim.controller->OnBeltStealing(runner.player);
  ASSERT_TRUE(RunUntil([&] { return victim.path->LerpMove(); }, 40)) << "the belt never completed";
  EXPECT_EQ(victim.path->unsolvedRigCount, 11);
  EXPECT_EQ(runner.holder->stackedBelts.size(), 1u);
  // The chase starts 1.5 s after the last arrival (and, this close to the runner, the leap at once).
  EXPECT_TRUE(RunUntil([&] { return victim.movement->currentMovementState() != State::beltStealing; }, 80));
}

TEST_F(GameplayTest, EachRigFliesBackAlongTheBeltThenToItsOwnAttachmentPoint) {
  Runner runner = MakeRunner(Vec3(0, 0, 0));
  Victim victim = MakeVictim(Vec3(-1.0f, 0, 0.5f));  // left of the runner: the left hand
  victim.controller->OnBeltStealing(runner.player);
  auto& rigs = victim.path->beltRigs;
  ASSERT_EQ(rigs[5]->wayPoints.size(), 6u);  // way points 4..0 and the slot point still to go
  EXPECT_EQ(rigs[5]->currentTarget.Get(), victim.path->wayPoints[5].Get());
  EXPECT_EQ(rigs[5]->wayPoints.back().Get(), runner.left->stackableBelts[0]->stackablePoints[5].Get());
  Frames(6);
  // Rig 11 is still on the belt, parented to the way point it reached last.
  EXPECT_EQ(rigs[11]->ThisTr().Parent(), victim.path->wayPoints[5].Get());  // its seventh hop
  Frames(8);
  // Done: rig 0 hangs from the runner's belt holder, the others follow it.
  EXPECT_EQ(rigs[0]->ThisTr().Parent(), runner.holder->stackPoints[0].Get());
  for (int i = 1; i < 12; ++i) {
    EXPECT_TRUE(rigs[i]->lerpMove) << i;
    EXPECT_EQ(rigs[i]->currentTarget.Get(), &rigs[i - 1]->ThisTr()) << i;
  }
}

TEST_F(GameplayTest, TheFinishedBeltHangsStraightDownFromItsFirstRig) {
  Runner runner = MakeRunner(Vec3(0, 0, 0));
  Victim victim = MakeVictim(Vec3(1.0f, 0, 0.5f));
  victim.controller->OnBeltStealing(runner.player);
  ASSERT_TRUE(RunUntil([&] { return victim.path->unsolvedRigCount == 12; }, 20));
  Frames(60);  // the first rig has eased onto its stack point (0.3 s); the chain has settled
  auto& rigs = victim.path->beltRigs;
  const Vec3 top = rigs[0]->ThisTr().Position();
  EXPECT_NEAR(engine::Distance(top, runner.holder->stackPoints[0]->Position()), 0.0f, 1e-4f);
  for (int i = 1; i < 12; ++i) {
    const Vec3 p = rigs[i]->ThisTr().Position();
    EXPECT_NEAR(p.x, top.x, 1e-4f) << i;
    EXPECT_NEAR(p.z, top.z, 1e-4f) << i;
    EXPECT_NEAR(p.y, top.y - 0.035f * i, 1e-3f) << i;
  }
}

TEST_F(GameplayTest, TheHangingChainTurnsWithTheRunner) {
  Runner runner = MakeRunner(Vec3(0, 0, 0));
  Victim victim = MakeVictim(Vec3(1.0f, 0, 0.5f));
  victim.controller->OnBeltStealing(runner.player);
  ASSERT_TRUE(RunUntil([&] { return victim.path->unsolvedRigCount == 12; }, 20));
  Frames(60);
  auto& rigs = victim.path->beltRigs;
  const engine::Quat before = rigs[0]->ThisTr().Rotation();
  runner.object->transform().SetRotation(engine::AngleAxis(30.0f, engine::Vec3Up));
  Frames(1);
  // Each rig took the rotation of the one before it, down from the first, which turned with the runner.
  const engine::Quat first = rigs[0]->ThisTr().Rotation();
  EXPECT_LT(std::fabs(glm::dot(first, before)), 0.99f);
  for (int i = 1; i < 12; ++i)
    EXPECT_GT(std::fabs(glm::dot(rigs[i]->ThisTr().Rotation(), first)), 1.0f - 1e-5f) << i;
}

// Each step moves every link onto the one before it through the transform's own world setters,
// position first, then rotation; the chain's step must leave every link exactly there, wherever
// the runner has moved, turned or tilted meanwhile.
TEST_F(GameplayTest, EachHangingStepPlacesTheLinksAsTheWorldSettersWould) {
  auto* level = engine::SceneObject::Create("Level");
  level->transform().SetPositionAndRotation(Vec3(0.5f, 0.25f, -2.0f), engine::AngleAxis(10.0f, engine::Vec3Up));
  Runner runner = MakeRunner(Vec3(0, 0, 0));
  runner.object->transform().SetParent(&level->transform());
  Victim victim = MakeVictim(Vec3(1.0f, 0, 0.5f), &level->transform());
  victim.controller->OnBeltStealing(runner.player);
  ASSERT_TRUE(RunUntil([&] { return victim.path->unsolvedRigCount == 12; }, 20));
  auto& rigs = victim.path->beltRigs;
  ASSERT_NE(rigs[1]->ThisTr().Parent(), nullptr);
  struct Placement {
    Vec3 position;
    engine::Quat rotation;
  };
  const Placement runnerMoves[] = {
      {Vec3(0.3f, 0, 1.7f), engine::QuatIdentity},
      {Vec3(-0.8f, 0.1f, 4.2f), engine::AngleAxis(35.0f, engine::Vec3Up)},
      {Vec3(1.1f, -0.2f, 9.9f), engine::AngleAxis(20.0f, engine::Vec3Right) * engine::AngleAxis(-50.0f, engine::Vec3Up)},
  };
  for (const Placement& move : runnerMoves) {
    runner.object->transform().SetPositionAndRotation(move.position, move.rotation);
    for (int step = 0; step < 5; ++step) {
      std::vector<Placement> start, expected;
      for (auto& rig : rigs) start.push_back({rig->ThisTr().LocalPosition(), rig->ThisTr().LocalRotation()});
      for (size_t i = 1; i < rigs.size(); ++i) {
        engine::Transform& tr = rigs[i]->ThisTr();
        engine::Transform& target = rigs[i - 1]->ThisTr();
        const Vec3 t = target.Position();
        const float y = engine::Lerp(tr.Position().y, t.y - vorn::BeltRig::kHangDrop, vorn::BeltRig::kHangLerp);
        tr.SetPosition(engine::Vec3Right * t.x + engine::Vec3Up * y + engine::Vec3Forward * t.z);
        tr.SetRotation(target.Rotation());
      }
      for (size_t i = 0; i < rigs.size(); ++i) {
        expected.push_back({rigs[i]->ThisTr().LocalPosition(), rigs[i]->ThisTr().LocalRotation()});
        rigs[i]->ThisTr().SetLocalPositionAndRotation(start[i].position, start[i].rotation);
      }
      victim.path->OnFixedStep();
      for (size_t i = 0; i < rigs.size(); ++i) {
        const engine::Transform& tr = rigs[i]->ThisTr();
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(tr.LocalPosition()[c], expected[i].position[c]) << "rig " << i;
        for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(tr.LocalRotation()[c], expected[i].rotation[c]) << "rig " << i;
      }
    }
  }
}

// A step keeps the links and their targets it found until an object goes or a reference is set
// anew: whatever changed between two steps, the next one follows the chain as it now stands.
struct ChainChange {
  const char* name;
  // Changes the chain between two steps; returns the link that must then stay where it is,
  // or nullptr when link 6 must instead come under the marker.
  vorn::BeltRig* (*apply)(vorn::BeltPathController& path, engine::Transform& marker);
};

class HangingChainChange : public GameplayTest, public ::testing::WithParamInterface<ChainChange> {};

TEST_P(HangingChainChange, TheNextStepFollowsTheChainAsItNowStands) {
  Runner runner = MakeRunner(Vec3(0, 0, 0));
  Victim victim = MakeVictim(Vec3(1.0f, 0, 0.5f));
  victim.controller->OnBeltStealing(runner.player);
  ASSERT_TRUE(RunUntil([&] { return victim.path->unsolvedRigCount == 12; }, 20));
  Frames(60);
  auto* marker = engine::SceneObject::Create("Marker");
  marker->transform().SetPosition(Vec3(5.0f, 2.0f, -3.0f));
  runner.object->transform().SetPosition(Vec3(0.4f, 0.3f, 1.0f));
  victim.path->OnFixedStep();  // the links and targets are found
  vorn::BeltRig* still = GetParam().apply(*victim.path, marker->transform());
  vorn::BeltRig* follower = victim.path->beltRigs[6].Get();
  const Vec3 stillAt = still ? still->ThisTr().Position() : Vec3(0.0f);
  runner.object->transform().SetPosition(Vec3(-0.6f, 0.1f, 2.5f));
  victim.path->OnFixedStep();
  if (still) {
    EXPECT_EQ(still->ThisTr().Position(), stillAt);
  } else {
    EXPECT_FLOAT_EQ(follower->ThisTr().Position().x, 5.0f);
    EXPECT_FLOAT_EQ(follower->ThisTr().Position().z, -3.0f);
  }
  // The links before the change still follow the runner.
  const Vec3 top = victim.path->beltRigs[0]->ThisTr().Position();
  EXPECT_FLOAT_EQ(victim.path->beltRigs[4]->ThisTr().Position().x, top.x);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, HangingChainChange,
    ::testing::Values(
        // The link after a destroyed one has nothing to follow.
        ChainChange{"ALinkDestroyed",
                    [](vorn::BeltPathController& path, engine::Transform&) -> vorn::BeltRig* {
                      vorn::BeltRig* after = path.beltRigs[6].Get();
                      engine::DestroyImmediate(&path.beltRigs[5]->gameObject());
                      return after;
                    }},
        ChainChange{"ALinkGivenAnotherTarget",
                    [](vorn::BeltPathController& path, engine::Transform& marker) -> vorn::BeltRig* {
                      path.beltRigs[6]->currentTarget = &marker;
                      return nullptr;
                    }},
        ChainChange{"ALinkTakenOutOfTheChain",
                    [](vorn::BeltPathController& path, engine::Transform&) -> vorn::BeltRig* {
                      vorn::BeltRig* out = path.beltRigs[6].Get();
                      path.beltRigs[6] = nullptr;
                      return out;
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameplayTest, NothingOfABeltOutlivesItsLevel) {
  auto* level = engine::SceneObject::Create("Level");
  Runner runner = MakeRunner(Vec3(0, 0, 0));
  runner.object->transform().SetParent(&level->transform());
  Victim victim = MakeVictim(Vec3(1.0f, 0, 0.5f), &level->transform());
  victim.controller->OnBeltStealing(runner.player);
  ASSERT_TRUE(RunUntil([&] { return victim.path->unsolvedRigCount == 12; }, 20));
  Frames(2);
  engine::Destroy(level);
  Frames(2);
  EXPECT_TRUE(engine::FindObjectsOfType<vorn::BeltRig>(true).empty());
  std::vector<std::string> left;
  engine::SceneManager::ForEachObject(
      [&](engine::SceneObject& o) {
        if (o.Name().rfind("Rig", 0) == 0 || o.Name() == "Belt") left.push_back(o.Path());
      },
      true);
  EXPECT_TRUE(left.empty()) << testing::PrintToString(left);
}

TEST_F(GameplayTest, ABeltWhoseVictimIsDestroyedMidFlightLeavesNoTweenBehind) {
  app_.SetFrameDelta(1.0 / 240.0);  // a hop lasts several frames
  Runner runner = MakeRunner(Vec3(0, 0, 0));
  Victim victim = MakeVictim(Vec3(1.0f, 0, 0.5f));
  victim.controller->OnBeltStealing(runner.player);
  Frames(2);
  ASSERT_GT(engine::Tweens::Count(), 0);
  engine::Destroy(victim.object);
  Frames(2);
  EXPECT_EQ(engine::Tweens::Count(), 0);
  Frames(30);
  EXPECT_EQ(runner.holder->stackedBelts.size(), 0u);
}

TEST_F(GameplayTest, ASpentBeltVanishesEvenAfterItsRigsHaveFlown) {
  Runner runner = MakeRunner(Vec3(0, 0, 0));
  Victim victim = MakeVictim(Vec3(1.0f, 0, 0.5f));
  victim.controller->OnBeltStealing(runner.player);
  ASSERT_TRUE(RunUntil([&] { return victim.path->unsolvedRigCount == 12; }, 20));
  auto* renderer = victim.belt->GetComponent<vorn::BeltChainRenderer>();
  ASSERT_TRUE(renderer->IsVisible());
  ASSERT_NE(renderer->CurrentMesh(), nullptr);
  ASSERT_TRUE(runner.right->OnTrap());
  // Nothing that draws the belt is left visible: not on the belt, not on a rig wherever it hangs.
  EXPECT_FALSE(renderer->IsVisible());
  for (auto& rig : victim.path->beltRigs)
    for (auto* r : rig->gameObject().GetComponentsInChildren<engine::Renderer>(true)) EXPECT_FALSE(r->IsVisible());
  // The chain still follows its first rig.
  Frames(5);
  EXPECT_TRUE(victim.path->LerpMove());
}

}  // namespace
