/*
 * Runs animation controllers written as small JSON assets and checks the state they reach, the
 * pose they give the bones and the warnings they log. The fixture loads one controller through the
 * content database and attaches it to a fresh hierarchy of Runner, Body and LeftLeg. Tests then
 * set parameters and run frames, because a parameter change moves the state machine only when a
 * frame advances it. Most go through the application's frames, while one calls Advance directly to
 * choose its own time step. Faulty assets are checked by the exact text of the errors they
 * collect, and the last test covers blend shape weights without the fixture.
 */
#include "engine/anim/animation_controller.h"

#include <gtest/gtest.h>

#include <functional>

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

// Bone paths start at the object that holds the controller, and "." is that object itself.
// ChaseState defaults to 2, so Eight can't lead to Chase until a test sets it to 0. Even then
// exitTime 1 holds the state for one full period, which is 2 s.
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

// Members are destroyed in reverse order, so the database goes before the folder it reads, and the
// application goes last. The scene pointers are plain references that the fixture doesn't delete.
class AnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the load, which finds the asset's class by the type name in the JSON.
    RegisterEngineContentTypes();
    content.Write("anim/Runner.asset", kRunner);
    db = std::make_unique<ContentDatabase>(content.Dir());
    std::vector<ContentError> errors;
    asset = std::dynamic_pointer_cast<AnimationControllerAsset>(db->LoadAssetInto("anim/Runner.asset", errors));
    ASSERT_TRUE(asset);
    ASSERT_TRUE(errors.empty()) << errors[0].ToString();
    runner = SceneObject::Create("Runner");
    body = SceneObject::Create("Body", &runner->transform());
    // Object names and nesting must match the bone path "Body/LeftLeg" in the controller.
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
  // The leg follows 30 sin(2 pi t / 0.5). Counting the transition frame, 8 frames of 1/60 s give t
  // = 0.133, close to the peak of 30 degrees and far above the limit of 5.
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
  // Runner rests at the origin, so its position is the curve alone. After 11 frames t is about
  // 0.183: the x angle is 33 degrees, giving about 81.7, and the y angle is twice that, giving
  // about 73.1.
  EXPECT_NEAR(runner->transform().LocalPosition().x, 150 * std::sin(2 * Pi * t / 2), 1e-2);
  EXPECT_NEAR(runner->transform().LocalPosition().y, 80 * std::sin(2 * Pi * 2 * t / 2), 1e-2);

  // An int condition waits for the exit time of its state.
  anim->SetInteger("ChaseState", 0);
  // The condition is already true here, but the state must stay until its period is over.
  app.RunFrames(1);
  EXPECT_EQ(anim->CurrentState(), "Eight");
  // The limit of 200 frames is about 3.3 s, enough for the 2 s that Eight has to last.
  app.RunUntil([&] { return anim->CurrentState() == "Chase"; }, 200);
  EXPECT_GE(Time::TimeSinceStart(), 2.0f);

  // The any-state fall wins; a non-looping state holds its last key.
  anim->SetBool("Fall", true);
  // One second is twice the length of Fall. The parameter stays true all that time, so reaching
  // the last key also shows that the transition from "any" doesn't enter Fall again on each frame,
  // which would restart its time.
  app.RunFrames(60);
  EXPECT_EQ(anim->CurrentState(), "Fall");
  EXPECT_NEAR(body->transform().LocalEulerAngles().x, 90, 0.5);
}

TEST_F(AnimTest, SpeedScalesTimeAndResetRestoresDefaults) {
  anim->SetBool("Walk", true);
  anim->SetSpeed(2);
  app.RunFrames(30);  // the transition frame counts: 30 frames of 1/60 s at double speed
  // 30 frames of 1/60 s at speed 2 make 1.0 s. Walk's period is 0.5 s, so StateTime counts on
  // across loops instead of wrapping to 0.
  EXPECT_NEAR(anim->StateTime(), 1.0f, 1e-3);
  EXPECT_EQ(anim->GetInteger("ChaseState"), 2);
  anim->SetInteger("ChaseState", 5);
  anim->ResetToDefaults();
  // No frame runs between the reset and these checks, so state, parameters and pose must all be
  // restored within the call.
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
  // Had the mistyped call turned Walk on, these frames would have led out of Idle.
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
  // Both faults come from a single load, so checking goes on after the first one. The operator ">"
  // needs a number and Walk is a bool.
  EXPECT_EQ(got, (std::vector<std::string>{
                     "content/anim/Bad.asset: AnimationControllerAsset.transitions[0].to: no state \"Run\"",
                     "content/anim/Bad.asset: AnimationControllerAsset.transitions[0].when[0].op: this test does not "
                     "apply to the parameter \"Walk\""}));

  // Two names with one id (their hashes collide) could not be told apart by id.
  content.Write("anim/Clash.asset", R"({"type": "AnimationControllerAsset",
    "parameters": [{"name": "P329599", "type": "bool"}, {"name": "P532382", "type": "bool"}],
    "states": [{"name": "Idle"}]})");
  // The vector still holds the errors of the asset before, which would spoil the count below.
  errors.clear();
  db->LoadAssetInto("anim/Clash.asset", errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].ToString(), "content/anim/Clash.asset: AnimationControllerAsset.parameters[1]: \"P532382\" has the "
                                  "same id as \"P329599\"; rename one");
}

