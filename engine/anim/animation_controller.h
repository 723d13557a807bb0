#pragma once
// Animation controllers: a component with named bool, int, float and trigger parameters that runs
// an authored state machine (an AnimationControllerAsset). Each state drives procedural poses of
// child transforms: per bone, position / rotation (Euler degrees) / scale offsets from the bone's
// rest pose, as sine oscillations or keyframes over the state's period. Transitions fire on
// parameter conditions (from one state or from any state), triggers are consumed by the transition
// that uses them, and a transition cross-fades the poses over its duration.
//
// Names are resolved once: the asset turns its graph into indices when it is loaded (AnimGraph),
// and code that sets a parameter often passes an AnimParamId (the name's hash, computed at compile
// time for a constant) instead of the name.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "engine/content/asset.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace engine {

class ReadContext;

enum class AnimParamType { Bool, Int, Float, Trigger };
enum class AnimOp { True, False, Trigger, Equals, NotEqual, Greater, Less };

// A parameter default: true/false or a number.
struct AnimValue {
  double number = 0;
};

struct AnimParameter {
  std::string name;
  AnimParamType type = AnimParamType::Bool;
  AnimValue value;  // authored as "default"
};

struct AnimCondition {
  std::string param;
  AnimOp op = AnimOp::True;
  double value = 0;
};

struct AnimTransition {
  std::string from;  // a state name, or "any"
  std::string to;
  std::vector<AnimCondition> when;
  // Normalized time of the source state (1 = one period) before which the transition waits.
  // With no conditions, the transition fires when the state reaches it.
  std::optional<float> exitTime;
  float duration = 0.1f;  // cross-fade, seconds
};

struct AnimKey {
  float time = 0;  // seconds into the period
  Vec3 value{0.0f};
};

// Sine: center + amplitude * sin(2π (frequency * t / period + phase)), per axis.
// Keys (when present): linear interpolation over time within the period.
struct AnimCurve {
  Vec3 center{0.0f};
  Vec3 amplitude{0.0f};
  Vec3 frequency{1.0f};
  Vec3 phase{0.0f};  // in cycles
  std::vector<AnimKey> keys;
  Vec3 Evaluate(float t, float period) const;
};

struct AnimPose {
  std::string bone = ".";  // path below the controller's object; "." is the object itself
  std::optional<AnimCurve> position;
  std::optional<AnimCurve> rotation;  // Euler degrees
  std::optional<AnimCurve> scale;     // added to the rest scale
};

struct AnimState {
  std::string name;
  float period = 1;   // seconds
  bool loop = true;   // false: holds the last pose after one period
  float speed = 1;
  std::vector<AnimPose> poses;
};

// A parameter's name as a number (32-bit FNV-1a of the name). Two names of one controller never
// share an id (the content check refuses it).
class AnimParamId {
 public:
  constexpr explicit AnimParamId(std::string_view name) : value_(Hash(name)) {}
  constexpr uint32_t Value() const { return value_; }
  constexpr bool operator==(const AnimParamId&) const = default;

 private:
  static constexpr uint32_t Hash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name) {
      h ^= static_cast<uint8_t>(c);
      h *= 16777619u;
    }
    return h;
  }
  uint32_t value_;
};

// The state machine of an asset with every name resolved to an index, so that a frame compares
// numbers only. Parameters, states and bones by their first entry of a name, as the lookups by name
// find them; transitions that can never fire (to or from an unknown state, on an unknown
// parameter) are left out.
struct AnimGraph {
  // Never the same for two graphs of one run (and never 0): poses worked out for a controller of
  // one asset are known by it, not by an address a later asset may take.
  uint64_t id = 0;
  struct Condition {
    int param = 0;
    AnimOp op = AnimOp::True;
    double value = 0;
  };
  struct Transition {
    int to = 0;
    std::vector<Condition> when;
    std::vector<int> consumedTriggers;  // trigger parameters the transition resets when it fires
    std::optional<float> exitTime;
    float duration = 0;
  };
  std::vector<AnimParamId> paramIds;  // per parameter
  std::vector<int> paramSlot;         // per parameter: the first parameter of its name
  int defaultState = -1;
  std::vector<Transition> fromAny;                 // authored order
  std::vector<std::vector<Transition>> fromState;  // per state, authored order
  // Per state: whether a transition out of it (or from any state) waits for an exit time, so
  // that whether one fires can change with time alone, not only with a parameter.
  std::vector<bool> waitsOnTime;
};

class AnimationControllerAsset : public Asset {
 public:
  std::vector<AnimParameter> parameters;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  std::string defaultState;  // empty: the first state

  const AnimParameter* FindParameter(const std::string& name) const;
  const AnimState* FindState(const std::string& name) const;
  const AnimState* DefaultState() const;
  int ParameterIndex(std::string_view name) const;  // -1 when none
  int ParameterIndex(AnimParamId id) const;         // -1 when none
  int StateIndex(std::string_view name) const;      // -1 when none
  void CheckFields(ReadContext& ctx) override;
  void OnLoaded() override;

