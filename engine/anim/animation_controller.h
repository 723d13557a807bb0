#pragma once
// Animation controllers: a component with named bool, int, float and trigger parameters that runs
// an authored state machine (an AnimationControllerAsset). Each state drives procedural poses of
// child transforms: per bone, position / rotation (Euler degrees) / scale offsets from the bone's
// rest pose, as sine oscillations or keyframes over the state's period. Transitions fire on
// parameter conditions (from one state or from any state), triggers are consumed by the transition
// that uses them, and a transition cross-fades the poses over its duration.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

class AnimationControllerAsset : public Asset {
 public:
  std::vector<AnimParameter> parameters;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;
  std::string defaultState;  // empty: the first state

  const AnimParameter* FindParameter(const std::string& name) const;
  const AnimState* FindState(const std::string& name) const;
  const AnimState* DefaultState() const;
  void CheckFields(ReadContext& ctx) override;
};

class AnimationController : public Component {
 public:
  // Authored.
  std::shared_ptr<AnimationControllerAsset> controller;

  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }

  // Setting or reading a parameter the controller does not have logs a warning and does nothing.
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
  struct Bone {
    Ref<Transform> transform;
    Vec3 restPosition{0.0f};
    Quat restRotation{1, 0, 0, 0};
    Vec3 restScale{1.0f};
    Vec3 pos{0.0f}, rot{0.0f}, scl{0.0f};            // offsets applied last
    Vec3 fromPos{0.0f}, fromRot{0.0f}, fromScl{0.0f};  // offsets when the cross-fade began
  };
  void EnsureBound();
  double* Param(const std::string& name, AnimParamType want, const char* op);
  const double* Param(const std::string& name, AnimParamType want, const char* op) const;
  bool ConditionHolds(const AnimCondition& c) const;
  void Enter(const AnimState& state, float fade);
  void ApplyPoses();
  Bone* FindBone(const std::string& path);

  float speed_ = 1;
  bool bound_ = false;
  std::map<std::string, double> values_;
  std::string state_;
  float stateTime_ = 0;
  float fade_ = 0, fadeTime_ = 0;
  std::map<std::string, Bone> bones_;
  std::shared_ptr<AnimationControllerAsset> boundAsset_;
};

}  // namespace engine
