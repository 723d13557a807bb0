// The transform's lane-wise products against glm's own, bit for bit: signed zeros, tiny and huge
// values, and a spread of ordinary ones. A lane summed in another order, or a subtraction made as
// anything but a + (-b), shows up here as a differing bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/transform_products.h"

namespace {

using engine::Mat4;
using engine::Quat;
using engine::Vec3;
namespace tp = engine::transform_products;

template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Values where rounding and signs are easiest to get wrong.
std::vector<float> Awkward() {
  return {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 1e-30f, -1e-30f, std::numeric_limits<float>::denorm_min(),
          -std::numeric_limits<float>::denorm_min(), 3.0e38f, -3.0e38f, 0.1f, -0.7071068f, 123456.789f};
}

TEST(TransformProducts, QuaternionProductMatchesGlmBitForBit) {
  const std::vector<float> v = Awkward();
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> any(-2.0f, 2.0f);
  std::uniform_int_distribution<size_t> pick(0, v.size() - 1);
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    // Half drawn from the awkward values, half ordinary rotations and near-rotations.
    auto component = [&] { return (i & 1) ? v[pick(rng)] : any(rng); };
    const Quat p(component(), component(), component(), component());
    const Quat q(component(), component(), component(), component());
    const Quat expected = p * q;
    const Quat got = tp::Product(p, q);
    if (std::isnan(expected.x) || std::isnan(expected.y) || std::isnan(expected.z) || std::isnan(expected.w)) continue;
    ASSERT_TRUE(SameBits(expected, got)) << "p=(" << p.w << "," << p.x << "," << p.y << "," << p.z << ") q=(" << q.w
                                         << "," << q.x << "," << q.y << "," << q.z << ")";
    ++compared;
  }
  EXPECT_GT(compared, 15000);
}

TEST(TransformProducts, PointThroughMatrixMatchesGlmBitForBit) {
  const std::vector<float> v = Awkward();
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> any(-50.0f, 50.0f);
  std::uniform_int_distribution<size_t> pick(0, v.size() - 1);
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    auto component = [&] { return (i & 1) ? v[pick(rng)] : any(rng); };
    Mat4 m;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) m[c][r] = component();
    const Vec3 p(component(), component(), component());
    const Vec3 expected(m * glm::vec4(p, 1.0f));
    const Vec3 got = tp::PointThrough(m, p);
    if (std::isnan(expected.x) || std::isnan(expected.y) || std::isnan(expected.z)) continue;
    ASSERT_TRUE(SameBits(expected, got)) << "point (" << p.x << "," << p.y << "," << p.z << ") case " << i;
    ++compared;
  }
  EXPECT_GT(compared, 15000);
}

TEST(TransformProducts, TurnedVectorMatchesGlmBitForBit) {
  const std::vector<float> v = Awkward();
  std::mt19937 rng(13);
  std::uniform_real_distribution<float> any(-2.0f, 2.0f);
  std::uniform_int_distribution<size_t> pick(0, v.size() - 1);
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    auto component = [&] { return (i & 1) ? v[pick(rng)] : any(rng); };
    const Quat q(component(), component(), component(), component());
    // The axes the transform turns most, and any vector.
    const Vec3 axes[] = {engine::Vec3Up, engine::Vec3Forward, engine::Vec3Right, Vec3(component(), component(), component())};
    for (const Vec3& d : axes) {
      const Vec3 expected = q * d;
      const Vec3 got = tp::Rotated(q, d);
      if (std::isnan(expected.x) || std::isnan(expected.y) || std::isnan(expected.z)) continue;
      ASSERT_TRUE(SameBits(expected, got)) << "q=(" << q.w << "," << q.x << "," << q.y << "," << q.z << ") v=(" << d.x
                                           << "," << d.y << "," << d.z << ")";
      ++compared;
    }
  }
  EXPECT_GT(compared, 60000);
}

// An identity parent keeps a child's signed zeros as glm does (it turns -0 into +0 through the
// additions of the zero terms).
TEST(TransformProducts, IdentityKeepsGlmsSignedZeros) {
  const Mat4 identity(1.0f);
  for (const Vec3& p : {Vec3(-0.0f, 0.0f, -0.0f), Vec3(-0.0f, -2.0f, -0.0f), Vec3(0.0f, -0.0f, 5.0f)}) {
    EXPECT_TRUE(SameBits(Vec3(identity * glm::vec4(p, 1.0f)), tp::PointThrough(identity, p)));
  }
  const Quat inverseIdentity = glm::inverse(Quat(1, 0, 0, 0));
  for (const Quat& q : {Quat(1, -0.0f, 0.0f, -0.0f), Quat(-0.0f, 0.0f, -1.0f, 0.0f), Quat(0.5f, -0.5f, 0.5f, -0.5f)}) {
    EXPECT_TRUE(SameBits(inverseIdentity * q, tp::Product(inverseIdentity, q)));
    EXPECT_TRUE(SameBits(q * inverseIdentity, tp::Product(q, inverseIdentity)));
  }
}

}  // namespace
