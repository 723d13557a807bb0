// Every bone's local placement, to the bit, over sequences that change state mid-play (with and
// without a cross-fade), wrap a looping state, hold a non-looping one, restart, change speed, take
// another controller, lose a bone and pose more bones than fit beside the controller. The expected
// values come from a plain model of the pose rules: a curve's value at the state's time (wrapped by
// its period when it loops, held at the end when not), faded in linearly from the offsets the bone
// had when the state began, added to the rest position and scale and turning the rest rotation by
// Euler of the offset. Then a crowd of one asset, advanced in turn: victims alike in all but one
// thing (their rest, the blend of their fade, where their fade began, their time) each placed as
// the rules say for it alone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/anim/animation_controller.h"
#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/core/transform.h"
#include "engine/engine.h"
#include "tests/engine/content/content_test_util.h"

namespace engine {
namespace {

// Like a chasing crowd: a lone swinging bone, then a run where four limbs swing on one beat, the
// body leans by a constant and bobs, a hop of keys that holds, a pose held by constants alone.
const char* kCrowd = R"({
  "type": "AnimationControllerAsset",
  "parameters": [{"name": "Mode", "type": "int"}, {"name": "Go", "type": "trigger"}],
  "states": [
    {"name": "Sway", "period": 2, "poses": [{"bone": "Body", "rotation": {"amplitude": [0, 0, 3]}}]},
    {"name": "Run", "period": 0.45, "poses": [
      {"bone": "Body", "rotation": {"center": [15, 0, 0]}, "position": {"amplitude": [0, 0.07, 0], "frequency": [0, 2, 0]}},
      {"bone": "Body/LeftLeg", "rotation": {"amplitude": [45, 0, 0]}},
      {"bone": "Body/RightLeg", "rotation": {"amplitude": [-45, 0, 0]}},
      {"bone": "Body/LeftArm", "rotation": {"amplitude": [-40, 0, 0], "phase": [0.25, 0, 0]}},
      {"bone": "Body/RightArm", "rotation": {"amplitude": [40, 0, 0]}, "scale": {"amplitude": [0, 0.1, 0]}}]},
    {"name": "Hop", "period": 0.6, "loop": false, "speed": 1.5, "poses": [{"bone": "Body",
      "position": {"keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.3, "v": [0, 0.8, 0.6]}, {"t": 0.6, "v": [0, 0, 1.2]}]},
      "rotation": {"keys": [{"t": 0.1, "v": [10, 0, 0]}, {"t": 0.3, "v": [60, 0, 0]}, {"t": 0.3, "v": [70, 0, 0]}]}}]},
    {"name": "Hold", "poses": [{"bone": "Body/LeftArm", "rotation": {"center": [-60, 0, 20]}, "scale": {"center": [0.5, 0, 0]}},
                               {"bone": "Body/RightArm", "rotation": {"center": [-60, 0, -20]}}]}
  ],
  "transitions": [
    {"from": "Sway", "to": "Run", "when": [{"param": "Mode", "op": "==", "value": 1}], "duration": 0.1},
    {"from": "Run", "to": "Hop", "when": [{"param": "Go", "op": "trigger"}], "duration": 0.05},
    {"from": "Hop", "to": "Hold", "when": [{"param": "Mode", "op": "==", "value": 2}], "exitTime": 1, "duration": 0.2},
    {"from": "Hold", "to": "Run", "when": [{"param": "Mode", "op": "==", "value": 1}], "duration": 0.3},
    {"from": "Run", "to": "Run", "when": [{"param": "Mode", "op": "==", "value": 3}], "duration": 0.15},
    {"from": "any", "to": "Sway", "when": [{"param": "Mode", "op": "==", "value": 0}], "duration": 0}
  ]
})";

// The pose rules, written out plainly.
Vec3 CurveAt(const AnimCurve& c, float t, float period) {
  if (!c.keys.empty()) {
    if (c.keys.size() == 1 || t <= c.keys.front().time) return c.keys.front().value;
    for (size_t i = 1; i < c.keys.size(); ++i)
      if (t <= c.keys[i].time) {
        const float span = c.keys[i].time - c.keys[i - 1].time;
        return LerpUnclamped(c.keys[i - 1].value, c.keys[i].value,
                             span > 0 ? (t - c.keys[i - 1].time) / span : 1.0f);
      }
    return c.keys.back().value;
  }
  const float cycles = period > 0 ? t / period : 0.0f;
  Vec3 out;
  for (int a = 0; a < 3; ++a)
    out[a] = c.center[a] + (c.amplitude[a] == 0 ? 0.0f : c.amplitude[a] * std::sin(2.0f * Pi * (c.frequency[a] * cycles + c.phase[a])));
  return out;
}

struct ModelBone {
  Transform* transform = nullptr;
  Vec3 restPosition{0.0f}, restScale{1.0f};
  Quat restRotation{1, 0, 0, 0};
  Vec3 offset[3]{Vec3(0.0f), Vec3(0.0f), Vec3(0.0f)};  // position, rotation, scale
  Vec3 from[3]{Vec3(0.0f), Vec3(0.0f), Vec3(0.0f)};
};

class PoseModel {
 public:
  // Made before the controller first poses anything: every bone a state names is at rest.
  PoseModel(const AnimationControllerAsset& asset, Transform& root) : asset_(asset) {
    for (const AnimState& s : asset.states)
      for (const AnimPose& p : s.poses)
        if (Transform* t = root.Find(p.bone)) {
          ModelBone& b = rest_[p.bone];
          b.transform = t;
          b.restPosition = t->LocalPosition();
          b.restRotation = t->LocalRotation();
          b.restScale = t->LocalScale();
        }
  }

