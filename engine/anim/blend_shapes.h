#pragma once
// Blend-shape weights of a shape mesh (0..100 each). This component only holds the named
// weights; the renderer reads them to deform the mesh it draws for the same object.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {

class BlendShapeMesh : public Component {
 public:
  int BlendShapeCount() const { return static_cast<int>(weights_.size()); }
  // Weight of shape `index` in 0..100; 0 (with a warning) for an index out of range.
  float GetBlendShapeWeight(int index) const;
  // Clamped to 0..100; an index out of range logs a warning and changes nothing.
  void SetBlendShapeWeight(int index, float weight);
  // Index of the named shape, -1 when none.
  int GetBlendShapeIndex(const std::string& name) const;
  const std::string& GetBlendShapeName(int index) const;

  // Authored: shape names and their starting weights (missing weights are 0).
  void SetShapes(std::vector<std::string> names);
  void SetWeights(const std::vector<float>& weights);

 private:
  std::vector<std::string> names_;
  std::vector<float> weights_;
};

}  // namespace engine
