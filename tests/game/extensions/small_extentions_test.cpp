// 2D vector conveniences, the circular list and per-axis rotation clamping.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "game/framework/extensions/circular_list.h"
#include "game/framework/extensions/quaternion_extentions.h"
#include "game/framework/extensions/vector2_extentions.h"

namespace vorn {
namespace {

// Multiplying by this turns degrees into the radians that glm::angleAxis and std::tan expect.
constexpr float kDeg = 3.14159265358979323846f / 180.0f;

// Takes x, y, z, w, whereas the Quat constructor takes w first. The signs count as well: q and -q
// are the same rotation but do not pass as equal here.
void ExpectQuat(const engine::Quat& q, float x, float y, float z, float w) {
  EXPECT_NEAR(q.x, x, 1e-5f);
  EXPECT_NEAR(q.y, y, 1e-5f);
  EXPECT_NEAR(q.z, z, 1e-5f);
  EXPECT_NEAR(q.w, w, 1e-5f);
}

TEST(Vector2Extentions, ConversionsAndRange) {
  using namespace Vector2Extentions;
  // The larger component comes first, so a GetMin that merely returned x would fail.
  const engine::Vec2 v{3.0f, 1.0f};
  EXPECT_EQ(GetVector3AsXY(v), engine::Vec3(3.0f, 1.0f, 0.0f));
  // The second component moves to z and y becomes 0, which lays the vector on the ground plane
  // instead of the upright one.
  EXPECT_EQ(GetVector3AsXZ(v), engine::Vec3(3.0f, 0.0f, 1.0f));
  EXPECT_EQ(GetMin(v), 1.0f);
  EXPECT_EQ(GetMax(v), 3.0f);
  EXPECT_EQ(GetMin(engine::Vec2(-2.0f, 5.0f)), -2.0f);
  EXPECT_EQ(GetMax(engine::Vec2(-2.0f, 5.0f)), 5.0f);

  // (3, 1) as a range: both ends included, whichever order the components come in.
  for (float inside : {1.0f, 2.0f, 3.0f}) {
    EXPECT_TRUE(IsInBetween(v, inside)) << inside;
    EXPECT_TRUE(IsInBetween(engine::Vec2(1.0f, 3.0f), inside)) << inside;
  }
  for (float outside : {3.5f, 0.5f, -1.0f}) EXPECT_FALSE(IsInBetween(v, outside)) << outside;
  // Equal ends leave a range of one point, and that point is still inside.
  EXPECT_TRUE(IsInBetween(engine::Vec2(2.0f, 2.0f), 2.0f));
}

// GetBack(i) is the element before i and GetFront(i) the one after. Position 0 wraps back to the
// last element, and the last wraps forward to the first.
TEST(CircularList, NeighboursWrapOnceAtEitherEnd) {
  CircularList<std::string> list{"first", "second", "third"};
  EXPECT_EQ(list.GetBack(0), "third");
  EXPECT_EQ(list.GetBack(1), "first");
  EXPECT_EQ(list.GetBack(2), "second");
  EXPECT_EQ(list.GetFront(0), "second");
  EXPECT_EQ(list.GetFront(1), "third");
  EXPECT_EQ(list.GetFront(2), "first");

  // Still an ordinary list: grows, and the wrap follows the new count.
  list.push_back("fourth");
  // With four elements, the one before 0 is now at 3, and position 2 no longer wraps; 3 does.
  EXPECT_EQ(list.GetBack(0), "fourth");
  EXPECT_EQ(list.GetFront(2), "fourth");
  EXPECT_EQ(list.GetFront(3), "first");
  // On a list that is not const the neighbour comes back by reference, so assigning to it changes
  // the stored element, here the first one after wrapping.
  list.GetFront(3) = "changed";
  EXPECT_EQ(list[0], "changed");

  // A single element is its own neighbour both ways, and the lookups work on a const list.
  const CircularList<int> one{7};
  EXPECT_EQ(one.GetBack(0), 7);
  EXPECT_EQ(one.GetFront(0), 7);
}

TEST(CircularList, PositionsOutsideTheListThrow) {
  CircularList<int> empty;
  EXPECT_THROW(empty.GetBack(0), std::out_of_range);
  EXPECT_THROW(empty.GetFront(0), std::out_of_range);
  CircularList<int> three{1, 2, 3};
  // The wrap applies to the neighbour, not to the position asked about. That must lie from 0 to
  // count - 1, so with three elements both -1 and 3 throw.
  EXPECT_THROW(three.GetBack(-1), std::out_of_range);
  EXPECT_THROW(three.GetFront(3), std::out_of_range);
  EXPECT_THROW(three.GetFront(-5), std::out_of_range);
}

TEST(QuaternionExtentions, ClampRotationPerAxis) {
  using QuaternionExtentions::ClampRotation;
  const engine::Vec3 lo{-10.0f, -10.0f, -10.0f}, hi{10.0f, 10.0f, 10.0f};
  // The bounds are whole angles in degrees while a component over w is the tangent of half the
  // angle. An axis stopped at 10 degrees therefore ends as tan(5 degrees), about 0.0875.
  const float t5 = std::tan(5.0f * kDeg);

  struct Row {
    const char* what;
    engine::Quat q;
    engine::Vec3 lo, hi;
    float x, y, z;  // expected; w is always 1
  };
  // For 60 degrees about x, x / w is tan(30 degrees); the angle is cut to 10 and goes back in as
  // tan(5 degrees). An angle within bounds keeps its ratio, so 5 degrees about y stays tan(2.5
  // degrees). -20 against a lower bound of 0 becomes 0.
  const Row rows[] = {
      {"identity", engine::Quat(1, 0, 0, 0), lo, hi, 0, 0, 0},
      {"60 about x", glm::angleAxis(60.0f * kDeg, engine::Vec3(1, 0, 0)), lo, hi, t5, 0, 0},
      {"-60 about z", glm::angleAxis(-60.0f * kDeg, engine::Vec3(0, 0, 1)), lo, hi, 0, 0, -t5},
      {"5 about y stays", glm::angleAxis(5.0f * kDeg, engine::Vec3(0, 1, 0)), lo, hi, 0, std::tan(2.5f * kDeg), 0},
      {"-20 about x into [0, 30]", glm::angleAxis(-20.0f * kDeg, engine::Vec3(1, 0, 0)), engine::Vec3(0.0f),
       engine::Vec3(30.0f), 0, 0, 0},
      // Each axis reads its own component against w: 40, -6 and 80 degrees.
      {"three axes", engine::Quat(1, std::tan(20.0f * kDeg), std::tan(-3.0f * kDeg), std::tan(40.0f * kDeg)), lo, hi,
       t5, std::tan(-3.0f * kDeg), t5},
      // A negative w gives the same clamp (the atan of the ratio).
      {"negated 60 about x", -glm::angleAxis(60.0f * kDeg, engine::Vec3(1, 0, 0)), lo, hi, t5, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ExpectQuat(ClampRotation(r.q, r.lo, r.hi), r.x, r.y, r.z, 1.0f);
  }
}

TEST(QuaternionExtentions, ClampedSingleAxisRotationNormalisesToTheBound) {
  const engine::Quat clamped = QuaternionExtentions::ClampRotation(
      glm::angleAxis(60.0f * kDeg, engine::Vec3(1, 0, 0)), engine::Vec3(-10.0f), engine::Vec3(10.0f));
  // With w set to 1 and x to 0.0875 the length is about 1.0038, so callers that need a unit
  // quaternion must normalise. Doing so gives (sin 5, 0, 0, cos 5) in degrees, exactly 10 degrees
  // about x.
  EXPECT_GT(glm::length(clamped), 1.0f);  // not normalised
  const engine::Quat expected = glm::angleAxis(10.0f * kDeg, engine::Vec3(1, 0, 0));
  const engine::Quat n = glm::normalize(clamped);
  ExpectQuat(n, expected.x, expected.y, expected.z, expected.w);
}

}  // namespace
}  // namespace vorn