  // The state the controller is in now began with a cross-fade of `fade` seconds.
  void Began(const std::string& state, float fade) {
    for (auto& [path, b] : bones_)
      for (int k = 0; k < 3; ++k) b.from[k] = b.offset[k];
    state_ = asset_.FindState(state);
    for (const AnimPose& p : state_->poses) Bone(p.bone);
    fade_ = fade;
    fadeTime_ = 0;
  }
  void Reset() {
    for (auto& [path, b] : bones_)
      for (int k = 0; k < 3; ++k) b.offset[k] = b.from[k] = Vec3(0.0f);
    Began(asset_.DefaultState()->name, 0);
  }
  void Lose(const std::string& path) {
    bones_.erase(path);
    lost_[path] = true;
  }
  // After an advance of `dt` at playback speed `speed`, the controller's state time being `time`.
  void Pose(float dt, float speed, float time) {
    fadeTime_ += dt * speed;
    const float period = state_->period > 0 ? state_->period : 1.0f;
    const float t = state_->loop ? std::fmod(time, period) : std::min(time, period);
    const float blend = fade_ > 0 ? Clamp01(fadeTime_ / fade_) : 1.0f;
    for (auto& [path, b] : bones_) {
      const AnimCurve* curve[3] = {nullptr, nullptr, nullptr};
      for (const AnimPose& p : state_->poses)
        if (p.bone == path) {
          if (p.position) curve[0] = &*p.position;
          if (p.rotation) curve[1] = &*p.rotation;
          if (p.scale) curve[2] = &*p.scale;
        }
      for (int k = 0; k < 3; ++k)
        b.offset[k] = LerpUnclamped(b.from[k], curve[k] ? CurveAt(*curve[k], t, period) : Vec3(0.0f), blend);
    }
  }
  void ExpectPlaced(const std::string& when) const {
    for (const auto& [path, b] : bones_) {
      SCOPED_TRACE(when + ", bone " + path);
      const Vec3 p = b.restPosition + b.offset[0];
      const Quat q = b.restRotation * Euler(b.offset[1]);
      const Vec3 s = b.restScale + b.offset[2];
      const Transform& t = *b.transform;
      for (int i = 0; i < 3; ++i) EXPECT_EQ(t.LocalPosition()[i], p[i]) << "position " << i;
      for (int i = 0; i < 4; ++i) EXPECT_EQ(t.LocalRotation()[i], q[i]) << "rotation " << i;
      for (int i = 0; i < 3; ++i) EXPECT_EQ(t.LocalScale()[i], s[i]) << "scale " << i;
    }
  }

