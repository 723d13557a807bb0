#include "engine/anim/animation_controller.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <atomic>
#include <cstring>

#include "engine/anim/blend_shapes.h"
#include "engine/content/content_types.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/time/time.h"

namespace engine {

// ---- asset ------------------------------------------------------------------------------------

namespace {
// The sine of the angle asked for last, known by its bits: the limbs of a gait swing on one beat,
// so the poses of one frame ask for the same angle several times in a row.
class SineOfLast {
 public:
  float operator()(float angle) {
    const uint32_t bits = std::bit_cast<uint32_t>(angle);
    if (!known_ || bits != bits_) {
      value_ = std::sin(angle);
      bits_ = bits;
      known_ = true;
    }
    return value_;
  }

 private:
  bool known_ = false;
  uint32_t bits_ = 0;
  float value_ = 0;
};

Vec3 Sample(const AnimCurve& c, float t, float period, SineOfLast& sine) {
  const auto& keys = c.keys;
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
  // Poses mostly swing about one axis: an axis without amplitude is its center (no sine).
  for (int a = 0; a < 3; ++a)
    out[a] = c.amplitude[a] == 0 ? c.center[a] + 0.0f
                                 : c.center[a] + c.amplitude[a] * sine(2.0f * Pi * (c.frequency[a] * cycles + c.phase[a]));
  return out;
}
}  // namespace

Vec3 AnimCurve::Evaluate(float t, float period) const {
  SineOfLast sine;
  return Sample(*this, t, period, sine);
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
int AnimationControllerAsset::ParameterIndex(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}
int AnimationControllerAsset::ParameterIndex(AnimParamId id) const {
  const auto& ids = Graph().paramIds;
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == id) return static_cast<int>(i);
  return -1;
}
int AnimationControllerAsset::StateIndex(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

void AnimationControllerAsset::OnLoaded() {
  graph_.reset();
  Graph();
}

const AnimGraph& AnimationControllerAsset::BuildGraph() const {
  static std::atomic<uint64_t> built{0};
  auto g = std::make_unique<AnimGraph>();
  g->id = ++built;
  for (auto& p : parameters) {
    g->paramIds.push_back(AnimParamId(p.name));
    g->paramSlot.push_back(ParameterIndex(p.name));
  }
  if (const AnimState* d = DefaultState()) g->defaultState = static_cast<int>(d - states.data());
  g->fromState.resize(states.size());
  for (const AnimTransition& t : transitions) {
    const bool fromAny = t.from == "any";
    const int from = fromAny ? -1 : StateIndex(t.from);
    AnimGraph::Transition out;
    out.to = StateIndex(t.to);
    if ((!fromAny && from < 0) || out.to < 0) continue;  // never fires
    bool usable = true;
    for (const AnimCondition& c : t.when) {
      const int param = ParameterIndex(c.param);
      if (param < 0) {
        usable = false;  // an unknown parameter never holds
        break;
      }
      out.when.push_back({param, c.op, c.value});
      if (parameters[param].type == AnimParamType::Trigger) out.consumedTriggers.push_back(param);
    }
    if (!usable) continue;
    out.exitTime = t.exitTime;
    out.duration = t.duration;
    (fromAny ? g->fromAny : g->fromState[from]).push_back(std::move(out));
  }
  auto timed = [](const std::vector<AnimGraph::Transition>& list) {
    return std::any_of(list.begin(), list.end(), [](const AnimGraph::Transition& t) { return t.exitTime.has_value(); });
  };
  for (const auto& list : g->fromState) g->waitsOnTime.push_back(timed(g->fromAny) || timed(list));
  graph_ = std::move(g);
  return *graph_;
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
      } else if (AnimParamId(parameters[i].name) == AnimParamId(parameters[j].name)) {
        auto s = ctx.FieldScope("parameters");
        auto k = ctx.IndexScope(i);
        ctx.Error("\"" + parameters[i].name + "\" has the same id as \"" + parameters[j].name + "\"; rename one");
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

namespace {
// Euler(degrees) for a bone's offset. An axis at exactly 0 contributes the identity to Euler's
// product, so a swing about one axis (the usual pose) is that axis's rotation alone: the same
// quaternion, with two of the three sine-cosine pairs saved per bone and frame. The axes are unit
// vectors, which AngleAxis's normalisation returns unchanged, so it is skipped (a square root and
// three divisions per bone and frame).
Quat OffsetRotation(const Vec3& degrees) {
  const int turning = (degrees.x != 0) + (degrees.y != 0) + (degrees.z != 0);
  if (turning > 1) return Euler(degrees);
  if (degrees.y != 0) return glm::angleAxis(degrees.y * Deg2Rad, Vec3Up);
  if (degrees.x != 0) return glm::angleAxis(degrees.x * Deg2Rad, Vec3Right);
  if (degrees.z != 0) return glm::angleAxis(degrees.z * Deg2Rad, Vec3Forward);
  return QuatIdentity;
}

bool SameBits(const Vec3& a, const Vec3& b) {
  return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
         std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
         std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z);
}
}  // namespace

void AnimationController::OnCreate() { EnsureBound(); }

inline void AnimationController::RefreshBones() {
  if (const uint64_t removals = ObjectRegistry::RemovalCount(); removals != bonesSeenRemovals_) {
    for (Bone& b : bones_) b.transform = b.ref.Get();
    bonesSeenRemovals_ = removals;
  }
}

void AnimationController::OnTick() { Advance(Time::DeltaTime()); }

void AnimationController::Bind() {
  bound_ = true;
  boundAsset_ = controller;
  // Put bones of a previous controller back to rest before taking the new one.
  RefreshBones();
  for (auto& b : bones_)
    if (Transform* t = b.transform) {
      t->SetLocalPosition(b.restPosition);
      t->SetLocalRotation(b.in.restRotation);
      t->SetLocalScale(b.restScale);
    }
  bones_.clear();
  bonePaths_.clear();
  ResetToDefaults();
}

AnimationController::Bone* AnimationController::FindBone(const std::string& path) {
  auto it = std::lower_bound(bonePaths_.begin(), bonePaths_.end(), path);
  const size_t at = static_cast<size_t>(it - bonePaths_.begin());
  if (it != bonePaths_.end() && *it == path) return bones_[at].ref.Get() ? &bones_[at] : nullptr;
  Transform* t = path == "." || path.empty() ? &transform() : transform().Find(path);
  Bone b;
  if (t) {
    b.ref = t;
    b.transform = t;
    b.restPosition = t->LocalPosition();
    b.in.restRotation = t->LocalRotation();
    b.restScale = t->LocalScale();
    b.out.turned = b.in.restRotation * OffsetRotation(b.out.rot);
  } else {
    log::Warning("AnimationController on '{}': no bone at path \"{}\".", gameObject().Name(), path);
  }
  bonePaths_.insert(it, path);
  auto placed = bones_.insert(bones_.begin() + static_cast<std::ptrdiff_t>(at), std::move(b));
  return t ? &*placed : nullptr;
}

void AnimationController::ResetToDefaults() {
  values_.clear();
  if (controller) {
    const AnimGraph& g = controller->Graph();
    values_.assign(controller->parameters.size(), 0.0);
    for (size_t i = 0; i < controller->parameters.size(); ++i) {
      const AnimParameter& p = controller->parameters[i];
      values_[g.paramSlot[i]] = p.type == AnimParamType::Trigger ? 0.0 : p.value.number;
    }
  }
  for (auto& b : bones_) {
    b.out.pos = b.out.rot = b.out.scl = Vec3(0.0f);
    b.out.turned = b.in.restRotation * OffsetRotation(b.out.rot);
    b.in.fromPos = b.in.fromRot = b.in.fromScl = Vec3(0.0f);
    b.in.position = b.in.rotation = b.in.scale = nullptr;
  }
  state_.clear();
  stateIndex_ = -1;
  stateTime_ = 0;
  fade_ = fadeTime_ = 0;
  if (controller && controller->Graph().defaultState >= 0) Enter(controller->Graph().defaultState, 0);
  ApplyPoses();
}

namespace {
std::string Describe(const std::string& name) { return "\"" + name + "\""; }
std::string Describe(AnimParamId id) { return fmt::format("with id {:08x}", id.Value()); }
}  // namespace

template <class Key>
const double* AnimationController::Param(const Key& key, AnimParamType want, const char* op) const {
  // A controller assigned in code after creation is bound on first use, reads included.
  const_cast<AnimationController*>(this)->EnsureBound();
  const int index = controller ? controller->ParameterIndex(key) : -1;
  if (index < 0) {
    log::Warning("AnimationController on '{}': no parameter {} ({}).", gameObject().Name(), Describe(key), op);
    return nullptr;
  }
  const AnimParameter& p = controller->parameters[index];
  if (p.type != want) {
    log::Warning("AnimationController on '{}': parameter \"{}\" is a {}, not a {} ({}).", gameObject().Name(), p.name,
                 TypeName(p.type), TypeName(want), op);
    return nullptr;
  }
  return static_cast<size_t>(index) < values_.size() ? &values_[index] : nullptr;
}
template <class Key>
double* AnimationController::Param(const Key& key, AnimParamType want, const char* op) {
  return const_cast<double*>(static_cast<const AnimationController*>(this)->Param(key, want, op));
}

template <class Key>
void AnimationController::SetValue(const Key& key, AnimParamType type, const char* op, double value) {
  if (double* v = Param(key, type, op)) {
    *v = value;
    settled_ = false;
  }
}
template <class Key>
double AnimationController::Value(const Key& key, AnimParamType type, const char* op) const {
  const double* v = Param(key, type, op);
  return v ? *v : 0.0;
}

using Id = AnimParamId;
using ParamName = const std::string&;
void AnimationController::SetBool(Id id, bool value) { SetValue(id, AnimParamType::Bool, "SetBool", value ? 1 : 0); }
void AnimationController::SetBool(ParamName name, bool value) { SetValue(name, AnimParamType::Bool, "SetBool", value ? 1 : 0); }
bool AnimationController::GetBool(Id id) const { return Value(id, AnimParamType::Bool, "GetBool") != 0; }
bool AnimationController::GetBool(ParamName name) const { return Value(name, AnimParamType::Bool, "GetBool") != 0; }
void AnimationController::SetInteger(Id id, int value) { SetValue(id, AnimParamType::Int, "SetInteger", value); }
void AnimationController::SetInteger(ParamName name, int value) { SetValue(name, AnimParamType::Int, "SetInteger", value); }
int AnimationController::GetInteger(Id id) const {
  return static_cast<int>(Value(id, AnimParamType::Int, "GetInteger"));
}
int AnimationController::GetInteger(ParamName name) const {
  return static_cast<int>(Value(name, AnimParamType::Int, "GetInteger"));
}
void AnimationController::SetFloat(Id id, float value) { SetValue(id, AnimParamType::Float, "SetFloat", value); }
void AnimationController::SetFloat(ParamName name, float value) { SetValue(name, AnimParamType::Float, "SetFloat", value); }
float AnimationController::GetFloat(Id id) const {
  return static_cast<float>(Value(id, AnimParamType::Float, "GetFloat"));
}
float AnimationController::GetFloat(ParamName name) const {
  return static_cast<float>(Value(name, AnimParamType::Float, "GetFloat"));
}
void AnimationController::SetTrigger(Id id) { SetValue(id, AnimParamType::Trigger, "SetTrigger", 1); }
void AnimationController::SetTrigger(ParamName name) { SetValue(name, AnimParamType::Trigger, "SetTrigger", 1); }
void AnimationController::ResetTrigger(Id id) { SetValue(id, AnimParamType::Trigger, "ResetTrigger", 0); }
void AnimationController::ResetTrigger(ParamName name) { SetValue(name, AnimParamType::Trigger, "ResetTrigger", 0); }
bool AnimationController::HasParameter(AnimParamId id) const { return controller && controller->ParameterIndex(id) >= 0; }
bool AnimationController::HasParameter(const std::string& name) const {
  return controller && controller->FindParameter(name);
}

inline bool AnimationController::ConditionHolds(const AnimGraph::Condition& c) const {
  const double v = values_[c.param];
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

void AnimationController::Enter(int stateIndex, float fade) {
  for (auto& b : bones_) {
    b.in.fromPos = b.out.pos;
    b.in.fromRot = b.out.rot;
    b.in.fromScl = b.out.scl;
  }
  const AnimState& state = controller->states[stateIndex];
  for (auto& pose : state.poses) FindBone(pose.bone);  // captures rest poses of new bones
  // Then, with the bone list complete, each bone takes this state's curves (later poses of the
  // same bone override earlier ones, curve by curve).
  for (auto& b : bones_) b.in.position = b.in.rotation = b.in.scale = nullptr;
  for (auto& pose : state.poses)
    if (Bone* b = FindBone(pose.bone)) {
      if (pose.position) b->in.position = &*pose.position;
      if (pose.rotation) b->in.rotation = &*pose.rotation;
      if (pose.scale) b->in.scale = &*pose.scale;
    }
  state_ = state.name;
  stateIndex_ = stateIndex;
  settled_ = false;
  stateTime_ = 0;
  fade_ = fade;
  fadeTime_ = 0;
}

void AnimationController::Advance(float dt) {
  EnsureBound();
  if (!controller || stateIndex_ < 0) return;
  // The bones' transforms are written last, after the transitions and the curves: ask for their
  // lines now, all at once, so that they arrive while that work is done (a chasing victim poses
  // five bones, each in an object of its own).
  RefreshBones();
  for (const Bone& b : bones_)
    if (const Transform* t = b.transform) {
      __builtin_prefetch(reinterpret_cast<const char*>(t) + 64);
      __builtin_prefetch(reinterpret_cast<const char*>(t) + 128);
    }
  const AnimGraph& graph = controller->Graph();
  const AnimState* current = &controller->states[stateIndex_];
  float period = current->period > 0 ? current->period : 1.0f;
  float normalized = stateTime_ / period;
  auto fires = [&](const AnimGraph::Transition& t) {
    if (t.exitTime && normalized < *t.exitTime) return false;
    for (auto& c : t.when)
      if (!ConditionHolds(c)) return false;
    return true;
  };
  // One transition at most per advance; transitions from any state are checked first. Once none
  // fires and none waits on time, none will until a parameter changes or another state begins.
  if (!settled_) {
    const AnimGraph::Transition* fired = nullptr;
    for (auto& t : graph.fromAny)
      if (t.to != stateIndex_ && fires(t)) {
        fired = &t;
        break;
      }
    if (!fired)
      for (auto& t : graph.fromState[stateIndex_])
        if (fires(t)) {
          fired = &t;
          break;
        }
    if (fired) {
      for (int p : fired->consumedTriggers) values_[p] = 0;
      Enter(fired->to, fired->duration);
      current = &controller->states[stateIndex_];
    } else {
      settled_ = !graph.waitsOnTime[stateIndex_];
    }
  }
  float step = dt * speed_ * current->speed;
  stateTime_ += step;
  fadeTime_ += dt * speed_;
  ApplyPoses();
}


// A crowd animated by one asset poses the same bones at the same time from the same offsets,
// frame after frame: a pose worked out for one bone is kept, by the bits of everything it came
// from, and the next bone whose inputs match to the bit takes it instead of working it out again.
// A handful of recent poses per thread, placed by the curves that move the bone.
class AnimationController::RecentPoses {
 public:
  // What the controller brings: its asset, and the bits of the state's time, period and blend.
  struct Frame {
    uint64_t graph = 0;
    uint64_t timeAndPeriod = 0;
    uint64_t blend = 0;
    bool operator==(const Frame&) const = default;
  };
  static Frame FrameOf(uint64_t graph, float t, float period, float blend) {
    return {graph, std::bit_cast<uint32_t>(t) | uint64_t{std::bit_cast<uint32_t>(period)} << 32,
            std::bit_cast<uint32_t>(blend)};
  }
  struct Entry {
    Frame frame;
    PoseInputs in;
    PoseOutputs out;
  };
  static_assert(sizeof(PoseInputs) == 3 * sizeof(void*) + 14 * sizeof(float), "inputs compare as bytes: no padding");

  static RecentPoses& OfThisThread() {
    thread_local RecentPoses poses;
    return poses;
  }
  Entry& For(const PoseInputs& in) {
    const uint64_t key = reinterpret_cast<uintptr_t>(in.position) ^ (reinterpret_cast<uintptr_t>(in.rotation) << 1) ^
                         (reinterpret_cast<uintptr_t>(in.scale) << 2);
    return entries_[(key * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
  }
  static bool Matches(const Entry& e, const Frame& frame, const PoseInputs& in) {
    return e.frame == frame && SameBytes(e.in, in);
  }
  // The time into a looping state's period: the crowd's controllers wrap one time after another.
  float Wrapped(float time, float period) {
    if (std::bit_cast<uint32_t>(time) != wrappedTime_ || std::bit_cast<uint32_t>(period) != wrappedPeriod_ ||
        !wrappedKnown_) {
      wrapped_ = std::fmod(time, period);
      wrappedTime_ = std::bit_cast<uint32_t>(time);
      wrappedPeriod_ = std::bit_cast<uint32_t>(period);
      wrappedKnown_ = true;
    }
    return wrapped_;
  }

 private:
  // Word by word, without a call: the inputs are a few dozen bytes, compared for every bone.
  template <class T>
  static bool SameBytes(const T& a, const T& b) {
    static_assert(sizeof(T) % sizeof(uint64_t) == 0);
    const char* pa = reinterpret_cast<const char*>(&a);
    const char* pb = reinterpret_cast<const char*>(&b);
    uint64_t differ = 0;
    for (size_t i = 0; i < sizeof(T); i += sizeof(uint64_t)) {
      uint64_t wa, wb;
      std::memcpy(&wa, pa + i, sizeof wa);
      std::memcpy(&wb, pb + i, sizeof wb);
      differ |= wa ^ wb;
    }
    return differ == 0;
  }

  static constexpr int kBits = 5;
  Entry entries_[1 << kBits];  // at first of graph 0, which no controller's frame has
  bool wrappedKnown_ = false;
  uint32_t wrappedTime_ = 0, wrappedPeriod_ = 0;
  float wrapped_ = 0;
};

void AnimationController::ApplyPoses() {
  const AnimState* s = controller && stateIndex_ >= 0 ? &controller->states[stateIndex_] : nullptr;
  float period = s && s->period > 0 ? s->period : 1.0f;
  RecentPoses& recent = RecentPoses::OfThisThread();
  float t = stateTime_;
  if (s && s->loop)
    t = recent.Wrapped(t, period);
  else
    t = std::min(t, period);
  float blend = fade_ > 0 ? Clamp01(fadeTime_ / fade_) : 1.0f;
  const RecentPoses::Frame frame = RecentPoses::FrameOf(controller ? controller->Graph().id : 0, t, period, blend);
  SineOfLast sine;
  RefreshBones();  // nothing below destroys an object
  for (auto& b : bones_) {
    Transform* tr = b.transform;
    if (!tr) continue;
    RecentPoses::Entry* known = frame.graph != 0 ? &recent.For(b.in) : nullptr;
    if (known && RecentPoses::Matches(*known, frame, b.in)) {
      b.out = known->out;
    } else {
      const PoseInputs& in = b.in;
      const Vec3 pos = in.position ? Sample(*in.position, t, period, sine) : Vec3(0.0f);
      const Vec3 rot = in.rotation ? Sample(*in.rotation, t, period, sine) : Vec3(0.0f);
      const Vec3 scl = in.scale ? Sample(*in.scale, t, period, sine) : Vec3(0.0f);
      b.out.pos = LerpUnclamped(in.fromPos, pos, blend);
      // A held or constant pose turns a bone by the same offset frame after frame: its rotation
      // is worked out again (a sine, a cosine and a product) only when the offset's bits change.
      const Vec3 turning = LerpUnclamped(in.fromRot, rot, blend);
      if (!SameBits(turning, b.out.rot)) {
        b.out.rot = turning;
        b.out.turned = in.restRotation * OffsetRotation(turning);
      }
      b.out.scl = LerpUnclamped(in.fromScl, scl, blend);
      if (known) *known = {frame, in, b.out};
    }
    tr->SetLocalPositionRotationAndScale(b.restPosition + b.out.pos, b.out.turned, b.restScale + b.out.scl);
  }
}

}  // namespace engine
