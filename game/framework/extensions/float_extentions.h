#pragma once
// Small numeric helpers over floats and 3D vectors.
#include <algorithm>

#include "engine/math/math.h"

namespace vorn {

struct FloatExtentions {
  // start + (end - start) * value, value clamped to [0, 1].
  static double Lerp(float value, double start, double end) {
    return start + (end - start) * static_cast<double>(std::clamp(value, 0.0f, 1.0f));
  }
};

struct Vector3Extentions {
  static engine::Vec2 GetVector2AsXY(const engine::Vec3& v) { return {v.x, v.y}; }
  static engine::Vec2 GetVector2AsXZ(const engine::Vec3& v) { return {v.x, v.z}; }
  static engine::Vec3 ZeroX(const engine::Vec3& v) { return {0.0f, v.y, v.z}; }
  static engine::Vec3 ZeroY(const engine::Vec3& v) { return {v.x, 0.0f, v.z}; }
  static engine::Vec3 ZeroZ(const engine::Vec3& v) { return {v.x, v.y, 0.0f}; }
};

}  // namespace vorn