 private:
  void Bone(const std::string& path) {
    if (bones_.count(path) || lost_.count(path)) return;
    ASSERT_TRUE(rest_.count(path)) << path;
    bones_[path] = rest_[path];
  }
  const AnimationControllerAsset& asset_;
  std::map<std::string, ModelBone> rest_;
  std::map<std::string, bool> lost_;
  const AnimState* state_ = nullptr;
  float fade_ = 0, fadeTime_ = 0;
  std::map<std::string, ModelBone> bones_;
};

struct Step {
  float dt;
  std::function<void(AnimationController&, PoseModel&)> before;  // may be empty
  const char* state;  // the state after this advance
  float fade = -1;    // >= 0: the state began in this advance with this cross-fade
};

struct Sequence {
  const char* name;
  std::vector<Step> steps;
  float speed = 1;
};

// gtest prints a failing case by its name.
void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

std::vector<Sequence> Sequences() {
  auto set = [](int m) { return [m](AnimationController& a, PoseModel&) { a.SetInteger("Mode", m); }; };
  auto go = [](AnimationController& a, PoseModel&) { a.SetTrigger("Go"); };
  std::vector<Sequence> out;
  // One bone swinging past its period's end several times, with uneven steps.
  out.push_back({"one bone wraps its loop", {}});
  for (int i = 0; i < 40; ++i) out.back().steps.push_back({0.0173f * (1 + i % 5), {}, "Sway"});
  // Into the run with a fade (one bone to five: more than the controller holds beside it), the
  // run wrapping, a hop changed mid-fade, the hop holding past its end, a fade into constants.
  Sequence run{"cross-fades and holds", {{0.02f, {}, "Sway"}, {0.02f, set(1), "Run", 0.1f}}};
  for (int i = 0; i < 30; ++i) run.steps.push_back({0.021f, {}, "Run"});
  run.steps.push_back({0.02f, go, "Hop", 0.05f});
  for (int i = 0; i < 40; ++i) run.steps.push_back({0.02f, {}, "Hop"});
  run.steps.push_back({0.02f, set(2), "Hold", 0.2f});
  for (int i = 0; i < 5; ++i) run.steps.push_back({0.02f, {}, "Hold"});
  run.steps.push_back({0.02f, set(1), "Run", 0.3f});  // back into the run before the fade ended
  for (int i = 0; i < 20; ++i) run.steps.push_back({0.03f, {}, "Run"});
  out.push_back(run);
  // The run restarting itself mid-fade, and a jump to rest with no fade at all.
  Sequence restart{"restarts and jumps back", {{0.02f, set(1), "Run", 0.1f}, {0.05f, {}, "Run"}}};
  restart.steps.push_back({0.02f, set(3), "Run", 0.15f});
  restart.steps.push_back({0.02f, {}, "Run", 0.15f});  // still true: begins again
  restart.steps.push_back({0.02f, set(4), "Run"});
  for (int i = 0; i < 10; ++i) restart.steps.push_back({0.02f, {}, "Run"});
  restart.steps.push_back({0.02f, set(0), "Sway", 0});
  for (int i = 0; i < 10; ++i) restart.steps.push_back({0.02f, {}, "Sway"});
  restart.steps.push_back({1.7f, set(1), "Run", 0.1f});  // a long frame: far into the loop
  restart.steps.push_back({0.0f, {}, "Run"});
  out.push_back(restart);
  // At double speed, then reset to the defaults mid-run (time back to 0).
  Sequence reset{"speed and reset", {{0.02f, set(1), "Run", 0.1f}}, 2.0f};
  for (int i = 0; i < 12; ++i) reset.steps.push_back({0.02f, {}, "Run"});
  reset.steps.push_back({0.02f, [](AnimationController& a, PoseModel&) { a.ResetToDefaults(); }, "Sway"});
  for (int i = 0; i < 12; ++i) reset.steps.push_back({0.02f, {}, "Sway"});
  out.push_back(reset);
  // A limb destroyed mid-run, the rest posed on; then the run begun again without it.
  Sequence lost{"a bone destroyed", {{0.02f, set(1), "Run", 0.1f}, {0.02f, {}, "Run"}}};
  lost.steps.push_back({0.02f, [](AnimationController& a, PoseModel& m) {
                          DestroyImmediate(&a.transform().Find("Body/LeftLeg")->gameObject());
                          m.Lose("Body/LeftLeg");
                        }, "Run"});
  for (int i = 0; i < 8; ++i) lost.steps.push_back({0.02f, {}, "Run"});
  lost.steps.push_back({0.02f, set(3), "Run", 0.15f});
  lost.steps.push_back({0.02f, set(4), "Run"});
  for (int i = 0; i < 8; ++i) lost.steps.push_back({0.02f, {}, "Run"});
  out.push_back(lost);
  return out;
}

// A body with four limbs; `turn` (degrees about the vertical) sets the limbs' rest rotations.
SceneObject* MakeVictim(float turn = 7.0f) {
  SceneObject* victim = SceneObject::Create("Victim");
  SceneObject* body = SceneObject::Create("Body", &victim->transform());
  body->transform().SetLocalPosition(Vec3(0, 1.1f, 0));
  for (const char* limb : {"LeftLeg", "RightLeg", "LeftArm", "RightArm"}) {
    SceneObject* l = SceneObject::Create(limb, &body->transform());
    l->transform().SetLocalPosition(Vec3(limb[0] == 'L' ? -0.2f : 0.2f, limb[4] == 'L' ? -0.5f : 0.3f, 0.01f));
    l->transform().SetLocalRotation(Euler(3, limb[0] == 'L' ? turn : -turn, 1));
    l->transform().SetLocalScale(Vec3(1, 1.25f, 1));
  }
  return victim;
}

std::shared_ptr<AnimationControllerAsset> LoadAsset(test::TempContent& content, std::unique_ptr<ContentDatabase>& db,
                                                    const char* text) {
  RegisterEngineContentTypes();
  content.Write("anim/Crowd.asset", text);
  db = std::make_unique<ContentDatabase>(content.Dir());
  std::vector<ContentError> errors;
  auto asset = std::dynamic_pointer_cast<AnimationControllerAsset>(db->LoadAssetInto("anim/Crowd.asset", errors));
  EXPECT_TRUE(errors.empty()) << errors[0].ToString();
  return asset;
}

class PoseSequence : public ::testing::TestWithParam<Sequence> {
 protected:
  void SetUp() override {
    asset = LoadAsset(content, db, kCrowd);
    ASSERT_TRUE(asset);
    victim = MakeVictim();
  }
  // Runs the steps by hand (no frames), checking every bone after each.
  void Play(AnimationController& anim, PoseModel& model, const std::vector<Step>& steps, float speed) {
    for (size_t i = 0; i < steps.size(); ++i) {
      const Step& s = steps[i];
      // A change of state with no fade given: the controller was reset to its defaults.
      const bool reset = anim.CurrentState() != s.state && s.fade < 0;
      if (s.before) s.before(anim, model);
      anim.Advance(s.dt);
      ASSERT_EQ(anim.CurrentState(), s.state) << "step " << i;
      if (reset) model.Reset();
      if (s.fade >= 0) model.Began(s.state, s.fade);
      model.Pose(s.dt, speed, anim.StateTime());
      model.ExpectPlaced("step " + std::to_string(i));
      if (HasFailure()) return;
    }
  }
  Application app;
  test::TempContent content;
  std::unique_ptr<ContentDatabase> db;
  std::shared_ptr<AnimationControllerAsset> asset;
  SceneObject* victim = nullptr;
};

TEST_P(PoseSequence, EveryBoneIsPlacedAsThePoseRulesSay) {
  auto& anim = victim->AddComponent<AnimationController>();
  anim.controller = asset;
  anim.SetSpeed(GetParam().speed);
  anim.ResetToDefaults();
  PoseModel model(*asset, victim->transform());
  model.Reset();
  model.Pose(0, 1, 0);
  model.ExpectPlaced("at the start");
  Play(anim, model, GetParam().steps, GetParam().speed);
}

INSTANTIATE_TEST_SUITE_P(Sequences, PoseSequence, ::testing::ValuesIn(Sequences()),
                         [](const ::testing::TestParamInfo<Sequence>& info) {
                           std::string name;
                           for (char c : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

// Two victims of one asset, advanced in turn frame after frame. Each pair is alike in all but one
// thing, so that a pose worked out for one and taken for the other shows as a wrong bit.
const char* kSideBySide = R"({
  "type": "AnimationControllerAsset",
  "parameters": [{"name": "Mode", "type": "int"}],
  "states": [
    {"name": "Rest"},
    {"name": "Lean", "poses": [{"bone": "Body", "rotation": {"center": [20, 0, 0]}}]},
    {"name": "Swing", "period": 0.4, "poses": [
      {"bone": "Body", "rotation": {"amplitude": [30, 0, 0]}, "position": {"amplitude": [0, 0.1, 0]}},
      {"bone": "Body/LeftLeg", "rotation": {"amplitude": [45, 0, 0]}}]}
  ],
  "transitions": [
    {"from": "Rest", "to": "Lean", "when": [{"param": "Mode", "op": "==", "value": 3}], "duration": 0},
    {"from": "any", "to": "Swing", "when": [{"param": "Mode", "op": "==", "value": 1}], "duration": 0.1},
    {"from": "any", "to": "Swing", "when": [{"param": "Mode", "op": "==", "value": 2}], "duration": 0.3}
  ]
})";

struct CrowdMember {
  float turn = 7.0f;                      // the limbs' rest turn
  std::vector<std::pair<int, int>> modes;  // (frame, Mode) set before that frame's advance
};
struct Crowd {
  const char* name;
  std::vector<CrowdMember> members;
};
void PrintTo(const Crowd& c, std::ostream* os) { *os << c.name; }

class CrowdPoses : public ::testing::TestWithParam<Crowd> {
 protected:
  Application app;
  test::TempContent content;
  std::unique_ptr<ContentDatabase> db;
};

TEST_P(CrowdPoses, EachIsPlacedAsIfAlone) {
  auto asset = LoadAsset(content, db, kSideBySide);
  ASSERT_TRUE(asset);
  struct Member {
    AnimationController* anim;
    std::unique_ptr<PoseModel> model;
    const CrowdMember* plan;
  };
  std::vector<Member> crowd;
  for (const CrowdMember& m : GetParam().members) {
    SceneObject* v = MakeVictim(m.turn);
    auto& anim = v->AddComponent<AnimationController>();
    anim.controller = asset;
    anim.ResetToDefaults();
    auto model = std::make_unique<PoseModel>(*asset, v->transform());
    model->Reset();
    crowd.push_back({&anim, std::move(model), &m});
  }
  const float fadeFor[] = {0, 0.1f, 0.3f, 0};  // by the Mode that began the state
  const float dt = 0.02f;
  for (int frame = 0; frame < 30; ++frame)
    for (size_t i = 0; i < crowd.size(); ++i) {
      Member& m = crowd[i];
      int mode = -1;
      for (auto [at, value] : m.plan->modes)
        if (at == frame) mode = value;
      if (mode >= 0) m.anim->SetInteger("Mode", mode);
      const std::string before = m.anim->CurrentState();
      m.anim->Advance(dt);
      if (m.anim->CurrentState() != before) m.model->Began(m.anim->CurrentState(), fadeFor[m.anim->GetInteger("Mode")]);
      m.model->Pose(dt, 1, m.anim->StateTime());
      m.model->ExpectPlaced("frame " + std::to_string(frame) + ", victim " + std::to_string(i));
      if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(
    SideBySide, CrowdPoses,
    ::testing::Values(Crowd{"apart_in_rest", {{7.0f, {{0, 1}}}, {-11.0f, {{0, 1}}}}},
                      Crowd{"apart_in_blend", {{7.0f, {{0, 1}}}, {7.0f, {{0, 2}}}}},
                      Crowd{"apart_where_the_fade_began", {{7.0f, {{2, 1}}}, {7.0f, {{0, 3}, {2, 1}}}}},
                      Crowd{"apart_in_time", {{7.0f, {{0, 1}}}, {7.0f, {{3, 1}}}, {7.0f, {{0, 1}}}}}),
    [](const ::testing::TestParamInfo<Crowd>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
