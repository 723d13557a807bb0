#pragma once
// VictimAnimationController: a victim's animation parameters, the trousers-down effect (blend
// shape 0 of the body mesh and a swap between two trousers meshes) and the timed sequence that
// follows a belt theft (spin, trousers down, chase pose, item gone).
#include <functional>

#include "engine/anim/animation_controller.h"
#include "engine/anim/blend_shapes.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/tasks/task.h"

namespace vorn {

class VictimAnimationController : public engine::Component {
 public:
  static constexpr const char* SPIN = "Spin";
  static constexpr const char* IDLE_STATE = "IdleState";
  static constexpr const char* CHASE_STATE = "ChaseState";
  static constexpr const char* ON_TRAP = "OnTrap";
  static constexpr const char* ON_TRY_CATCH = "OnTryCatch";
  static constexpr float kPantsDownSeconds = 0.35f;

  // Weight (0..100) of blend shape 0 of skinnedMesh; 0 without a mesh.
  float blendValue() const;
  void SetBlendValue(float weight);

  // The theft sequence: five tasks from this moment, at 0.2 s (spin on), 0.4 s (spin off),
  // 0.6 s (trousers down), 1.9 s (chase pose) and 2.0 s (item destroyed).
  void OnSpin();
  // Tweens the trousers-down weight to 100 over 0.35 s.
  virtual void OnPatnsDown();
  void OnChase();
  void DestroyItem();
  void OnTrap();
  void OnTryJump();
  engine::Task WaitCor(float duration, std::function<void()> act);

  engine::AnimationController* Animator() const { return animator.Get(); }
  int ChaseStateVal() const { return chaseStateVal; }

  // ---- authored ----
  void SetSkinnedMesh(engine::BlendShapeMesh* m) { skinnedMesh = m; }
  void SetItem(engine::SceneObject* o) { item = o; }
  void SetFirstPantsMesh(engine::SceneObject* o) { firstPantsMesh = o; }
  void SetSecondPantsMesh(engine::SceneObject* o) { secondPantsMesh = o; }
  void SetIdleStateVal(int v) { idleStateVal = v; }
  engine::BlendShapeMesh* SkinnedMesh() const { return skinnedMesh.Get(); }
  engine::SceneObject* Item() const { return item.Get(); }
  engine::SceneObject* FirstPantsMesh() const { return firstPantsMesh.Get(); }
  engine::SceneObject* SecondPantsMesh() const { return secondPantsMesh.Get(); }

 protected:
  void OnEnable() override;

 private:
  // The parameters above by id, so setting one compares no text.
  static constexpr engine::AnimParamId kSpin{SPIN};
  static constexpr engine::AnimParamId kIdleState{IDLE_STATE};
  static constexpr engine::AnimParamId kChaseState{CHASE_STATE};
  static constexpr engine::AnimParamId kOnTrap{ON_TRAP};
  static constexpr engine::AnimParamId kOnTryCatch{ON_TRY_CATCH};
  void SetBool(engine::AnimParamId id, bool value);
  void SetInteger(engine::AnimParamId id, int value);

  engine::Ref<engine::BlendShapeMesh> skinnedMesh;
  engine::Ref<engine::AnimationController> animator;
  engine::Ref<engine::SceneObject> item;
  engine::Ref<engine::SceneObject> firstPantsMesh;
  engine::Ref<engine::SceneObject> secondPantsMesh;
  int idleStateVal = 0;
  int chaseStateVal = 0;
};

}  // namespace vorn
