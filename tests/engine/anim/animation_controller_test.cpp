#include "engine/anim/animation_controller.h"

#include <gtest/gtest.h>

#include "engine/anim/blend_shapes.h"
#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/engine.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "tests/engine/content/content_test_util.h"

namespace engine {
namespace {

const char* kRunner = R"({
  "type": "AnimationControllerAsset",
  "parameters": [
    {"name": "Walk", "type": "bool"}, {"name": "Fall", "type": "bool"}, {"name": "Hand", "type": "trigger"},
    {"name": "ChaseState", "type": "int", "default": 2}, {"name": "Blend", "type": "float", "default": 0.5}
  ],
  "states": [
    {"name": "Idle", "period": 1},
    {"name": "Walk", "period": 0.5, "poses": [{"bone": "Body/LeftLeg", "rotation": {"amplitude": [30, 0, 0]}}]},
    {"name": "Fall", "loop": false, "period": 0.5,
     "poses": [{"bone": "Body", "rotation": {"keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.5, "v": [90, 0, 0]}]}}]},
    {"name": "Eight", "period": 2, "poses": [{"bone": ".", "position": {"amplitude": [150, 80, 0], "frequency": [1, 2, 0]}}]},
    {"name": "Chase"}
  ],
  "transitions": [
    {"from": "Idle", "to": "Walk", "when": [{"param": "Walk", "op": "true"}], "duration": 0},
    {"from": "Walk", "to": "Idle", "when": [{"param": "Walk", "op": "false"}], "duration": 0},
    {"from": "any", "to": "Fall", "when": [{"param": "Fall", "op": "true"}], "duration": 0},
    {"from": "any", "to": "Eight", "when": [{"param": "Hand", "op": "trigger"}], "duration": 0},
    {"from": "Eight", "to": "Chase", "when": [{"param": "ChaseState", "op": "==", "value": 0}], "exitTime": 1}
  ]
})";

class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEngineContentTypes();
    content.Write("anim/Runner.asset", kRunner);
    db = std::make_unique<ContentDatabase>(content.Dir());
    std::vector<ContentError> errors;
    asset = std::dynamic_pointer_cast<AnimationControllerAsset>(db->LoadAssetInto("anim/Runner.asset", errors));
    ASSERT_TRUE(asset);
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    runner = SceneObject::Create("Runner");
    body = SceneObject::Create("Body", &runner->transform());
    leg = SceneObject::Create("LeftLeg", &body->transform());
    anim = &runner->AddComponent<AnimationController>();
    anim->controller = asset;
  }
  Application app;
  test::TempContent content;
  std::unique_ptr<ContentDatabase> db;
  std::shared_ptr<AnimationControllerAsset> asset;
  SceneObject *runner, *body, *leg;
  AnimationController* anim;
};

TEST_F(AnimTest, StateMachineFollowsParameterChanges) {
  app.RunFrames(1);
  EXPECT_EQ(anim->CurrentState(), "Idle");
  anim->SetBool("Walk", true);
  app.RunFrames(1);
  EXPECT_EQ(anim->CurrentState(), "Walk");
  app.RunFrames(7);  // the leg swings
  EXPECT_GT(Angle(leg->transform().LocalRotation(), QuatIdentity), 5.0f);
  anim->SetBool("Walk", false);
  app.RunFrames(1);
  EXPECT_EQ(anim->CurrentState(), "Idle");
  app.RunFrames(1);
  EXPECT_NEAR(Angle(leg->transform().LocalRotation(), QuatIdentity), 0, 1e-3);  // back to rest

  // A trigger moves from any state once and is consumed.
  anim->SetTrigger("Hand");
  app.RunFrames(1);
  EXPECT_EQ(anim->CurrentState(), "Eight");
  app.RunFrames(10);
  EXPECT_EQ(anim->CurrentState(), "Eight");
  // The hand runs an eight: x = 150 sin(wt), y = 80 sin(2wt).
  float t = anim->StateTime();
  EXPECT_NEAR(runner->transform().LocalPosition().x, 150 * std::sin(2 * Pi * t / 2), 1e-2);
  EXPECT_NEAR(runner->transform().LocalPosition().y, 80 * std::sin(2 * Pi * 2 * t / 2), 1e-2);

  // An int condition waits for the exit time of its state.
  anim->SetInteger("ChaseState", 0);
  app.RunFrames(1);
  EXPECT_EQ(anim->CurrentState(), "Eight");
  app.RunUntil([&] { return anim->CurrentState() == "Chase"; }, 200);
  EXPECT_GE(Time::TimeSinceStart(), 2.0f);

  // The any-state fall wins; a non-looping state holds its last key.
  anim->SetBool("Fall", true);
  app.RunFrames(60);
  EXPECT_EQ(anim->CurrentState(), "Fall");
  EXPECT_NEAR(body->transform().LocalEulerAngles().x, 90, 0.5);
}

TEST_F(AnimTest, SpeedScalesTimeAndResetRestoresDefaults) {
  anim->SetBool("Walk", true);
  anim->SetSpeed(2);
  app.RunFrames(30);  // the transition frame counts: 30 frames of 1/60 s at double speed
  EXPECT_NEAR(anim->StateTime(), 1.0f, 1e-3);
  EXPECT_EQ(anim->GetInteger("ChaseState"), 2);
  anim->SetInteger("ChaseState", 5);
  anim->ResetToDefaults();
  EXPECT_EQ(anim->CurrentState(), "Idle");
  EXPECT_FALSE(anim->GetBool("Walk"));
  EXPECT_EQ(anim->GetInteger("ChaseState"), 2);
  EXPECT_FLOAT_EQ(anim->GetFloat("Blend"), 0.5f);
  EXPECT_NEAR(Angle(leg->transform().LocalRotation(), QuatIdentity), 0, 1e-3);
}

TEST_F(AnimTest, UnknownOrMistypedParameterWarnsAndChangesNothing) {
  LogCapture log;
  anim->SetBool("Jump", true);
  EXPECT_TRUE(log.Contains(LogType::Warning, "AnimationController on 'Runner': no parameter \"Jump\" (SetBool)."));
  anim->SetFloat("Walk", 1);
  EXPECT_TRUE(log.Contains(LogType::Warning,
                           "AnimationController on 'Runner': parameter \"Walk\" is a bool, not a float (SetFloat)."));
  app.RunFrames(2);
  EXPECT_EQ(anim->CurrentState(), "Idle");
}

TEST_F(AnimTest, ControllerContentIsChecked) {
  content.Write("anim/Bad.asset", R"({"type": "AnimationControllerAsset",
    "parameters": [{"name": "Walk", "type": "bool"}],
    "states": [{"name": "Idle"}],
    "transitions": [{"from": "Idle", "to": "Run", "when": [{"param": "Walk", "op": ">", "value": 1}]}]})");
  std::vector<ContentError> errors;
  db->LoadAssetInto("anim/Bad.asset", errors);
  std::vector<std::string> got;
  for (auto& e : errors) got.push_back(e.ToString());
  EXPECT_EQ(got, (std::vector<std::string>{
                     "content/anim/Bad.asset: AnimationControllerAsset.transitions[0].to: no state \"Run\"",
                     "content/anim/Bad.asset: AnimationControllerAsset.transitions[0].when[0].op: this test does not "
                     "apply to the parameter \"Walk\""}));
}

TEST(BlendShapes, WeightsAreClampedAndIndexed) {
  Application app;
  SceneObject* o = SceneObject::Create("Victim");
  auto& mesh = o->AddComponent<BlendShapeMesh>();
  mesh.SetShapes({"TrousersDown"});
  EXPECT_EQ(mesh.BlendShapeCount(), 1);
  mesh.SetBlendShapeWeight(0, 140);
  EXPECT_FLOAT_EQ(mesh.GetBlendShapeWeight(0), 100);
  mesh.SetBlendShapeWeight(0, -3);
  EXPECT_FLOAT_EQ(mesh.GetBlendShapeWeight(0), 0);
  LogCapture log;
  mesh.SetBlendShapeWeight(1, 50);
  EXPECT_EQ(log.CountOfType(LogType::Warning), 1);
  EXPECT_EQ(mesh.GetBlendShapeIndex("TrousersDown"), 0);
}

}  // namespace
}  // namespace engine
