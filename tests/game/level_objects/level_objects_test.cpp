// Level objects: which hand a trap takes a belt from, what an armed trap catches and when it goes,
// the zipline's pinning and exit, the saw's motion and catches, and the level end firing once.
#include <cmath>

#include "engine/tween/tween.h"
#include "game/gameplay/animation/player_animation_controller.h"
#include "game/gameplay/level_objects/level_objects.h"
#include "game/gameplay/player/base_player_controller.h"
#include "game/gameplay/player/player_behaviours.h"
#include "game/gameplay/player/player_movement_controller.h"
#include "game/gameplay/player/player_movement_speed_data.h"
#include "tests/support/gameplay_fixture.h"

using namespace gameplay_test;
using engine::Vec3;

namespace {

using State = vorn::VictimMovementController::VictimMovementState;

// Records which side's belt-lose animation was asked for.
class RecordingAnimation : public vorn::BasePlayerAnimationController {
 public:
  // Letters are appended, not set, so a second request from one contact would show up as "RR" and
  // fail the comparison.
  void OnLeftBeltLose() override { sides += "L"; }
  void OnRightBeltLose() override { sides += "R"; }
  std::string sides;
};

class LevelObjectsTest : public GameplayTest {
 protected:
  vorn::TrapController* MakeTrap(Vec3 at) {
    auto* o = SceneObject::Create("Trap");
    o->transform().SetPosition(at);
    auto* beltVisual = SceneObject::Create("Belt", &o->transform());
    auto* noMan = SceneObject::Create("NoMan", &o->transform());
    auto& volume = o->AddComponent<engine::BoxCollider>();
    volume.SetIsTrigger(true);
    volume.SetSize(Vec3(1.6f, 2.0f, 1.2f));
    volume.SetCenter(Vec3(0, 1, 0));
    auto& trap = o->AddComponent<vorn::TrapController>();
    trap.belt = beltVisual;
    trap.noManUI = noMan;
    // The trap hides its belt when enabled: fields set after AddComponent need one more enable.
    trap.SetEnabled(false);
    trap.SetEnabled(true);
    return &trap;
  }
  static void Hold(vorn::PlayerHand* hand, int belts) {
    for (int i = 0; i < belts; ++i) hand->OnBeltStacked(MakeBelt(nullptr));
  }
  // Lets a test call OnTriggerEnter directly, so a contact happens at a chosen moment and needs no
  // overlap or physics step. The object must have a collider, because the result is dereferenced.
  static engine::Collider& ColliderOf(SceneObject* o) { return *o->GetComponent<engine::Collider>(); }
};

struct TrapCase {
  const char* name;
  float trapX;  // the runner stands at x = 0
  int leftBelts;
  int rightBelts;
  // Follows the trap's side and not the hand that pays. With trapX 1, two belts on the left and
  // none on the right, the right animation is asked for while the left hand drops from 2 to 1.
  const char* animation;  // the belt-lose side asked for
  int leftAfter;
  int rightAfter;
  bool armed;
};

void PrintTo(const TrapCase& c, std::ostream* os) { *os << c.name; }

class TrapSides : public LevelObjectsTest, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(TrapSides, TakeABeltFromTheHandOnTheTrapsSideFirst) {
  const TrapCase& c = GetParam();
  Runner runner = MakeRunner(Vec3(0, 0, 0));
  auto& anim = runner.object->AddComponent<RecordingAnimation>();
  Hold(runner.left, c.leftBelts);
  Hold(runner.right, c.rightBelts);
  vorn::TrapController* trap = MakeTrap(Vec3(c.trapX, 0, 0));
  trap->OnTriggerEnter(ColliderOf(runner.object));
  EXPECT_EQ(anim.sides, c.animation);
  EXPECT_EQ(runner.left->stackedBelts.size(), static_cast<size_t>(c.leftAfter));
  EXPECT_EQ(runner.right->stackedBelts.size(), static_cast<size_t>(c.rightAfter));
  EXPECT_EQ(trap->IsTrapSet(), c.armed);
  EXPECT_EQ(trap->belt->ActiveSelf(), c.armed);
  // The belt and the noManUI object take turns: an armed trap shows the belt and hides the other,
  // an unarmed one does the reverse, so a change to one has to be matched in the other.
  EXPECT_EQ(trap->noManUI->ActiveSelf(), !c.armed);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, TrapSides,
    ::testing::Values(TrapCase{"OnTheRightTakesFromTheRightHand", 1.0f, 1, 1, "R", 1, 0, true},
                      TrapCase{"OnTheLeftTakesFromTheLeftHand", -1.0f, 1, 1, "L", 0, 1, true},
                      TrapCase{"LevelWithTheRunnerCountsAsLeft", 0.0f, 1, 1, "L", 0, 1, true},
                      TrapCase{"OnTheRightWithAnEmptyRightHandTakesFromTheLeft", 1.0f, 2, 0, "R", 1, 0, true},
                      TrapCase{"OnTheLeftWithAnEmptyLeftHandTakesFromTheRight", -1.0f, 0, 1, "L", 0, 0, true},
                      TrapCase{"WithBothHandsEmptyStaysUnarmedButStillAnimates", 1.0f, 0, 0, "R", 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelObjectsTest, AnArmedTrapCatchesAChaserUntilItGoesOneAndAHalfSecondsAfterTheRunner) {
  Runner runner = MakeRunner(Vec3(0, 0, 0));
  // Two belts, so that a trap which took another on the second contact would leave 0 and not 1.
  Hold(runner.right, 2);
  vorn::TrapController* trap = MakeTrap(Vec3(1.0f, 0, 0));
  // A Ref turns false once its object is destroyed, which lets the test ask whether the trap still
  // exists. The plain pointer must not be used after that.
  engine::Ref<vorn::TrapController> alive = trap;
  Victim before = MakeVictim(Vec3(1.0f, 0, -3));
  before.movement->SetCurrentMovementState(State::chasing);
  // This flag is how a catch shows: it starts as true here, and an armed trap clears it.
  before.movement->canMove = true;
  // Unarmed: a victim passes unharmed.
  trap->OnTriggerEnter(ColliderOf(before.object));
  EXPECT_TRUE(before.movement->canMove);

  trap->OnTriggerEnter(ColliderOf(runner.object));
  ASSERT_TRUE(trap->IsTrapSet());
  trap->OnTriggerEnter(ColliderOf(runner.object));  // armed: no second belt
  EXPECT_EQ(runner.right->stackedBelts.size(), 1u);
  trap->OnTriggerEnter(ColliderOf(before.object));
  EXPECT_FALSE(before.movement->canMove);
  Frames(12);  // the trap's own belt has grown to full size in 0.2 s
  EXPECT_NEAR(trap->belt->transform().LocalScale().x, 1.0f, 1e-4f);

  Frames(60);  // 1.44 s after the runner: still there
  EXPECT_TRUE(alive);
  // Frames are 20 ms, so 12 + 60 + 5 makes 77 frames or 1.54 s, just past the 1.5 s at which the
  // trap goes.
  Frames(5);
  EXPECT_FALSE(alive);
}

TEST_F(LevelObjectsTest, ATrapPassedWithNoBeltStillGoesAfterOneAndAHalfSeconds) {
  Runner runner = MakeRunner(Vec3(0, 0, 0));
  engine::Ref<vorn::TrapController> trap = MakeTrap(Vec3(-1.0f, 0, 0));
  trap->OnTriggerEnter(ColliderOf(runner.object));
  EXPECT_FALSE(trap->IsTrapSet());
  Frames(77);
  EXPECT_FALSE(trap);
}

// A runner with the real controller, movement and zipline behaviour, moving by its own speed data.
struct MovingRunner {
  SceneObject* object = nullptr;
  vorn::DefaultPlayerMovementController* movement = nullptr;
  // Three separate objects, because a test tells the current mode by which one CurrentSpeedData
  // returns; the comparison is of pointers, not of the speeds in them.
  std::shared_ptr<vorn::PlayerMovementSpeedData> running = std::make_shared<vorn::PlayerMovementSpeedData>();
  std::shared_ptr<vorn::PlayerMovementSpeedData> zipline = std::make_shared<vorn::PlayerMovementSpeedData>();
  std::shared_ptr<vorn::PlayerMovementSpeedData> end = std::make_shared<vorn::PlayerMovementSpeedData>();
};

MovingRunner MakeMovingRunner(Vec3 at) {
  MovingRunner r;
  r.object = SceneObject::Create("Runner");
  // Kept inactive while it is put together, so the components are first enabled with the body, the
  // collider and the speed data already in place.
  r.object->SetActive(false);
  r.object->transform().SetPosition(at);
  auto& rb = r.object->AddComponent<engine::RigidBody>();
  // Kinematic and without gravity, so that the movement controller decides where the runner goes
  // and physics does not pull it down.
  rb.SetIsKinematic(true);
  rb.SetUseGravity(false);
  auto& box = r.object->AddComponent<engine::BoxCollider>();
  box.SetSize(Vec3(0.6f, 1.8f, 0.6f));
  box.SetCenter(Vec3(0, 0.9f, 0));
  r.object->AddComponent<vorn::DefaultPlayerController>();
  r.movement = &r.object->AddComponent<vorn::DefaultPlayerMovementController>();
  r.movement->SetRunningSpeedData(r.running);
  r.movement->SetZiplineSpeedData(r.zipline);
  r.movement->SetLevelEndSpeedData(r.end);
  r.object->AddComponent<vorn::PlayerDefaultZiplineSlideBehaviour>();
  r.object->SetActive(true);
  return r;
}

TEST_F(LevelObjectsTest, AZiplinePinsTheRunnerToItsLineAtZiplineSpeedAndLetsGoAtItsEnd) {
  MovingRunner runner = MakeMovingRunner(Vec3(-1.0f, 0, 0));
  runner.running->SetForwardSpeed(0.1f);
  runner.zipline->SetForwardSpeed(0.2f);
  auto* zip = SceneObject::Create("Zipline");
  zip->transform().SetPosition(Vec3(1.2f, 0, 2));
  auto* point = SceneObject::Create("ZipPoint", &zip->transform());
  point->transform().SetLocalPosition(Vec3(0, 2.9f, 0));
  auto& volume = zip->AddComponent<engine::BoxCollider>();
  volume.SetIsTrigger(true);
  // With its centre 3 units ahead of an origin at (1.2, 0, 2), the volume spans x -0.8 to 3.2 and
  // z 2 to 8. The runner at x -1 is 0.6 wide, so its side reaches -0.7 and it touches the volume
  // without steering.
  volume.SetSize(Vec3(4.0f, 3.0f, 6.0f));
  volume.SetCenter(Vec3(0, 1.5f, 3.0f));
  auto& zipline = zip->AddComponent<vorn::ZiplineController>();
  zipline.zipPoint = &point->transform();

  vorn::EventManager::Send(vorn::FirstInputEvent::Create());
  ASSERT_TRUE(RunUntil([&] { return zipline.PlayerReachedZipline(); }, 100));
  // Equal borders leave a road of no width, so 1.2 is the one x allowed. The runner starts at -1
  // and is pulled over in the frames that follow.
  EXPECT_EQ(runner.movement->RoadBorders(), engine::Vec2(1.2f, 1.2f));
  EXPECT_EQ(runner.movement->CurrentSpeedData(), runner.zipline);
  Frames(20);
  EXPECT_NEAR(runner.object->transform().Position().x, 1.2f, 1e-3f);  // pulled onto the line
  // Leaving the far end: running speed again, the borders stay on the line.
  ASSERT_TRUE(RunUntil([&] { return runner.movement->CurrentSpeedData() == runner.running; }, 100));
  // The volume ends at z 8 and the runner's box reaches 0.3 behind its centre, so contact ends
  // near z 8.3; the bound of 7.5 leaves some room.
  EXPECT_GT(runner.object->transform().Position().z, 7.5f);
  EXPECT_EQ(runner.movement->RoadBorders(), engine::Vec2(1.2f, 1.2f));
  // Entering again (backwards, say) does not restart the slide.
  zipline.OnTriggerEnter(*runner.object->GetComponent<engine::Collider>());
  EXPECT_EQ(runner.movement->CurrentSpeedData(), runner.running);
}

TEST_F(LevelObjectsTest, TheSawSlidesFiveUnitsRightAndBackEveryFourSecondsTurningAQuarterEveryHalf) {
  auto* o = SceneObject::Create("Saw");
  o->transform().SetPosition(Vec3(-2.5f, 0.75f, 10));
  o->AddComponent<vorn::Saw>();
  Frames(50);  // 1 s
  // Five units in 2 s is 2.5 a second at an even pace: from -2.5 the saw is at 0 after 1 s, at 2.5
  // after 2 s and back at -2.5 after 4 s.
  EXPECT_NEAR(o->transform().Position().x, 0.0f, 1e-3f);
  Frames(50);
  EXPECT_NEAR(o->transform().Position().x, 2.5f, 1e-3f);
  Frames(100);
  EXPECT_NEAR(o->transform().Position().x, -2.5f, 1e-3f);
  Frames(12);  // 0.24 s into a quarter turn about the forward axis
  // By 4 s the saw has made eight quarter turns, two full circles, so the angle counts from 0
  // again: 90 * 0.24 / 0.5 = 43.2 degrees.
  EXPECT_NEAR(o->transform().EulerAngles().z, 90.0f * 0.24f / 0.5f, 0.5f);
  o->GetComponent<vorn::Saw>()->SetEnabled(false);
  // Both keys are checked, the transform and the object, since a tween left under either would go
  // on after the saw is disabled.
  EXPECT_FALSE(engine::Tweens::IsTweening(&o->transform()));
  EXPECT_FALSE(engine::Tweens::IsTweening(o));
}

TEST_F(LevelObjectsTest, TheSawCatchesVictimsAndFellsTheRunner) {
  auto* o = SceneObject::Create("Saw");
  auto& saw = o->AddComponent<vorn::Saw>();
  Runner runner = MakeRunner(Vec3(0, 0, 0));
  Victim victim = MakeVictim(Vec3(0, 0, 2));
  victim.movement->SetCurrentMovementState(State::chasing);
  victim.movement->canMove = true;
  saw.OnTriggerEnter(ColliderOf(victim.object));
  EXPECT_FALSE(victim.movement->canMove);
  // A victim's contact must not add to the runner's obstacle count, which goes up with the
  // runner's own contact below.
  EXPECT_EQ(runner.player->obstacles, 0);
  saw.OnTriggerEnter(ColliderOf(runner.object));
  EXPECT_EQ(runner.player->obstacles, 1);
}

TEST_F(LevelObjectsTest, TheLevelEndFiresOnceForTheRunnerOnly) {
  auto* o = SceneObject::Create("LevelEnd");
  auto& end = o->AddComponent<vorn::LevelEndTrigger>();
  Runner runner = MakeRunner(Vec3(0, 0, 0));
  Victim victim = MakeVictim(Vec3(0, 0, 2));
  end.OnTriggerEnter(ColliderOf(victim.object));
  // The victim goes first to show that a chaser reaching the end does not use up the single entry.
  // The runner's first contact does, and the second is ignored.
  EXPECT_TRUE(end.CanEnter());
  end.OnTriggerEnter(ColliderOf(runner.object));
  end.OnTriggerEnter(ColliderOf(runner.object));
  EXPECT_EQ(runner.player->levelEnds, 1);
  EXPECT_FALSE(end.CanEnter());
}

}  // namespace
