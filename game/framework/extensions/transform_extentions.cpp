/*
 * Copies a live transform's placement into value snapshots, reading through its getters and
 * changing nothing. The functions differ along two lines: world, local or lossy-scale placement,
 * and no direction, a forward ray or three axes. The snapshots do not record which space they were
 * taken in, so callers must keep track of that.
 */
#include "game/framework/extensions/transform_extentions.h"

namespace vorn::TransformExtentions {

TransformData GetTransformData(const engine::Transform& t) {
  return TransformData(t.Position(), t.Rotation(), t.LocalScale());
}

TransformData GetLocalTransformData(const engine::Transform& t) {
  return TransformData(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
}

TransformData GetTransformDataWithLossyScale(const engine::Transform& t) {
  return TransformData(t.Position(), t.Rotation(), t.LossyScale());
}

TransformDataWithDirection GetTransformDataWithDirection(const engine::Transform& t) {
  return TransformDataWithDirection(t.Position(), t.Rotation(), t.LocalScale(), t.Forward());
}

TransformDataWithDirection GetLocalTransformDataWithDirection(const engine::Transform& t) {
  // For a child at local (1, 0, 0) under an unrotated, unscaled parent at (10, 0, 0), the ray
  // starts at (1, 0, 0), not (11, 0, 0).
  return TransformDataWithDirection(t.LocalPosition(), t.LocalRotation(), t.LocalScale(), t.Forward());
}

TransformDataWithDirection GetTransformDataWithDirectionAndLossyScale(const engine::Transform& t) {
  return TransformDataWithDirection(t.Position(), t.Rotation(), t.LossyScale(), t.Forward());
}

TransformDataWithDirections GetTransformDataWithDirections(const engine::Transform& t) {
  // Up, right and forward share one type, so swapping them would still compile; keep this order.
  return TransformDataWithDirections(t.Position(), t.Rotation(), t.LocalScale(), t.Up(), t.Right(), t.Forward());
}

TransformDataWithDirections GetLocalTransformDataWithDirections(const engine::Transform& t) {
  return TransformDataWithDirections(t.LocalPosition(), t.LocalRotation(), t.LocalScale(), t.Up(), t.Right(),
                                     t.Forward());
}

TransformDataWithDirections GetTransformDataWithDirectionsAndLossyScale(const engine::Transform& t) {
  return TransformDataWithDirections(t.Position(), t.Rotation(), t.LossyScale(), t.Up(), t.Right(), t.Forward());
}

}  // namespace vorn::TransformExtentions
