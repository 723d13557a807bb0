#pragma once
// Conveniences on a 2D vector, also read as a range between its two components.
#include <algorithm>

#include "engine/math/math.h"

namespace vorn::Vector2Extentions {

// (x, y, 0)
inline engine::Vec3 GetVector3AsXY(const engine::Vec2& v) { return {v.x, v.y, 0.0f}; }
// (x, 0, y)
inline engine::Vec3 GetVector3AsXZ(const engine::Vec2& v) { return {v.x, 0.0f, v.y}; }
inline float GetMin(const engine::Vec2& v) { return std::min(v.x, v.y); }
inline float GetMax(const engine::Vec2& v) { return std::max(v.x, v.y); }
// min(x, y) <= value <= max(x, y), both ends included, whichever component is larger.
inline bool IsInBetween(const engine::Vec2& v, float value) { return GetMin(v) <= value && value <= GetMax(v); }

}  // namespace vorn::Vector2Extentions
