// The authored runner in the authored game scene: the template carries everything the runner
// needs, and a drag on the game scene's input canvas through the platform's pointer events
// steers it while the main camera follows.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/content_database.h"
#include "engine/core/scene_manager.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/pointer_input.h"
#include "game/audio/audio_content_types.h"
#include "game/flow/flow_content_types.h"
#include "game/framework/framework_content_types.h"
#include "game/gameplay/animation/animation_content_types.h"
#include "game/gameplay/belts/belts_content_types.h"
#include "game/gameplay/belts/player_belt.h"
#include "game/gameplay/belts/player_hand.h"
#include "game/gameplay/belts/player_hands_controller.h"
#include "game/gameplay/level_objects/belt_trap_behaviour.h"
#include "game/gameplay/level_objects/level_objects_content_types.h"
#include "game/gameplay/victims/victims_content_types.h"
#include "game/gameplay/camera/camera_content_types.h"
#include "game/gameplay/camera/camera_system.h"
#include "game/gameplay/camera/player_camera_controller.h"
#include "game/gameplay/player/player_behaviours.h"
#include "game/gameplay/player/player_content_types.h"
#include "game/haptics/haptics_content_types.h"
#include "game/input/input_canvas.h"
#include "game/input/input_content_types.h"
#include "game/save/save_content_types.h"
#include "tests/support/player_runner_fixture.h"

namespace runnercontenttest {
namespace {

using engine::PointerEventType;
using engine::Vec2;

// BELTRUNNER_SOURCE_DIR has to be supplied by the build as a string literal. The tests read the
// authored content in the source tree, so editing a prefab, a scene or a tuning value there can
// change their results.
const std::filesystem::path kContent = std::filesystem::path(BELTRUNNER_SOURCE_DIR) / "content";

// Loads the real content once per test, after registering the component and data classes it names.
// A new component on the runner from another area needs its Register call added to SetUp,
// otherwise its class is not registered when the prefab is read.
class RunnerContentTest : public player_test::RunnerTest {
 protected:
  void SetUp() override {
    RunnerTest::SetUp();
    engine::RegisterEngineContentTypes();
    vorn::RegisterFrameworkContentTypes();
    vorn::RegisterSaveContentTypes();
    vorn::RegisterFlowContentTypes();
    vorn::RegisterCameraContentTypes();
    vorn::RegisterInputContentTypes();
    vorn::RegisterHapticsContentTypes();
    vorn::RegisterAnimationContentTypes();
    vorn::RegisterPlayerContentTypes();
    vorn::RegisterBeltsContentTypes();
    vorn::RegisterVictimsContentTypes();
    vorn::RegisterLevelObjectsContentTypes();
    vorn::RegisterAudioContentTypes();  // the runner's sounds
    // Other areas' classes are not registered here; only the runner's own files must be clean.
    engine::ContentDatabase::Load(kContent);
    // Each logged message is compared with each of the five path fragments, and a message naming
    // one of them fails the test with that line printed. Messages about other content are
    // tolerated, since their classes may simply not be registered here.
    for (const auto& line : Errors())
      for (const char* file : {"Runner.prefab", "Game.scene", "GameplaySystems.prefab", "data/player/", "data/camera/"})
        EXPECT_EQ(line.find(file), std::string::npos) << line;
    // Drops the messages tolerated during the load, so a test that looks at the log sees only what
    // it caused itself.
    log.Clear();
  }
  // Copies the message of every entry without looking at its type, so the check in SetUp also
  // catches a plain warning that names one of the runner's files.
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& e : log.Entries()) out.push_back(e.message);
    return out;
  }
  // The scene is loaded before the runner is instantiated, so the runner starts in a world that
  // already has its systems and cameras. The scene check is an EXPECT because gtest's ASSERT
  // macros need a void function; callers must therefore check the returned pointer themselves.
  engine::SceneObject* LoadGameAndRunner() {
    EXPECT_NE(engine::SceneManager::LoadScene("scenes/Game.scene"), nullptr);
    return engine::ContentDatabase::Main().Instantiate("prefabs/Runner.prefab");
  }
};

