#pragma once
// Snapshots of a transform's placement. Directions are always world directions, also in the
// local forms; rays start at the snapshot's position (the local position in the local form).
#include "engine/core/transform.h"
#include "game/framework/extensions/transform_data.h"

namespace vorn::TransformExtentions {

// World position and rotation, local scale.
TransformData GetTransformData(const engine::Transform& transform);
// Local position, rotation and scale.
TransformData GetLocalTransformData(const engine::Transform& transform);
// World position and rotation, world (lossy) scale.
TransformData GetTransformDataWithLossyScale(const engine::Transform& transform);

// As above, with a ray along the world forward direction.
TransformDataWithDirection GetTransformDataWithDirection(const engine::Transform& transform);
TransformDataWithDirection GetLocalTransformDataWithDirection(const engine::Transform& transform);
TransformDataWithDirection GetTransformDataWithDirectionAndLossyScale(const engine::Transform& transform);

// As above, with the world up, right and forward directions.
TransformDataWithDirections GetTransformDataWithDirections(const engine::Transform& transform);
TransformDataWithDirections GetLocalTransformDataWithDirections(const engine::Transform& transform);
TransformDataWithDirections GetTransformDataWithDirectionsAndLossyScale(const engine::Transform& transform);

}  // namespace vorn::TransformExtentions
