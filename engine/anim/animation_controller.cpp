#include "engine/anim/animation_controller.h"

#include <cmath>

#include "engine/anim/blend_shapes.h"
#include "engine/content/content_types.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace engine {

// ---- asset ------------------------------------------------------------------------------------

Vec3 AnimCurve::Evaluate(float t, float period) const {
  if (!keys.empty()) {
    if (keys.size() == 1 || t <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i)
      if (t <= keys[i].time) {
        float span = keys[i].time - keys[i - 1].time;
        float u = span > 0 ? (t - keys[i - 1].time) / span : 1.0f;
        return LerpUnclamped(keys[i - 1].value, keys[i].value, u);
      }
    return keys.back().value;
  }
  float cycles = period > 0 ? t / period : 0.0f;
  Vec3 out;
  for (int a = 0; a < 3; ++a) out[a] = center[a] + amplitude[a] * std::sin(2.0f * Pi * (frequency[a] * cycles + phase[a]));
  return out;
}

const AnimParameter* AnimationControllerAsset::FindParameter(const std::string& name) const {
  for (auto& p : parameters)
    if (p.name == name) return &p;
  return nullptr;
}
const AnimState* AnimationControllerAsset::FindState(const std::string& name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}
const AnimState* AnimationControllerAsset::DefaultState() const {
  if (!defaultState.empty()) return FindState(defaultState);
  return states.empty() ? nullptr : &states.front();
}

