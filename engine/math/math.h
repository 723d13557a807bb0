#pragma once
// Engine math over glm: a left-handed, y-up world where forward is +z (right is +x).
// Angles in the public API are degrees unless a name says otherwise. Quaternions rotate
// vectors as q * v; composing a * b applies b first.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;   // constructor order is (w, x, y, z)
using Color = glm::vec4;  // r, g, b, a in [0,1]
using Mat4 = glm::mat4;

inline constexpr Vec3 Vec3Zero{0.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3One{1.0f, 1.0f, 1.0f};
inline constexpr Vec3 Vec3Right{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3Up{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 Vec3Forward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 Vec3Left{-1.0f, 0.0f, 0.0f};
inline constexpr Vec3 Vec3Down{0.0f, -1.0f, 0.0f};
inline constexpr Vec3 Vec3Back{0.0f, 0.0f, -1.0f};
inline constexpr Vec2 Vec2Zero{0.0f, 0.0f};
inline constexpr Vec2 Vec2One{1.0f, 1.0f};
inline const Quat QuatIdentity{1.0f, 0.0f, 0.0f, 0.0f};

inline constexpr float Pi = 3.14159265358979323846f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
// Below this length a vector counts as zero for normalising.
inline constexpr float kVectorEpsilon = 1e-5f;

// ---- scalars (Mathf-style) ----
// Mixed float/int arguments are ambiguous between the overloads on purpose: write 0.0f.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// t is clamped to [0,1].
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where v lies between a and b as a fraction in [0,1]; 0 when a == b.
float InverseLerp(float a, float b, float v);
// Equal within a relative tolerance (1e-6 of the larger magnitude) or 8 float epsilons.
bool Approximately(float a, float b);
// Shortest signed difference target - current in degrees, in (-180, 180].
float DeltaAngle(float current, float target);
// Lerp of angles in degrees along the shorter arc; t clamped.
float LerpAngle(float a, float b, float t);
// Moves current toward target by at most maxDelta (never overshoots; negative maxDelta moves away).
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
// Hermite ease between from and to: t clamped, 3t^2 - 2t^3.
float SmoothStep(float from, float to, float t);
// t wrapped into [0, length).
float Repeat(float t, float length);
// t bouncing between 0 and length.
float PingPong(float t, float length);
// 1 for v >= 0, -1 otherwise.
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

// ---- vectors ----
inline float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
inline float Distance(Vec2 a, Vec2 b) { return glm::length(a - b); }
inline float Magnitude(Vec3 v) { return glm::length(v); }
inline float Magnitude(Vec2 v) { return glm::length(v); }
inline float SqrMagnitude(Vec3 v) { return glm::dot(v, v); }
inline float SqrMagnitude(Vec2 v) { return glm::dot(v, v); }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Clamp01(t); }
inline Color Lerp(Color a, Color b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
// Unit vector, or zero for a vector shorter than kVectorEpsilon.
Vec3 Normalized(Vec3 v);
Vec2 Normalized(Vec2 v);
// Moves current toward target by at most maxDistance, landing exactly on target when close enough.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);
Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistance);
// v shortened to at most maxLength.
Vec3 ClampMagnitude(Vec3 v, float maxLength);
Vec2 ClampMagnitude(Vec2 v, float maxLength);
// Unsigned angle between the vectors in degrees, [0,180]; 0 when either is zero.
float Angle(Vec3 a, Vec3 b);
float Angle(Vec2 a, Vec2 b);
// Angle from a to b in degrees, signed by the rotation sense about axis.
float SignedAngle(Vec3 from, Vec3 to, Vec3 axis);
// Component of v along onNormal / in the plane with that normal (zero-safe).
Vec3 Project(Vec3 v, Vec3 onNormal);
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);

// ---- rotations ----
// Rotation by x, y, z degrees about the world axes, applied z first, then x, then y (qy * qx * qz).
Quat Euler(float x, float y, float z);
inline Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
// The (x, y, z) degrees that Euler maps back to q, each in [0,360).
Vec3 EulerAngles(Quat q);
// Rotation by deg degrees about axis (normalised here; a zero axis gives identity).
Quat AngleAxis(float deg, Vec3 axis);
// Rotation whose +z is forward and whose +y is as close to up as possible. A zero forward gives identity;
// a forward parallel to up gives the shortest rotation from +z to forward.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3Up);
// Shortest rotation taking direction from onto direction to.
Quat FromToRotation(Vec3 from, Vec3 to);
// Normalised linear interpolation along the shorter arc; t clamped to [0,1]. Lerp is the same.
Quat Nlerp(Quat a, Quat b, float t);
inline Quat Lerp(Quat a, Quat b, float t) { return Nlerp(a, b, t); }
// Spherical interpolation along the shorter arc; t clamped to [0,1].
Quat Slerp(Quat a, Quat b, float t);
Quat SlerpUnclamped(Quat a, Quat b, float t);
// Rotates from toward to by at most maxDegrees.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
// Angle in degrees of the rotation that takes a to b, [0,180].
float Angle(Quat a, Quat b);
inline Quat Inverse(Quat q) { return glm::inverse(q); }
inline Quat Normalized(Quat q) { return glm::normalize(q); }
inline Vec3 RotateVector(Quat q, Vec3 v) { return q * v; }

// Scalar helpers under their familiar prefix too: Mathf::Clamp01(x).
namespace Mathf {
using engine::Approximately;
using engine::Clamp;
using engine::Clamp01;
using engine::DeltaAngle;
using engine::InverseLerp;
using engine::Lerp;
using engine::LerpAngle;
using engine::LerpUnclamped;
using engine::MoveTowards;
using engine::MoveTowardsAngle;
using engine::PingPong;
using engine::Repeat;
using engine::Sign;
using engine::SmoothStep;
}  // namespace Mathf

}  // namespace engine
