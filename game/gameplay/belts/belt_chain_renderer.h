#pragma once
// BeltChainRenderer: draws a whole belt from the belt's own object, one flat block per rig at the
// rig's current placement, wherever the rigs are parented. Switching it off hides the belt even
// after its rigs have flown to the runner.
#include <memory>

#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace vorn {

class BeltRig;

class BeltChainRenderer final : public engine::Renderer {
 public:
  // Size of one rig's block, in rig space.
  engine::Vec3 segmentSize{0.09f, 0.05f, 0.03f};

  const engine::Mesh* CurrentMesh() override;

 private:
  engine::Mesh mesh_;
  std::shared_ptr<const engine::Mesh> box_;
};

}  // namespace vorn
