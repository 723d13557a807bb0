/*
 * Limits a rotation axis by axis using only each component's ratio to w, so q and -q give the same
 * result and the length of q does not matter.
 */
#include "game/framework/extensions/quaternion_extentions.h"

#include <algorithm>
#include <cmath>

namespace vorn::QuaternionExtentions {

namespace {
constexpr float kTwoRadToDeg = 114.59156f;       // 2 * 180 / pi
constexpr float kHalfDegToRad = 0.008726646f;    // pi / 360

float ClampAxis(float a, float w, float lo, float hi) {
  // A ratio of 1 gives 90 degrees; with hi at 60 the function returns tan(30 degrees), about
  // 0.577.
  float angle = kTwoRadToDeg * std::atan(a / w);
  angle = std::clamp(angle, lo, hi);
  return std::tan(kHalfDegToRad * angle);
}
}  // namespace

engine::Quat ClampRotation(const engine::Quat& q, const engine::Vec3& boundsMin, const engine::Vec3& boundsMax) {
  // glm's constructor order is (w, x, y, z).
  return engine::Quat(1.0f, ClampAxis(q.x, q.w, boundsMin.x, boundsMax.x), ClampAxis(q.y, q.w, boundsMin.y, boundsMax.y),
                      ClampAxis(q.z, q.w, boundsMin.z, boundsMax.z));
}

}  // namespace vorn::QuaternionExtentions
