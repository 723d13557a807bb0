// The camera service (tagged lookups, the shake, the main-to-interface point conversion) and the
// follow camera's per-step closing and x limits.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/gameplay/camera/camera_system.h"
#include "game/gameplay/camera/player_camera_controller.h"
#include "tests/support/player_runner_fixture.h"

namespace cameratest {
namespace {

using engine::Vec2;
using engine::Vec3;
using vorn::CameraSystem;
using vorn::PlayerCameraInfo;

// Adds tagged cameras to the runner fixture. The camera service finds cameras by tag alone, so a
// test controls what the service sees by creating and destroying tagged objects. The follow tests
// add a runner whose controller moves the main camera.
class CameraTest : public player_test::RunnerTest {
 protected:
  // The returned camera belongs to its scene object, so the pointer is dead once that object is
  // destroyed.
  engine::Camera* MakeCamera(const char* name, const char* tag, Vec3 at = Vec3(0.0f)) {
    auto* o = engine::SceneObject::Create(name);
    o->SetTag(tag);
    o->transform().SetPosition(at);
    return &o->AddComponent<engine::Camera>();
  }
  CameraSystem* Cameras() { return vorn::Vorn::GetSystem<CameraSystem>(); }
};

TEST_F(CameraTest, CamerasAreFoundByTagCachedAndLookedUpAgainOnceDestroyed) {
  auto* main = MakeCamera("Main", "MAINCamera");
  auto* ui = MakeCamera("UI", "UICamera");
  EXPECT_EQ(Cameras()->MainCamera(), main);
  EXPECT_EQ(Cameras()->UICamera(), ui);
  // Destruction is immediate so that the replacement is the only camera with this tag at the next
  // lookup. The service must notice that its cached camera is gone instead of returning the old
  // pointer.
  engine::DestroyImmediate(&main->gameObject());
  auto* next = MakeCamera("Main 2", "MAINCamera");
  EXPECT_EQ(Cameras()->MainCamera(), next);
}

// The error is logged when the camera goes missing, not on each failed lookup: 50 calls give one
// line. A successful lookup resets this, so the next loss is reported again and the count becomes
// 2.
TEST_F(CameraTest, AMissingCameraIsOneClearErrorNotOnePerUse) {
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Cameras()->MainCamera(), nullptr);
  EXPECT_EQ(log.Count("no camera tagged \"MAINCamera\""), 1);
  auto* main = MakeCamera("Main", "MAINCamera");
  EXPECT_EQ(Cameras()->MainCamera(), main) << "a failed lookup is not remembered";
  engine::DestroyImmediate(&main->gameObject());
  EXPECT_EQ(Cameras()->MainCamera(), nullptr);
  EXPECT_EQ(log.Count("no camera tagged \"MAINCamera\""), 2) << "reported again once it goes missing again";
}

TEST_F(CameraTest, AWorldPointSeenByTheMainCameraLandsOnTheSameScreenPointOfTheInterfaceCamera) {
  // The interface camera stands 100 units away and the main one is tilted by 15 degrees, so
  // returning the world point unchanged could not pass. Both projections must agree in x, y and
  // also in screen z.
  auto* main = MakeCamera("Main", "MAINCamera", {0, 2, -5});
  auto* ui = MakeCamera("UI", "UICamera", {100, 0, 0});
  main->transform().SetRotation(engine::Euler(15, 0, 0));
  const Vec3 world(0.7f, 0.5f, 6.0f);
  const Vec3 onUi = Cameras()->FromMainWorldPointToUIWorldPoint(world);
  const Vec3 a = main->WorldToScreenPoint(world);
  const Vec3 b = ui->WorldToScreenPoint(onUi);
  EXPECT_NEAR(a.x, b.x, 0.01f);
  EXPECT_NEAR(a.y, b.y, 0.01f);
  EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST_F(CameraTest, AShakePutsTheCameraBackWhereItWas) {
  auto* main = MakeCamera("Main", "MAINCamera", {1, 2, 3});
  main->transform().SetRotation(engine::Euler(10, 20, 0));
  // A null camera means the main camera, as the movement checked below shows.
  Cameras()->Shake(nullptr, 0.3f, 1.0f, 10, 90, true);
  app.RunFrames(5);
  // Without this check a shake that did nothing would pass the test, since the camera would end
  // where it began.
  EXPECT_GT(engine::Distance(main->transform().Position(), Vec3(1, 2, 3)), 1e-4f) << "it shakes";
  // Started while the camera is displaced. If the second shake took that displaced pose as its
  // resting place, the camera would end there and not at (1, 2, 3).
  Cameras()->Shake(main, 0.2f, 0.5f, 10, 90, false);  // completes the first shake, then starts again
  app.RunFrames(30);
  EXPECT_NEAR(engine::Distance(main->transform().Position(), Vec3(1, 2, 3)), 0.0f, 1e-4f);
  EXPECT_NEAR(engine::Distance(main->transform().EulerAngles(), Vec3(10, 20, 0)), 0.0f, 1e-2f);
}

struct FollowCase {
  const char* name;
  PlayerCameraInfo info;
  Vec3 runner;
  Vec3 camera;
  Vec3 expected;  // camera position after one fixed step
  friend void PrintTo(const FollowCase& c, std::ostream* os) { *os << c.name; }
};

class FollowTest : public CameraTest, public ::testing::WithParamInterface<FollowCase> {};

// Runs one fixed step and compares position and rotation. The position closes part of the gap,
// while the rotation must already equal the configured x angle after that single step.
TEST_P(FollowTest, EachStepClosesTheLerpsOfTheGapToTheClampedRunner) {
  const FollowCase& c = GetParam();
  auto* main = MakeCamera("Main", "MAINCamera", c.camera);
  auto runner = MakeRunner(c.runner);
  auto& follow = runner.object->AddComponent<vorn::PlayerCameraController>();
  follow.SetCameraInfo(std::make_shared<PlayerCameraInfo>(c.info));
  Steps(1);
  const Vec3 p = main->transform().Position();
  EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
  EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
  EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
  EXPECT_NEAR(engine::Distance(main->transform().EulerAngles(), Vec3(c.info.XRotation(), 0, 0)), 0.0f, 1e-3f);
}

// The target is the runner's x clamped to the limits, its height plus 2 and its depth minus 5 (3
// and 4 in the last case). RunnerBeyondTheLimit clamps x = 2 to 1 and so moves 0.064, not 0.128.
// ZeroLimits pulls the camera from x = 1 towards 0: 1 - 0.064 = 0.936. In the last case the
// sideways factor 2.0 x 1.5 = 3 is held at 1, so the camera lands on the target without
// overshooting.
INSTANTIATE_TEST_SUITE_P(
    Steps, FollowTest,
    ::testing::Values(
        // Sideways 0.08 x 0.8 = 0.064 of the gap; height and depth 0.8 of theirs.
        FollowCase{"InitialValues", PlayerCameraInfo(5, 2, 0.8f, 0.08f, 15, {-2, 2}), {1, 0, 10}, {0, 0, 0},
                   {0.064f, 1.6f, 4.0f}},
        FollowCase{"RunnerBeyondTheLimitIsFollowedAsIfAtIt", PlayerCameraInfo(5, 2, 0.8f, 0.08f, 15, {-1, 1}),
                   {2, 0, 10}, {0, 0, 0}, {0.064f, 1.6f, 4.0f}},
        FollowCase{"FullForwardLerpReachesHeightAndDepthInOneStep", PlayerCameraInfo(5, 2, 1.0f, 0.08f, 15, {-1, 1}),
                   {1, 1, 10}, {0, 0, 0}, {0.08f, 3.0f, 5.0f}},
        FollowCase{"ZeroLimitsHoldTheCameraOnTheRoadsMiddle", PlayerCameraInfo(5, 2, 0.8f, 0.08f, 15, {0, 0}),
                   {1.5f, 0, 0}, {1, 2, -5}, {0.936f, 2.0f, -5.0f}},
        FollowCase{"LerpsBeyondOneAreClamped", PlayerCameraInfo(4, 3, 1.5f, 2.0f, 30, {-3, 3}), {2, 0, 8}, {0, 0, 0},
                   {2.0f, 3.0f, 4.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, TheFollowOverwritesAnyOtherRotationEveryStepAndRunsBeforeTheFirstTouch) {
  auto* main = MakeCamera("Main", "MAINCamera", {0, 2, -5});
  auto runner = MakeRunner({0, 0, 0});
  auto& follow = runner.object->AddComponent<vorn::PlayerCameraController>();
  follow.SetCameraInfo(std::make_shared<PlayerCameraInfo>());
  // Turned about another axis on purpose: the follow must replace the whole rotation, not just its
  // x angle.
  main->transform().SetRotation(engine::Euler(0, 45, 0));
  Steps(1);
  EXPECT_NEAR(engine::Distance(main->transform().EulerAngles(), Vec3(15, 0, 0)), 0.0f, 1e-3f);
  // The camera began at its resting offset from a runner that stands still, so 60 more steps must
  // not make it drift.
  Steps(60);
  EXPECT_NEAR(main->transform().Position().z, -5.0f, 1e-3f) << "settled behind the standing runner";
}

// Each of the 20 steps asks for the main camera and gets none. The follow has to skip the step,
// and the service keeps the log to one line.
TEST_F(CameraTest, WithoutAMainCameraTheFollowDoesNothingAndSaysSoOnce) {
  auto runner = MakeRunner();
  auto& follow = runner.object->AddComponent<vorn::PlayerCameraController>();
  follow.SetCameraInfo(std::make_shared<PlayerCameraInfo>());
  Steps(20);
  EXPECT_EQ(log.Count("no camera tagged \"MAINCamera\""), 1);
}

}  // namespace
}  // namespace cameratest
