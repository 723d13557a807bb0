#pragma once
// Engine math over glm: a left-handed, y-up world where forward is +z.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // constructor order is (w, x, y, z)
using Color = glm::vec4;  // r, g, b, a in [0,1]
using Mat4 = glm::mat4;

inline constexpr Vec3 Vec3Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3One{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 Vec3Right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3Up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 Vec3Forward{0.0f, 0.0f, 1.0f};

}  // namespace engine