  // Built on first use (at load for a loaded asset); the asset is not changed after that.
  const AnimGraph& Graph() const { return graph_ ? *graph_ : BuildGraph(); }

 private:
  const AnimGraph& BuildGraph() const;
  mutable std::unique_ptr<AnimGraph> graph_;
};

class AnimationController : public Component {
 public:
  // Authored.
  std::shared_ptr<AnimationControllerAsset> controller;

  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }

  // Setting or reading a parameter the controller does not have logs a warning and does nothing.
  // By id (no text compared) or by name (a convenience over the same values).
  void SetBool(AnimParamId id, bool value);
  bool GetBool(AnimParamId id) const;
  void SetInteger(AnimParamId id, int value);
  int GetInteger(AnimParamId id) const;
  void SetFloat(AnimParamId id, float value);
  float GetFloat(AnimParamId id) const;
  void SetTrigger(AnimParamId id);
  void ResetTrigger(AnimParamId id);
  bool HasParameter(AnimParamId id) const;
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  bool HasParameter(const std::string& name) const;

  // Parameters back to their defaults, the default state from its start, bones to their rest pose.
  void ResetToDefaults();

  const std::string& CurrentState() const { return state_; }
  bool IsInState(const std::string& name) const { return state_ == name; }
  // Seconds spent in the current state (scaled by the playback speed).
  float StateTime() const { return stateTime_; }

  // Advances by dt seconds (times the playback speed): transitions, then time, then poses.
  // Called every frame tick with the scaled frame delta.
  void Advance(float dt);

  void OnCreate() override;
  void OnTick() override;

 private:
  // What decides a posed bone's offsets beside the controller's own time and blend. Free of
  // padding, so that two bones' inputs compare as bytes.
  struct PoseInputs {
    // The current state's curves for this bone (none: back to rest).
    const AnimCurve* position = nullptr;
    const AnimCurve* rotation = nullptr;
    const AnimCurve* scale = nullptr;
    Vec3 fromPos{0.0f}, fromRot{0.0f}, fromScl{0.0f};  // offsets when the cross-fade began
    Quat restRotation{1, 0, 0, 0};
    uint32_t zero = 0;  // fills the tail
  };
  // What a frame works out for a bone from its inputs.
  struct PoseOutputs {
    Vec3 pos{0.0f}, rot{0.0f}, scl{0.0f};  // offsets applied last
    Quat turned{1, 0, 0, 0};                 // restRotation turned by `rot`, kept with it
  };
  // One posed bone, in the order a frame reads it: where it is, what decides its offsets, its
  // rest pose, then the offsets it was given.
  struct Bone {
    Ref<Transform> ref;
    Transform* transform = nullptr;  // what ref finds, as of the controller's last look (RefreshBones)
    PoseInputs in;
    Vec3 restPosition{0.0f};
    Vec3 restScale{1.0f};
    PoseOutputs out;
  };
  // Offsets lately worked out on this thread, shared by every controller (see ApplyPoses).
  class RecentPoses;
  // Binds the controller assigned (or changed) since the last use; a frame only compares.
  void EnsureBound() {
    if (!bound_ || boundAsset_ != controller) Bind();
  }
  void Bind();
  // The value of the parameter named or numbered by key if it is of type `want`; otherwise a
  // warning and nullptr.
  template <class Key>
  double* Param(const Key& key, AnimParamType want, const char* op);
  template <class Key>
  const double* Param(const Key& key, AnimParamType want, const char* op) const;
  template <class Key>
  void SetValue(const Key& key, AnimParamType type, const char* op, double value);
  template <class Key>
  double Value(const Key& key, AnimParamType type, const char* op) const;
  bool ConditionHolds(const AnimGraph::Condition& c) const;
  void Enter(int state, float fade);
  void ApplyPoses();
  Bone* FindBone(const std::string& path);
  // Looks the bones up again if any object was destroyed since the last look: a handle finds
  // another object (or none) only through a removal, so the whole list is checked with one count.
  void RefreshBones();

  // What a frame reads comes first, right after the component's own fields and the authored
  // controller, in one run of memory with the first bone: every animated object is visited each
  // frame, and each line it spreads over is one more to fetch and one more of the physics world's
  // pushed out of the cache before the next step needs it.
  std::shared_ptr<AnimationControllerAsset> boundAsset_;
  int stateIndex_ = -1;
  float stateTime_ = 0;
  float fade_ = 0, fadeTime_ = 0;
  float speed_ = 1;
  bool bound_ = false;
  // No transition can fire until a parameter changes or another state begins: the checks found
  // none, and none of them waits on time.
  bool settled_ = false;
  // Per parameter index. Held in the component for the usual handful (a frame's transition checks
  // read them).
  boost::container::small_vector<double, 8> values_;
  // By path. Most objects pose one bone at a time, held here; more go to the heap.
  boost::container::small_vector<Bone, 1> bones_;
  uint64_t bonesSeenRemovals_ = 0;
  // Read only when a state begins, or by name.
  std::string state_;
  std::vector<std::string> bonePaths_;  // bones_[i]'s path
};

}  // namespace engine