void AnimationControllerAsset::CheckFields(ReadContext& ctx) {
  auto top = ctx.FieldScope("AnimationControllerAsset");
  if (states.empty()) ctx.Error("a controller needs at least one state");
  if (!defaultState.empty() && !FindState(defaultState)) {
    auto s = ctx.FieldScope("defaultState");
    ctx.Error("no state \"" + defaultState + "\"");
  }
  for (size_t i = 0; i < states.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (states[i].name == states[j].name) {
        auto s = ctx.FieldScope("states");
        auto k = ctx.IndexScope(i);
        ctx.Error("a second state named \"" + states[i].name + "\"");
      }
  for (size_t i = 0; i < parameters.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (parameters[i].name == parameters[j].name) {
        auto s = ctx.FieldScope("parameters");
        auto k = ctx.IndexScope(i);
        ctx.Error("a second parameter named \"" + parameters[i].name + "\"");
      }
  auto list = ctx.FieldScope("transitions");
  for (size_t i = 0; i < transitions.size(); ++i) {
    auto k = ctx.IndexScope(i);
    const AnimTransition& t = transitions[i];
    if (t.from != "any" && !FindState(t.from)) {
      auto s = ctx.FieldScope("from");
      ctx.Error("no state \"" + t.from + "\"");
    }
    if (!FindState(t.to)) {
      auto s = ctx.FieldScope("to");
      ctx.Error("no state \"" + t.to + "\"");
    }
    for (size_t c = 0; c < t.when.size(); ++c) {
      auto w = ctx.FieldScope("when");
      auto ci = ctx.IndexScope(c);
      const AnimCondition& cond = t.when[c];
      const AnimParameter* p = FindParameter(cond.param);
      if (!p) {
        auto s = ctx.FieldScope("param");
        ctx.Error("no parameter \"" + cond.param + "\"");
        continue;
      }
      bool isFlag = cond.op == AnimOp::True || cond.op == AnimOp::False;
      bool ok = p->type == AnimParamType::Trigger ? cond.op == AnimOp::Trigger || cond.op == AnimOp::True
                : p->type == AnimParamType::Bool  ? isFlag
                                                  : !isFlag && cond.op != AnimOp::Trigger;
      if (!ok) {
        auto s = ctx.FieldScope("op");
        ctx.Error("this test does not apply to the parameter \"" + cond.param + "\"");
      }
    }
    if (t.when.empty() && !t.exitTime) ctx.Error("a transition needs conditions (\"when\") or an exit time");
  }
}

// ---- component ---------------------------------------------------------------------------------

namespace {
const char* TypeName(AnimParamType t) {
  switch (t) {
    case AnimParamType::Bool: return "bool";
    case AnimParamType::Int: return "int";
    case AnimParamType::Float: return "float";
    case AnimParamType::Trigger: return "trigger";
  }
  return "?";
}
}  // namespace

void AnimationController::OnCreate() { EnsureBound(); }

void AnimationController::OnTick() { Advance(Time::DeltaTime()); }

void AnimationController::EnsureBound() {
  if (bound_ && boundAsset_ == controller) return;
  bound_ = true;
  boundAsset_ = controller;
  // Put bones of a previous controller back to rest before taking the new one.
  for (auto& [path, b] : bones_)
    if (Transform* t = b.transform.Get()) {
      t->SetLocalPosition(b.restPosition);
      t->SetLocalRotation(b.restRotation);
      t->SetLocalScale(b.restScale);
    }
  bones_.clear();
  ResetToDefaults();
}

AnimationController::Bone* AnimationController::FindBone(const std::string& path) {
  auto it = bones_.find(path);
  if (it != bones_.end()) return it->second.transform ? &it->second : nullptr;
  Transform* t = path == "." || path.empty() ? &transform() : transform().Find(path);
  Bone b;
  if (t) {
    b.transform = t;
    b.restPosition = t->LocalPosition();
    b.restRotation = t->LocalRotation();
    b.restScale = t->LocalScale();
  } else {
    log::Warning("AnimationController on '{}': no bone at path \"{}\".", gameObject().Name(), path);
  }
  auto& stored = bones_[path] = b;
  return t ? &stored : nullptr;
}

void AnimationController::ResetToDefaults() {
  values_.clear();
  if (controller)
    for (auto& p : controller->parameters)
      values_[p.name] = p.type == AnimParamType::Trigger ? 0.0 : p.value.number;
  for (auto& [path, b] : bones_) {
    b.pos = b.rot = b.scl = Vec3(0.0f);
    b.fromPos = b.fromRot = b.fromScl = Vec3(0.0f);
  }
  state_.clear();
  stateTime_ = 0;
  fade_ = fadeTime_ = 0;
  if (const AnimState* s = controller ? controller->DefaultState() : nullptr) Enter(*s, 0);
  ApplyPoses();
}

const double* AnimationController::Param(const std::string& name, AnimParamType want, const char* op) const {
  // A controller assigned in code after creation is bound on first use, reads included.
  const_cast<AnimationController*>(this)->EnsureBound();
  const AnimParameter* p = controller ? controller->FindParameter(name) : nullptr;
  if (!p) {
    log::Warning("AnimationController on '{}': no parameter \"{}\" ({}).", gameObject().Name(), name, op);
    return nullptr;
  }
  if (p->type != want) {
    log::Warning("AnimationController on '{}': parameter \"{}\" is a {}, not a {} ({}).", gameObject().Name(), name,
                 TypeName(p->type), TypeName(want), op);
    return nullptr;
  }
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}
double* AnimationController::Param(const std::string& name, AnimParamType want, const char* op) {
  return const_cast<double*>(static_cast<const AnimationController*>(this)->Param(name, want, op));
}

void AnimationController::SetBool(const std::string& name, bool value) {
  if (double* v = Param(name, AnimParamType::Bool, "SetBool")) *v = value ? 1 : 0;
}
bool AnimationController::GetBool(const std::string& name) const {
  const double* v = Param(name, AnimParamType::Bool, "GetBool");
  return v && *v != 0;
}
void AnimationController::SetInteger(const std::string& name, int value) {
  if (double* v = Param(name, AnimParamType::Int, "SetInteger")) *v = value;
}
int AnimationController::GetInteger(const std::string& name) const {
  const double* v = Param(name, AnimParamType::Int, "GetInteger");
  return v ? static_cast<int>(*v) : 0;
}
void AnimationController::SetFloat(const std::string& name, float value) {
  if (double* v = Param(name, AnimParamType::Float, "SetFloat")) *v = value;
}
float AnimationController::GetFloat(const std::string& name) const {
  const double* v = Param(name, AnimParamType::Float, "GetFloat");
  return v ? static_cast<float>(*v) : 0.0f;
}
void AnimationController::SetTrigger(const std::string& name) {
  if (double* v = Param(name, AnimParamType::Trigger, "SetTrigger")) *v = 1;
}
void AnimationController::ResetTrigger(const std::string& name) {
  if (double* v = Param(name, AnimParamType::Trigger, "ResetTrigger")) *v = 0;
}
bool AnimationController::HasParameter(const std::string& name) const {
  return controller && controller->FindParameter(name);
}

bool AnimationController::ConditionHolds(const AnimCondition& c) const {
  auto it = values_.find(c.param);
  if (it == values_.end()) return false;
  double v = it->second;
  switch (c.op) {
    case AnimOp::True:
    case AnimOp::Trigger: return v != 0;
    case AnimOp::False: return v == 0;
    case AnimOp::Equals: return v == c.value;
    case AnimOp::NotEqual: return v != c.value;
    case AnimOp::Greater: return v > c.value;
    case AnimOp::Less: return v < c.value;
  }
  return false;
}

void AnimationController::Enter(const AnimState& state, float fade) {
  for (auto& [path, b] : bones_) {
    b.fromPos = b.pos;
    b.fromRot = b.rot;
    b.fromScl = b.scl;
  }
  for (auto& pose : state.poses) FindBone(pose.bone);  // captures rest poses of new bones
  state_ = state.name;
  stateTime_ = 0;
  fade_ = fade;
  fadeTime_ = 0;
}

void AnimationController::Advance(float dt) {
  EnsureBound();
  if (!controller) return;
  const AnimState* current = controller->FindState(state_);
  if (!current) return;
  float period = current->period > 0 ? current->period : 1.0f;
  float normalized = stateTime_ / period;
  // One transition at most per advance; transitions from any state are checked first.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto& t : controller->transitions) {
      bool fromAny = t.from == "any";
      if (pass == 0 ? !fromAny : (fromAny || t.from != state_)) continue;
      if (fromAny && t.to == state_) continue;
      if (t.exitTime && normalized < *t.exitTime) continue;
      bool all = true;
      for (auto& c : t.when) all = all && ConditionHolds(c);
      if (!all) continue;
      const AnimState* next = controller->FindState(t.to);
      if (!next) continue;
      for (auto& c : t.when) {
        const AnimParameter* p = controller->FindParameter(c.param);
        if (p && p->type == AnimParamType::Trigger) values_[c.param] = 0;
      }
      Enter(*next, t.duration);
      current = next;
      pass = 2;
      break;
    }
  }
  float step = dt * speed_ * current->speed;
  stateTime_ += step;
  fadeTime_ += dt * speed_;
  ApplyPoses();
}

