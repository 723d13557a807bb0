/*
 * Draws a belt as a single mesh by placing a copy of one box at each rig of the path on the same
 * object. The box is made once and kept, while the combined mesh is refilled on each call, so a
 * pointer returned earlier shows the latest build.
 */
#include "game/gameplay/belts/belt_chain_renderer.h"

#include "engine/core/scene_object.h"
#include "game/gameplay/belts/belt_path_controller.h"
#include "game/gameplay/belts/belt_rig.h"

namespace vorn {

const engine::Mesh* BeltChainRenderer::CurrentMesh() {
  auto* path = GetComponent<BeltPathController>();
  if (!path) return nullptr;
  if (!box_) box_ = engine::Mesh::Primitive(engine::PrimitiveType::Box);
  const engine::Mesh& box = *box_;
  const size_t per = box.positions.size();
  const engine::Mat4 toLocal = transform().WorldToLocalMatrix();
  mesh_.positions.clear();
  mesh_.normals.clear();
  mesh_.indices.clear();
  for (auto& ref : path->beltRigs) {
    BeltRig* rig = ref.Get();
    if (!rig) continue;
    // Read from right to left: rig space to world, then world to this object's space.
    const engine::Mat4 m = toLocal * rig->ThisTr().LocalToWorldMatrix();
    const glm::mat3 n = glm::mat3(m);
    // Box indices count from 0, so each copy is shifted by the vertices already stored: with 24 to
    // a box, the third copy starts at 48.
    const uint32_t base = static_cast<uint32_t>(mesh_.positions.size());
    for (size_t v = 0; v < per; ++v) {
      mesh_.positions.push_back(engine::Vec3(m * engine::Vec4(box.positions[v] * segmentSize, 1.0f)));
      mesh_.normals.push_back(engine::Normalized(n * box.normals[v]));
    }
    for (uint32_t i : box.indices) mesh_.indices.push_back(base + i);
  }
  mesh_.Touch();
  return mesh_.positions.empty() ? nullptr : &mesh_;
}

}  // namespace vorn
