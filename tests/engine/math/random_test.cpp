/*
 * Exercises the shared random generator: the ends of its ranges, repeatability under a seed, and
 * the lengths of its random vectors. The range and shape tests take whatever state the generator
 * is in, so they assert bounds over many draws. The seed tests compare whole sequences from
 * DrawMixed, which alternates float and integer draws so that both kinds must repeat in step.
 */
#include "engine/math/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace engine {
namespace {

TEST(Random, IntRangeExcludesUpperEndAndCoversTheRest) {
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = Random::Range(2, 6);
    ASSERT_GE(v, 2);
    ASSERT_LT(v, 6);
    seen.insert(v);
  }
  EXPECT_EQ((std::set<int>{2, 3, 4, 5}), seen);
  // An empty or reversed range returns its lower end, so Range(7, 3) is 7; a range one wide, -3 to
  // -2, can only give -3.
  EXPECT_EQ(7, Random::Range(7, 7));
  EXPECT_EQ(7, Random::Range(7, 3));
  EXPECT_EQ(-3, Random::Range(-3, -2));
}

TEST(Random, FloatRangeStaysInsideAndCanReachBothEnds) {
  float lo = 1.0f, hi = 0.0f;
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    const float r = Random::Range(-1.3f, 1.3f);
    ASSERT_GE(r, -1.3f);
    ASSERT_LE(r, 1.3f);
  }
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
  EXPECT_EQ(2.5f, Random::Range(2.5f, 2.5f));
}

std::vector<float> DrawMixed() {
  std::vector<float> out;
  for (int i = 0; i < 10; ++i) out.push_back(Random::Range(0.0f, 100.0f) + float(Random::Range(0, 1000)));
  return out;
}

TEST(Random, SameSeedGivesSameSequence) {
  Random::InitState(42);
  const auto a = DrawMixed();
  Random::InitState(42);
  EXPECT_EQ(a, DrawMixed());
  Random::InitState(43);
  EXPECT_NE(a, DrawMixed());
}

TEST(Random, UnseededGeneratorStartsFromTheDefaultSeed) {
  // Needs a process in which nothing has drawn yet (as under ctest, one test a process).
  if (testing::UnitTest::GetInstance()->test_to_run_count() != 1) GTEST_SKIP() << "run this test alone";
  // Draw before seeding: calling InitState first would hide the state the process started with.
  const auto first = DrawMixed();
  Random::InitState(Random::kDefaultSeed);
  EXPECT_EQ(first, DrawMixed());
}

TEST(Random, InsideUnitShapes) {
  for (int i = 0; i < 1000; ++i) {
    ASSERT_LE(glm::length(Random::InsideUnitSphere()), 1.0f + 1e-6f);
    ASSERT_LE(glm::length(Random::InsideUnitCircle()), 1.0f + 1e-6f);
    ASSERT_NEAR(1.0f, glm::length(Random::OnUnitSphere()), 1e-5f);
  }
}

}  // namespace
}  // namespace engine