void AnimationController::ApplyPoses() {
  const AnimState* s = controller ? controller->FindState(state_) : nullptr;
  float period = s && s->period > 0 ? s->period : 1.0f;
  float t = stateTime_;
  if (s && s->loop)
    t = std::fmod(t, period);
  else
    t = std::min(t, period);
  float blend = fade_ > 0 ? Clamp01(fadeTime_ / fade_) : 1.0f;
  for (auto& [path, b] : bones_) {
    Transform* tr = b.transform.Get();
    if (!tr) continue;
    Vec3 pos(0.0f), rot(0.0f), scl(0.0f);
    if (s)
      for (auto& pose : s->poses)
        if (pose.bone == path) {
          if (pose.position) pos = pose.position->Evaluate(t, period);
          if (pose.rotation) rot = pose.rotation->Evaluate(t, period);
          if (pose.scale) scl = pose.scale->Evaluate(t, period);
        }
    b.pos = LerpUnclamped(b.fromPos, pos, blend);
    b.rot = LerpUnclamped(b.fromRot, rot, blend);
    b.scl = LerpUnclamped(b.fromScl, scl, blend);
    tr->SetLocalPosition(b.restPosition + b.pos);
    tr->SetLocalRotation(b.restRotation * Euler(b.rot));
    tr->SetLocalScale(b.restScale + b.scl);
  }
}

}  // namespace engine
