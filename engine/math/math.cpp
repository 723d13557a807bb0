/*
 * Implements the scalar, vector and quaternion helpers on top of glm, without keeping any state.
 * The Vec2 and Vec3 overloads share templates, and the angle helpers rest on Repeat through
 * DeltaAngle. The rotation builders pass directions through Normalized, whose exact zero result
 * marks a direction too short to use and leads to identity.
 */
#include "engine/math/math.h"

#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

float InverseLerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  return Clamp01((v - a) / (b - a));
}

bool Approximately(float a, float b) {
  const float scale = std::max(std::fabs(a), std::fabs(b));
  // The absolute floor, about 9.5e-7, governs values below roughly 0.95 in magnitude; without it,
  // comparisons against zero would almost never succeed.
  return std::fabs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::epsilon() * 8.0f);
}

float Repeat(float t, float length) {
  // Written as a negation so that a NaN length also returns 0.
  if (!(length > 0.0f)) return 0.0f;
  // floor rather than truncation wraps negatives upwards: Repeat(-30, 360) is -30 + 360 = 330. The
  // clamp absorbs rounding at the ends.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  // A triangle wave of period 2 * length: with length 3, t = 4 gives 3 - |4 - 3| = 2.
  return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
  // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, which becomes -20.
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  // Returns current + delta, not target, so the angle stays continuous: 350 towards 10 ends at
  // 370.
  if (-maxDelta < delta && delta < maxDelta) return current + delta;
  return MoveTowards(current, current + delta, maxDelta);
}

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

namespace {
template <typename V>
V NormalizedImpl(V v) {
  const float len = glm::length(v);
  return len > kVectorEpsilon ? v / len : V(0.0f);
}

template <typename V>
V MoveTowardsImpl(V current, V target, float maxDistance) {
  const V to = target - current;
  const float sq = glm::dot(to, to);
  // Squaring would lose the sign of a negative maxDistance, so it is tested first; such a value
  // then moves away from target. The zero test prevents a division by zero.
  if (sq == 0.0f || (maxDistance >= 0.0f && sq <= maxDistance * maxDistance)) return target;
  return current + to / std::sqrt(sq) * maxDistance;
}

template <typename V>
V ClampMagnitudeImpl(V v, float maxLength) {
  const float sq = glm::dot(v, v);
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

template <typename V>
float AngleImpl(V a, V b) {
  const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
  return std::acos(Clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * Rad2Deg;
}
}  // namespace

Vec3 Normalized(Vec3 v) { return NormalizedImpl(v); }
Vec2 Normalized(Vec2 v) { return NormalizedImpl(v); }
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) { return MoveTowardsImpl(current, target, maxDistance); }
Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDistance) { return MoveTowardsImpl(current, target, maxDistance); }
Vec3 ClampMagnitude(Vec3 v, float maxLength) { return ClampMagnitudeImpl(v, maxLength); }
Vec2 ClampMagnitude(Vec2 v, float maxLength) { return ClampMagnitudeImpl(v, maxLength); }
float Angle(Vec3 a, Vec3 b) { return AngleImpl(a, b); }
float Angle(Vec2 a, Vec2 b) { return AngleImpl(a, b); }

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  const float angle = Angle(from, to);
  // From forward to right about up is +90, because forward x right = up.
  return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -angle : angle;
}

Vec3 Project(Vec3 v, Vec3 onNormal) {
  const float sq = glm::dot(onNormal, onNormal);
  if (sq < std::numeric_limits<float>::epsilon()) return Vec3(0.0f);
  return onNormal * (glm::dot(v, onNormal) / sq);
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) { return v - Project(v, planeNormal); }

Quat AngleAxis(float deg, Vec3 axis) {
  const Vec3 n = Normalized(axis);
  if (n == Vec3(0.0f)) return QuatIdentity;
  return glm::angleAxis(deg * Deg2Rad, n);
}

Quat Euler(float x, float y, float z) {
  return AngleAxis(y, Vec3Up) * AngleAxis(x, Vec3Right) * AngleAxis(z, Vec3Forward);
}

namespace {
float WrapDegrees(float deg) {
  // fmod keeps the sign of its argument, so -30 stays -30 until 360 is added.
  float r = std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  if (r >= 360.0f) r = 0.0f;  // -tiny + 360 rounds to 360
  return r;
}
}  // namespace