// Parameters by id reach the same values as by name, with the same warnings when missing or of
// another type.
TEST_F(AnimTest, ParametersByIdAreTheSameAsByName) {
  // The ids are computed from the names at compile time, so no string is looked up when they are
  // used.
  constexpr AnimParamId walk("Walk"), chase("ChaseState"), blend("Blend"), hand("Hand");
  EXPECT_TRUE(anim->HasParameter(walk));
  EXPECT_FALSE(anim->HasParameter(AnimParamId("Jump")));
  EXPECT_EQ(anim->GetInteger(chase), 2);
  EXPECT_FLOAT_EQ(anim->GetFloat(blend), 0.5f);
  anim->SetBool(walk, true);
  EXPECT_TRUE(anim->GetBool("Walk"));
  app.RunFrames(1);
  EXPECT_EQ(anim->CurrentState(), "Walk");
  anim->SetInteger("ChaseState", 7);
  EXPECT_EQ(anim->GetInteger(chase), 7);
  anim->SetTrigger(hand);
  // Setting and resetting happen between two frames. The transition from "any" to Eight must see
  // the value at the frame, not that the trigger was once set.
  anim->ResetTrigger(hand);
  app.RunFrames(1);
  EXPECT_EQ(anim->CurrentState(), "Walk") << "a reset trigger moves nothing";

  LogCapture log;
  anim->SetFloat(walk, 1);
  EXPECT_TRUE(log.Contains(LogType::Warning,
                           "AnimationController on 'Runner': parameter \"Walk\" is a bool, not a float (SetFloat)."));
  // The name can't be recovered from an id, so this warning prints the id as eight hex digits
  // where the version by name quotes the name.
  anim->SetBool(AnimParamId("Jump"), true);
  EXPECT_TRUE(log.Contains(LogType::Warning, fmt::format("AnimationController on 'Runner': no parameter with id {:08x} "
                                                         "(SetBool).",
                                                         AnimParamId("Jump").Value())));
  // Neither refused call changed the value that was set earlier.
  EXPECT_TRUE(anim->GetBool(walk));
}

