#pragma once
// ShapeRenderer: draws one of the built-in primitive meshes (box, sphere, capsule,
// cylinder, plane; sizes in Mesh::Primitive) scaled by the object's Transform.
// BlendShapeMeshRenderer: draws a mesh with blend shapes, deformed by the weights
// (0..100) of the BlendShapeMesh component on the same object (engine/anim), blend
// shape i taking weight i; without that component the mesh is drawn undeformed.
#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class ShapeRenderer final : public Renderer {
 public:
  ShapeRenderer() = default;
  explicit ShapeRenderer(PrimitiveType shape, engine::Color color = engine::Color(1, 1, 1, 1)) : shape_(shape) { SetColor(color); }
  PrimitiveType Shape() const { return shape_; }
  void SetShape(PrimitiveType shape) { shape_ = shape; }
  const Mesh* CurrentMesh() override;

 private:
  PrimitiveType shape_ = PrimitiveType::Box;
};

class BlendShapeMeshRenderer final : public Renderer {
 public:
  BlendShapeMeshRenderer() = default;
  // The mesh is shared, never changed by the renderer.
  explicit BlendShapeMeshRenderer(std::shared_ptr<const Mesh> mesh) { SetSharedMesh(std::move(mesh)); }
  const std::shared_ptr<const Mesh>& SharedMesh() const { return mesh_; }
  // An invalid mesh (see Mesh::IsValid) is refused with an error in the log.
  void SetSharedMesh(std::shared_ptr<const Mesh> mesh);
  // The blend-shape weights this renderer reads now (0..100 each, one per mesh shape).
  std::vector<float> CurrentWeights() const;
  // The mesh deformed by the current weights (the shared mesh itself when all are 0).
  const Mesh* CurrentMesh() override;

 private:
  std::shared_ptr<const Mesh> mesh_;
  // Fills `weights` with CurrentWeights(), reusing its storage.
  void ReadWeights(std::vector<float>& weights) const;

  Mesh deformed_;
  std::vector<float> deformedWeights_;
  std::vector<float> readWeights_;  // kept between draws so a frame reads the weights without allocating
};

}  // namespace engine
