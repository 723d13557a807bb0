/*
 * Supplies the mesh each renderer draws. Primitive shapes come from one table shared by all
 * ShapeRenderers. A blend-shape renderer reads its weights on every call, but rebuilds its private
 * deformed copy only when they differ from those of the last build.
 */
#include "engine/render/shape_renderer.h"

#include "engine/anim/blend_shapes.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"


namespace engine {

const Mesh* ShapeRenderer::CurrentMesh() {
  // Indexed by the enum's numeric value, so the entries must follow the order of PrimitiveType and
  // cover all of it.
  static const std::shared_ptr<const Mesh> meshes[] = {
      Mesh::Primitive(PrimitiveType::Box),      Mesh::Primitive(PrimitiveType::Sphere),
      Mesh::Primitive(PrimitiveType::Capsule),  Mesh::Primitive(PrimitiveType::Cylinder),
      Mesh::Primitive(PrimitiveType::Plane),
  };
  return meshes[static_cast<int>(shape_)].get();
}

void BlendShapeMeshRenderer::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
  std::string why;
  // A refused mesh leaves the previous one and its cached deformation in place; null is accepted
  // and clears the mesh.
  if (mesh && !mesh->IsValid(&why)) {
    log::Error("Mesh refused by the blend-shape renderer: {}", why);
    return;
  }
  mesh_ = std::move(mesh);
  // Forces a rebuild for the new mesh, since an empty list can't equal weights of which one is
  // nonzero.
  deformedWeights_.clear();
}

std::vector<float> BlendShapeMeshRenderer::CurrentWeights() const {
  std::vector<float> w;
  ReadWeights(w);
  return w;
}

void BlendShapeMeshRenderer::ReadWeights(std::vector<float>& w) const {
  // Sized by the mesh, not the component: with three shapes and two stored weights the third stays
  // 0, and surplus weights are ignored.
  w.assign(mesh_ ? mesh_->blendShapes.size() : 0, 0.0f);
  if (auto* store = GetComponent<BlendShapeMesh>())
    for (int i = 0; i < static_cast<int>(w.size()) && i < store->BlendShapeCount(); ++i)
      w[i] = Clamp(store->GetBlendShapeWeight(i), 0.0f, 100.0f);
}

const Mesh* BlendShapeMeshRenderer::CurrentMesh() {
  if (!mesh_) return nullptr;
  std::vector<float>& w = readWeights_;
  ReadWeights(w);
  bool any = false;
  for (float x : w) any |= x != 0.0f;
  // The cached copy survives this path, so weights going 50, 0, 50 need no second rebuild.
  if (!any) return mesh_.get();
  if (w != deformedWeights_ || deformed_.positions.size() != mesh_->positions.size()) {
    deformed_.positions = mesh_->positions;
    deformed_.normals = mesh_->normals;
    deformed_.indices = mesh_->indices;
    for (size_t s = 0; s < w.size(); ++s) {
      if (w[s] == 0.0f) continue;
      // Weight 50 gives k = 0.5, so a delta of 2 moves the vertex by 1.
      float k = w[s] / 100.0f;
      const BlendShape& b = mesh_->blendShapes[s];
      for (size_t i = 0; i < deformed_.positions.size(); ++i) deformed_.positions[i] += b.positionDeltas[i] * k;
      if (!b.normalDeltas.empty())
        for (size_t i = 0; i < deformed_.normals.size(); ++i) deformed_.normals[i] += b.normalDeltas[i] * k;
    }
    // Added deltas change the length of the normals, so they are brought back to unit length.
    for (Vec3& n : deformed_.normals) n = Normalized(n);
    deformed_.Touch();
    // Remembers the weights just built; the old list becomes the scratch buffer and is overwritten
    // by the next read.
    deformedWeights_.swap(w);
  }
  return &deformed_;
}

}  // namespace engine