// Resolving names once keeps what lookups by name did: two poses of one bone in a state combine
// curve by curve (the later wins), a transition on a parameter the controller lacks never fires, a
// trigger is consumed only by the transition that fires, and a missing bone is skipped.
TEST_F(AnimTest, ResolvedGraphKeepsWhatTheNamesMeant) {
  content.Write("anim/Odd.asset", R"({"type": "AnimationControllerAsset",
    "parameters": [{"name": "Go", "type": "trigger"}, {"name": "Other", "type": "trigger"}],
    "states": [
      {"name": "Rest"},
      {"name": "Both", "poses": [
        {"bone": "Body", "position": {"center": [1, 0, 0]}, "rotation": {"center": [0, 40, 0]}},
        {"bone": "Nowhere", "position": {"center": [5, 5, 5]}},
        {"bone": "Body", "position": {"center": [2, 0, 0]}}]},
      {"name": "Never"}],
    "transitions": [
      {"from": "Rest", "to": "Never", "when": [{"param": "Missing", "op": "true"}], "duration": 0},
      {"from": "Rest", "to": "Both", "when": [{"param": "Go", "op": "trigger"}], "duration": 0},
      {"from": "Both", "to": "Never", "when": [{"param": "Other", "op": "trigger"}, {"param": "Go", "op": "trigger"}],
       "duration": 0}]})");
  std::vector<ContentError> errors;
  auto odd = std::dynamic_pointer_cast<AnimationControllerAsset>(db->LoadAssetInto("anim/Odd.asset", errors));
  ASSERT_TRUE(odd);
  // Has to exist before the frames run, since the warning about the missing bone is logged while
  // the controller works.
  LogCapture log;
  // Replaces the controller of a component that already has one, so the states, parameters and
  // bones must be taken from the new asset.
  anim->controller = odd;
  app.RunFrames(2);
  EXPECT_EQ(anim->CurrentState(), "Rest");
  // Rest to Both needs Go alone and uses it up. Both to Never needs Other and Go together, so it
  // can't fire on the next frames although Other is still set.
  anim->SetTrigger("Go");
  anim->SetTrigger("Other");
  app.RunFrames(1);
  EXPECT_EQ(anim->CurrentState(), "Both");
  // The third pose overrides the position of the first, so x is 2 and not 1. It has no rotation
  // curve, so the 40 degrees of the first remain.
  EXPECT_NEAR(body->transform().LocalPosition().x, 2, 1e-5);
  EXPECT_NEAR(body->transform().LocalEulerAngles().y, 40, 1e-3);
  EXPECT_TRUE(log.Contains(LogType::Warning, "AnimationController on 'Runner': no bone at path \"Nowhere\"."));
  app.RunFrames(3);
  EXPECT_EQ(anim->CurrentState(), "Both") << "Go was consumed on the way in; Other alone does not lead on";
  // Other isn't set again. Reaching Never shows that it was kept while its transition could not
  // fire.
  anim->SetTrigger("Go");
  app.RunFrames(1);
  EXPECT_EQ(anim->CurrentState(), "Never");
}

// A bone's rotation is its rest rotation times Euler of the pose's offset, however many axes turn.
TEST_F(AnimTest, PoseRotationIsRestTimesEulerOfTheOffset) {
  // The cases turn no axis, each axis alone, two axes and all three, so a shortcut for fewer axes
  // has to give the same result as the full product. 200 goes past a half turn.
  const struct {
    const char* name;
    Vec3 degrees;
  } cases[] = {{"none", Vec3(0, 0, 0)},      {"x only", Vec3(30, 0, 0)},   {"y only", Vec3(0, -75, 0)},
               {"z only", Vec3(0, 0, 12)},   {"x and z", Vec3(-60, 0, 20)}, {"all three", Vec3(10, 200, -35)}};
  // A rest rotation about several axes makes the order count: Euler times rest, or Euler alone,
  // would give another quaternion in the cases that turn.
  const Quat rest = Euler(5, 40, -10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Doubled braces are fmt's way to print one brace. Single pairs mark the places for the three
    // angles.
    content.Write("anim/Pose.asset", fmt::format(R"({{"type": "AnimationControllerAsset",
      "states": [{{"name": "Hold", "poses": [{{"bone": "Body", "rotation": {{"center": [{}, {}, {}]}}}}]}}]}})",
                                                 c.degrees.x, c.degrees.y, c.degrees.z));
    std::vector<ContentError> errors;
    // The path is the same on every pass, so a new database is used that has nothing loaded from
    // the pass before. It is gone after this statement, and the shared pointer keeps the asset
    // alive.
    auto pose = std::dynamic_pointer_cast<AnimationControllerAsset>(
        ContentDatabase(content.Dir()).LoadAssetInto("anim/Pose.asset", errors));
    ASSERT_TRUE(pose);
    auto* o = SceneObject::Create("Posed");
    SceneObject* b = SceneObject::Create("Body", &o->transform());
    // Set before the controller is added, so that this is the rotation it finds as the bone's
    // rest.
    b->transform().SetLocalRotation(rest);
    auto& a = o->AddComponent<AnimationController>();
    a.controller = pose;
    app.RunFrames(2);
    const Quat want = rest * Euler(c.degrees);
    const Quat got = b->transform().LocalRotation();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], want[i]) << i;  // the same quaternion, to the bit
    DestroyImmediate(o);
  }
}

