#pragma once
#include "engine/math/math.h"

namespace vorn::QuaternionExtentions {

// Clamps each axis of q separately: the axis's angle 2*atan(q.a / q.w) in degrees is clamped
// to [boundsMin.a, boundsMax.a] and stored back as tan(angle / 2). The result has w = 1 and is
// not normalised (normalise it before use as a rotation). q.w must not be 0.
engine::Quat ClampRotation(const engine::Quat& q, const engine::Vec3& boundsMin, const engine::Vec3& boundsMax);

}  // namespace vorn::QuaternionExtentions