Vec3 EulerAngles(Quat q) {
  // With R = Ry(b) Rx(a) Rz(c): m12 = -sin a, m02 = sin b cos a, m22 = cos b cos a,
  // m10 = cos a sin c, m11 = cos a cos c. glm matrices are indexed [column][row].
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };
  const float sinA = Clamp(-at(1, 2), -1.0f, 1.0f);
  float a = std::asin(sinA);
  float b = 0.0f;
  float c = 0.0f;
  // Past this limit, about 0.26 degrees from straight up or down, cos a is almost zero and both
  // arguments of each atan2 would be mostly rounding noise.
  if (std::fabs(sinA) < 0.99999f) {
    b = std::atan2(at(0, 2), at(2, 2));
    c = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Gimbal lock: y and z turn about the same axis; put it all into y.
    b = std::atan2(-at(2, 0), at(0, 0));
    c = 0.0f;
  }
  return {WrapDegrees(a * Rad2Deg), WrapDegrees(b * Rad2Deg), WrapDegrees(c * Rad2Deg)};
}

Quat FromToRotation(Vec3 from, Vec3 to) {
  const Vec3 f = Normalized(from);
  const Vec3 t = Normalized(to);
  if (f == Vec3(0.0f) || t == Vec3(0.0f)) return QuatIdentity;
  return glm::rotation(f, t);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  const Vec3 z = Normalized(forward);
  if (z == Vec3(0.0f)) return QuatIdentity;
  const Vec3 side = glm::cross(up, z);
  const float sideLen = glm::length(side);
  // up is parallel to forward, or zero, and so cannot fix the roll.
  if (sideLen < kVectorEpsilon) return FromToRotation(Vec3Forward, z);
  const Vec3 x = side / sideLen;
  const Vec3 y = glm::cross(z, x);
  // glm::quat_cast of the basis (x, y, z), term for term, with its largest-component case taken
  // by index instead of by branch: steering code calls this for every chaser each step, with
  // directions that flip the case from one call to the next, and the mispredicted branches cost
  // more than all six products.
  const float m00 = x.x, m01 = x.y, m02 = x.z, m10 = y.x, m11 = y.y, m12 = y.z, m20 = z.x, m21 = z.y, m22 = z.z;
  // Each entry is four times a squared component, minus one. The identity basis gives 3, -1, -1,
  // -1, so w is picked and biggestVal is sqrt(4) * 0.5 = 1.
  const float fourSquaredMinus1[4] = {m00 + m11 + m22, m00 - m11 - m22, m11 - m00 - m22, m22 - m00 - m11};  // w x y z
  int biggest = 0;
  biggest = fourSquaredMinus1[1] > fourSquaredMinus1[biggest] ? 1 : biggest;
  biggest = fourSquaredMinus1[2] > fourSquaredMinus1[biggest] ? 2 : biggest;
  biggest = fourSquaredMinus1[3] > fourSquaredMinus1[biggest] ? 3 : biggest;
  const float biggestVal = std::sqrt(fourSquaredMinus1[biggest] + 1.0f) * 0.5f;
  // The four squares sum to one, so the biggest component is at least 0.5 and this division stays
  // well conditioned.
  const float mult = 0.25f / biggestVal;
  const float terms[7] = {biggestVal,          (m12 - m21) * mult, (m20 - m02) * mult, (m01 - m10) * mult,
                          (m01 + m10) * mult, (m20 + m02) * mult, (m12 + m21) * mult};
  // Row is the biggest component, column the output w, x, y, z, value an index into terms. The
  // diagonal is 0 because that component is biggestVal itself.
  static constexpr unsigned char kTermOf[4][4] = {{0, 1, 2, 3}, {1, 0, 4, 5}, {2, 4, 0, 6}, {3, 5, 6, 0}};
  const unsigned char* pick = kTermOf[biggest];
  return glm::normalize(Quat(terms[pick[0]], terms[pick[1]], terms[pick[2]], terms[pick[3]]));
}

Quat Nlerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  // b and -b are the same rotation; a negative dot means the blend would take the longer arc.
  if (glm::dot(a, b) < 0.0f) b = -b;
  Quat r = a * (1.0f - t) + b * t;
  const float len = glm::length(r);
  return len > 0.0f ? r / len : QuatIdentity;
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0.0f) {
    b = -b;
    cosTheta = -cosTheta;
  }
  // Within about 1.8 degrees of theta, sin(theta) nears zero and the division below loses
  // precision, so a normalised linear blend stands in.
  if (cosTheta > 0.9995f) {
    Quat r = a * (1.0f - t) + b * t;
    return glm::normalize(r);
  }
  const float theta = std::acos(Clamp(cosTheta, -1.0f, 1.0f));
  const float s = std::sin(theta);
  return glm::normalize(a * (std::sin((1.0f - t) * theta) / s) + b * (std::sin(t * theta) / s));
}

Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

float Angle(Quat a, Quat b) {
  const float d = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  // The dot is the cosine of half the angle, hence the doubling. Rotations closer than about 0.16
  // degrees count as equal, which makes RotateTowards land exactly on its target.
  return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Rad2Deg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees between them and maxDegrees 30, t is 1/3. A negative maxDegrees gives a
  // negative t and turns away from the target.
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

}  // namespace engine
