/*
 * Keeps shape names and weights in two lists matched by index. Both setters leave at least one
 * weight per name, so they may run in either order and an index found by name is valid for the
 * weight calls.
 */
#include "engine/anim/blend_shapes.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/log/log.h"

namespace engine {

float BlendShapeMesh::GetBlendShapeWeight(int index) const {
  if (index < 0 || index >= BlendShapeCount()) {
    log::Warning("BlendShapeMesh on '{}': no blend shape {} (it has {}).", gameObject().Name(), index, BlendShapeCount());
    return 0;
  }
  return weights_[index];
}

void BlendShapeMesh::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= BlendShapeCount()) {
    log::Warning("BlendShapeMesh on '{}': no blend shape {} (it has {}).", gameObject().Name(), index, BlendShapeCount());
    return;
  }
  weights_[index] = std::clamp(weight, 0.0f, 100.0f);
}

int BlendShapeMesh::GetBlendShapeIndex(const std::string& name) const {
  for (size_t i = 0; i < names_.size(); ++i)
    if (names_[i] == name) return static_cast<int>(i);
  return -1;
}

const std::string& BlendShapeMesh::GetBlendShapeName(int index) const {
  static const std::string none;
  return index >= 0 && index < BlendShapeCount() ? names_[index] : none;
}

void BlendShapeMesh::SetShapes(std::vector<std::string> names) {
  names_ = std::move(names);
  // Never shrinks: weights set before the names survive, and 3 names over 1 weight append two
  // zeros.
  weights_.resize(std::max(weights_.size(), names_.size()), 0.0f);
}

void BlendShapeMesh::SetWeights(const std::vector<float>& weights) {
  // Can shrink the list, but not below the name count, so indices from GetBlendShapeIndex stay
  // usable.
  weights_.resize(std::max(weights.size(), names_.size()), 0.0f);
  for (size_t i = 0; i < weights.size(); ++i) weights_[i] = std::clamp(weights[i], 0.0f, 100.0f);
}

}  // namespace engine