// Walks the references the template wires up, from the controller to movement, animator and hands.
// Pointers that are followed later use ASSERT, so a broken reference ends the test with a message
// instead of a null dereference.
TEST_F(RunnerContentTest, TheRunnerTemplateCarriesTheControllerItsBehavioursMovementAnimationAndFollowCamera) {
  auto* runner = LoadGameAndRunner();
  ASSERT_NE(runner, nullptr);
  auto* body = runner->GetComponent<engine::RigidBody>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->IsKinematic());
  EXPECT_NE(runner->GetComponent<engine::Collider>(), nullptr);
  auto* controller = runner->GetComponent<vorn::DefaultPlayerController>();
  ASSERT_NE(controller, nullptr);
  // Compares addresses: the controller has to hold the body found on the runner's own object, not
  // merely some body.
  EXPECT_EQ(controller->Rb(), body);
  ASSERT_NE(controller->movement(), nullptr);
  EXPECT_NE(controller->movement()->RunningSpeedData(), nullptr);
  EXPECT_NE(controller->movement()->ZiplineSpeedData(), nullptr);
  EXPECT_NE(controller->movement()->LevelEndSpeedData(), nullptr);
  ASSERT_NE(controller->animController(), nullptr);
  auto* animator = controller->animController()->Animator();
  ASSERT_NE(animator, nullptr);
  // The animator is asked for each parameter by its exact string, so renaming one in the animation
  // data without changing this list fails with the name printed.
  for (const char* p : {"Walk", "LeftBlend", "RightBlend", "LeftPull", "RightPull", "HaveBeltOnLeft", "HaveBeltOnRight",
                        "Fall", "Win"})
    EXPECT_TRUE(animator->HasParameter(p)) << p;
  EXPECT_NE(runner->GetComponent<vorn::PlayerCameraController>(), nullptr);
  EXPECT_NE(runner->GetComponent<vorn::BaseBeltTheftBehaviour>(), nullptr);
  EXPECT_NE(runner->GetComponent<vorn::BaseObstacleBehaviour>(), nullptr);
  EXPECT_NE(runner->GetComponent<vorn::BaseZiplineSlideBehaviour>(), nullptr);
  EXPECT_NE(runner->GetComponent<vorn::BaseBeltTrapBehaviour>(), nullptr);
  auto* hands = controller->HandsController();
  ASSERT_NE(hands, nullptr);
  ASSERT_NE(hands->leftHand.Get(), nullptr);
  ASSERT_NE(hands->rightHand.Get(), nullptr);
  // World x grows to the right of the runner, so this catches hands swapped in the template, which
  // the two null checks above would let through.
  EXPECT_LT(hands->leftHand->transform().Position().x, hands->rightHand->transform().Position().x);
  EXPECT_NE(runner->GetComponentInChildren<vorn::PlayerBelt>(), nullptr) << "the belt holder";
  auto* cameras = vorn::Vorn::GetSystem<vorn::CameraSystem>();
  EXPECT_NE(cameras->MainCamera(), nullptr);
  EXPECT_NE(cameras->UICamera(), nullptr);
  EXPECT_EQ(engine::Camera::Main(), cameras->MainCamera()) << "the world is drawn through the followed camera";
}

// Sends a whole gesture through the pointer queue and compares the runner's sideways travel with a
// value computed from the drag length and the authored lateral speed, so retuning that speed does
// not break the test.
TEST_F(RunnerContentTest, ADragOnTheInputCanvasSteersTheRunnerAndTheCameraFollows) {
  // The window size is fixed because the expected distance depends on it: at 540 wide, one window
  // pixel counts as two reference pixels.
  engine::Screen::SetSize(540, 960);
  auto* runner = LoadGameAndRunner();
  ASSERT_NE(runner, nullptr);
  app.RunFrames(30);  // the camera settles behind the standing runner
  auto* camera = vorn::Vorn::GetSystem<vorn::CameraSystem>()->MainCamera();
  // Remembered before the drag so the sideways check at the end measures the change and does not
  // assume where the camera starts.
  const float cameraX = camera->transform().Position().x;
  vorn::EventManager::Send(vorn::LevelLoadedEvent::Create(nullptr, {}));
  vorn::EventManager::Send(vorn::TutorialAppearingCompletedEvent::Create());
  // Press, then drag a fifth of the window to the right over a few frames.
  engine::PointerInput::Push({PointerEventType::Down, {270, 300}, 0});
  app.RunFrame();
  // One move per frame, 18 pixels each: x goes 288, 306 and so on to 270 + 6 * 18 = 378, which is
  // 108 pixels or a fifth of 540.
  for (int i = 1; i <= 6; ++i) {
    engine::PointerInput::Push({PointerEventType::Move, {270.0f + 18.0f * i, 300}, 0});
    app.RunFrame();
  }
  // The release repeats the last x of 378, so it adds nothing to the drag distance.
  engine::PointerInput::Push({PointerEventType::Up, {378, 300}, 0});
  // Gives the runner time to reach its target and cover some ground forwards before the positions
  // are compared.
  app.RunFrames(40);
  auto* movement = runner->GetComponent<vorn::DefaultPlayerMovementController>();
  ASSERT_TRUE(movement->CanMove());
  // 108 window pixels are 216 reference pixels.
  const float expected = 216.0f * movement->RunningSpeedData()->LateralSpeed();
  // The follow point is the steering target and is held to a tight tolerance; the runner's own
  // position, checked next, is allowed ten times as much deviation.
  EXPECT_NEAR(movement->FollowPoint().x, expected, 1e-3f);
  EXPECT_NEAR(runner->transform().Position().x, expected, 0.01f);
  EXPECT_GT(runner->transform().Position().z, 2.0f) << "running";
  EXPECT_GT(camera->transform().Position().x, cameraX + 0.5f) << "the camera follows sideways";
  // The run goes towards positive z, so a smaller z means the camera is still behind the runner.
  EXPECT_LT(camera->transform().Position().z, runner->transform().Position().z);
}

}  // namespace
}  // namespace runnercontenttest