// Frames in which nothing changes skip no transition that a change makes possible: a parameter
// set after quiet frames, a reset or another controller whose defaults already lead on, a state
// that waits for its exit time with nothing else changing.
TEST_F(AnimTest, TransitionsFollowEveryChangeAfterQuietFrames) {
  // Go is true by default, so Start leads on at the first step unless a test clears it. Timed has
  // no condition and leaves by time alone.
  const char* steps = R"({"type": "AnimationControllerAsset",
    "parameters": [{"name": "Go", "type": "bool", "default": true}, {"name": "Hop", "type": "trigger"}],
    "states": [{"name": "Start"}, {"name": "Going", "period": 0.5}, {"name": "Timed", "period": 0.2}, {"name": "End"}],
    "transitions": [
      {"from": "Start", "to": "Going", "when": [{"param": "Go", "op": "true"}], "duration": 0},
      {"from": "Going", "to": "Timed", "when": [{"param": "Hop", "op": "trigger"}], "duration": 0},
      {"from": "Timed", "to": "End", "exitTime": 1, "duration": 0}]})";
  content.Write("anim/Steps.asset", steps);
  // The same text under a second path gives a separate asset, so a switch between the two is a
  // real change of controller with equal names.
  content.Write("anim/Steps2.asset", steps);
  std::vector<ContentError> errors;
  auto load = [&](const char* path) {
    return std::dynamic_pointer_cast<AnimationControllerAsset>(db->LoadAssetInto(path, errors));
  };
  auto first = load("anim/Steps.asset"), second = load("anim/Steps2.asset");
  ASSERT_TRUE(first && second && first != second);
  const struct {
    const char* name;
    std::function<void(AnimationController&)> change;
    const char* then;
  } cases[] = {
      {"a parameter set", [](AnimationController& a) { a.SetBool("Go", true); }, "Going"},
      {"a parameter set and set back",
       [](AnimationController& a) {
         // Both calls fall between two steps. Only the value left at the step counts, so the
         // controller stays in Start.
         a.SetBool("Go", true);
         a.SetBool("Go", false);
       },
       "Start"},
      {"reset to defaults that lead on", [](AnimationController& a) { a.ResetToDefaults(); }, "Going"},
      {"another controller that leads on", [&](AnimationController& a) { a.controller = second; }, "Going"},
  };
  // Steps the controller by exactly 0.01 s without running application frames, so state times can
  // be counted in steps.
  auto quiet = [](AnimationController& a, int frames) {
    for (int i = 0; i < frames; ++i) a.Advance(0.01f);
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto& a = SceneObject::Create("Stepper")->AddComponent<AnimationController>();
    a.controller = first;
    // Must come before the first step, or the default of Go would lead out of Start at once. The
    // reset and the switch to the second asset bring that default back, which is why both cases
    // end in Going.
    a.SetBool("Go", false);
    quiet(a, 20);
    ASSERT_EQ(a.CurrentState(), "Start");
    c.change(a);
    // One step has to be enough: the change must be noticed on the very next one, even after 20 in
    // which nothing happened.
    quiet(a, 1);
    EXPECT_EQ(a.CurrentState(), c.then);
  }
  // Time alone leads on from a state that waits for its exit time.
  auto& a = SceneObject::Create("Timer")->AddComponent<AnimationController>();
  a.controller = first;
  // Go keeps its default of true here, so these steps lead to Going, the only state that Hop leads
  // on from.
  quiet(a, 3);
  a.SetTrigger("Hop");
  quiet(a, 1);
  ASSERT_EQ(a.CurrentState(), "Timed");
  // The step that entered Timed counts as 0.01 s, so 19 more bring it to about 0.20 s, its whole
  // period. The change to End must then come within two further steps.
  quiet(a, 19);
  EXPECT_EQ(a.CurrentState(), "Timed");
  quiet(a, 2);
  EXPECT_EQ(a.CurrentState(), "End");
}

TEST(BlendShapes, WeightsAreClampedAndIndexed) {
  Application app;
  SceneObject* o = SceneObject::Create("Victim");
  auto& mesh = o->AddComponent<BlendShapeMesh>();
  mesh.SetShapes({"TrousersDown"});
  EXPECT_EQ(mesh.BlendShapeCount(), 1);
  // Weights are kept between 0 and 100, so 140 becomes 100 and -3 becomes 0, without an error.
  mesh.SetBlendShapeWeight(0, 140);
  EXPECT_FLOAT_EQ(mesh.GetBlendShapeWeight(0), 100);
  mesh.SetBlendShapeWeight(0, -3);
  EXPECT_FLOAT_EQ(mesh.GetBlendShapeWeight(0), 0);
  LogCapture log;
  // With one shape the only valid index is 0. An index past the end must give a single warning and
  // nothing worse.
  mesh.SetBlendShapeWeight(1, 50);
  EXPECT_EQ(log.CountOfType(LogType::Warning), 1);
  EXPECT_EQ(mesh.GetBlendShapeIndex("TrousersDown"), 0);
}

}  // namespace
}  // namespace engine
