#pragma once
// The products a transform's world reads and write-back are made of, four lanes at once: a point
// through a 4x4 matrix, the product of two quaternions and a vector turned by a quaternion. Every lane makes the same roundings in
// the same order as glm's scalar code (a - b as a + (-b), which rounds alike), so the results are
// glm's to the bit; they only leave out the per-component loads and stores a moving object pays
// for several times each step.
#include <cstddef>

#include "engine/math/math.h"

namespace engine::transform_products {

using Lanes = float __attribute__((vector_size(16)));

inline Lanes Load(const float* p) {
  Lanes v;
  __builtin_memcpy(&v, p, sizeof v);
  return v;
}

// glm's m * vec4(p, 1): (m[0] * x + m[1] * y) + (m[2] * z + m[3] * 1).
inline Vec3 PointThrough(const Mat4& m, const Vec3& p) {
  const Lanes a = Load(&m[0][0]) * p.x + Load(&m[1][0]) * p.y;
  const Lanes b = Load(&m[2][0]) * p.z + Load(&m[3][0]) * 1.0f;
  const Lanes r = a + b;
  return Vec3(r[0], r[1], r[2]);
}

// glm's p * q, lanes in glm's storage order (x, y, z, w):
//   x = ((pw qx + px qw) + py qz) - pz qy      w = ((pw qw - px qx) - py qy) - pz qz
inline Quat Product(const Quat& p, const Quat& q) {
  static_assert(sizeof(Quat) == sizeof(Lanes) && offsetof(Quat, x) == 0 && offsetof(Quat, w) == 12,
                "quaternions stored x, y, z, w");
  const Lanes pv = Load(&p.x), qv = Load(&q.x);
  const Lanes lastNegated = {1.0f, 1.0f, 1.0f, -1.0f};
  const Lanes first = pv[3] * qv;
  const Lanes second = __builtin_shufflevector(pv, pv, 0, 1, 2, 0) * __builtin_shufflevector(qv, qv, 3, 3, 3, 0);
  const Lanes third = __builtin_shufflevector(pv, pv, 1, 2, 0, 1) * __builtin_shufflevector(qv, qv, 2, 0, 1, 1);
  const Lanes fourth = __builtin_shufflevector(pv, pv, 2, 0, 1, 2) * __builtin_shufflevector(qv, qv, 1, 2, 0, 2);
  // Negating a lane by a multiply by -1 is exact, so the w lane's subtractions round as glm's.
  const Lanes r = ((first + second * lastNegated) + third * lastNegated) - fourth;
  Quat out;
  __builtin_memcpy(&out.x, &r, sizeof r);
  return out;
}

// glm's q * v: with u = (qx, qy, qz), uv = cross(u, v), uuv = cross(u, uv),
// v + ((uv * qw) + uuv) * 2; a cross product as a.yzx * b.zxy - a.zxy * b.yzx.
inline Lanes Cross(Lanes a, Lanes b) {
  return __builtin_shufflevector(a, a, 1, 2, 0, 3) * __builtin_shufflevector(b, b, 2, 0, 1, 3) -
         __builtin_shufflevector(a, a, 2, 0, 1, 3) * __builtin_shufflevector(b, b, 1, 2, 0, 3);
}
inline Vec3 Rotated(const Quat& q, const Vec3& v) {
  const Lanes u = {q.x, q.y, q.z, 0.0f};
  const Lanes vv = {v.x, v.y, v.z, 0.0f};
  const Lanes uv = Cross(u, vv);
  const Lanes uuv = Cross(u, uv);
  const Lanes r = vv + ((uv * q.w) + uuv) * 2.0f;
  return Vec3(r[0], r[1], r[2]);
}

}  // namespace engine::transform_products
