#pragma once
// CanvasGroup: alpha and touch flags for an object and everything under it.
// Nested groups multiply their alpha and AND their flags; a group with
// ignoreParentGroups stops the walk upwards. Disabled groups count for nothing.
#include "engine/core/component.h"

namespace engine {

class Transform;

class CanvasGroup final : public Component {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float a) { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
  // Whether buttons, toggles and sliders under the group react.
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool v) { interactable_ = v; }
  // Whether elements under the group catch touches at all (false lets touches through).
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

// The combined effect of every group on an object and its parents.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState ComputeGroupState(const Transform& t);

}  // namespace engine
