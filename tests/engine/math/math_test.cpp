/*
 * Pins down the conventions of the math helpers with worked examples: angles in degrees, x right,
 * y up and z forward. Vectors are compared component by component and rotations by the angle
 * between them, because q and -q turn alike. One LookRotation test instead demands exact equality
 * with a glm reference. The rest covers interpolation, clamping, wrapping and degenerate input.
 */
#include "engine/math/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

// Absolute tolerance per component. Checks on recovered Euler angles pass a looser one.
constexpr float kTol = 1e-4f;

void ExpectVec(Vec3 expected, Vec3 actual, float tol = kTol) {
  EXPECT_NEAR(expected.x, actual.x, tol);
  EXPECT_NEAR(expected.y, actual.y, tol);
  EXPECT_NEAR(expected.z, actual.z, tol);
}

// Same rotation when q and -q are taken as equal.
void ExpectSameRotation(Quat expected, Quat actual) { EXPECT_LT(Angle(expected, actual), 0.05f); }

TEST(Euler, SingleAxisRotationsFollowTheWorldConvention) {
  ExpectVec(Vec3Down, Euler(90, 0, 0) * Vec3Forward);  // pitch down
  ExpectVec(Vec3Right, Euler(0, 90, 0) * Vec3Forward);  // yaw right
  ExpectVec(Vec3Up, Euler(0, 0, 90) * Vec3Right);       // roll
  ExpectVec(Vec3Forward, Euler(0, 90, 0) * Vec3Left);
}

TEST(Euler, AppliesZThenXThenY) {
  // In a quaternion product the right factor acts first, so qy * qx * qz turns about z, then x,
  // then y.
  const Quat q = Euler(30, 45, 60);
  const Quat qx = AngleAxis(30, Vec3Right), qy = AngleAxis(45, Vec3Up), qz = AngleAxis(60, Vec3Forward);
  ExpectSameRotation(qy * qx * qz, q);
  const Vec3 v{0.3f, -0.7f, 1.1f};
  ExpectVec(qy * (qx * (qz * v)), RotateVector(q, v));
  // Any other order gives a different result for this vector.
  EXPECT_GT(glm::length(qz * qx * qy * v - q * v), 0.1f);
}

TEST(Euler, AnglesRoundTripIntoZeroTo360) {
  const Vec3 cases[] = {{0, 0, 0},   {10, 20, 30},  {-30, 200, 45}, {80, 359, 1},
                        {300, 90, 0}, {45, -170, -20}, {0, 0, 270}};
  for (const Vec3& in : cases) {
    SCOPED_TRACE(testing::Message() << in.x << "," << in.y << "," << in.z);
    // The angles may differ from the input and still be right, so the loop checks their range and
    // compares the rotations they build, not the numbers.
    const Vec3 out = EulerAngles(Euler(in));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(out[i], 0.0f);
      EXPECT_LT(out[i], 360.0f);
    }
    ExpectSameRotation(Euler(in), Euler(out));
  }
  // Pitch within (-90, 90) comes back component for component.
  ExpectVec({10, 20, 30}, EulerAngles(Euler(10, 20, 30)), 1e-2f);
  // Negative angles come back 360 higher: -30 becomes 330 and -20 becomes 340, while 160 is
  // already in range.
  ExpectVec({330, 160, 340}, EulerAngles(Euler(-30, 160, -20)), 1e-2f);
}

// At a pitch of 90 or -90, yaw and roll turn about the same axis and cannot be told apart. With
// pitch 90, yaw 30 and roll 20 equal yaw 10 and roll 0, so only the resulting rotation is
// compared.
TEST(Euler, GimbalLockStillRoundTrips) {
  for (float pitch : {90.0f, -90.0f}) {
    const Quat q = Euler(pitch, 30, 20);
    ExpectSameRotation(q, Euler(EulerAngles(q)));
  }
}

TEST(LookRotation, ForwardBecomesZAndUpStaysUp) {
  const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 2, 3}, {-4, 0.5f, 0.1f}};
  for (const Vec3& d : dirs) {
    const Quat q = LookRotation(d);
    ExpectVec(Normalized(d), q * Vec3Forward);
    const Vec3 up = q * Vec3Up;
    // Up may lean with the pitch but must not point below the horizon, which would be an
    // upside-down view.
    EXPECT_GE(up.y, 0.0f);
    EXPECT_NEAR(0.0f, (q * Vec3Right).y, kTol);  // no roll
  }
  ExpectSameRotation(Euler(0, 90, 0), LookRotation(Vec3Right));
  ExpectSameRotation(QuatIdentity, LookRotation(Vec3Forward));
  // An explicit up: looking forward with up along -x is a roll of +90 degrees.
  ExpectSameRotation(Euler(0, 0, 90), LookRotation(Vec3Forward, Vec3Left));
}

TEST(LookRotation, DegenerateInputs) {
  // A zero vector has no direction, so the result is no rotation at all.
  ExpectSameRotation(QuatIdentity, LookRotation(Vec3Zero));
  // The cross product of up and forward vanishes here. Forward must still land on the requested
  // direction; the roll is left open.
  ExpectVec(Vec3Up, LookRotation(Vec3Up) * Vec3Forward);  // forward parallel to up
  ExpectVec(Vec3Down, LookRotation(Vec3Down) * Vec3Forward);
}

// Steering turns by this rotation every step, so it must be glm's own basis-to-quaternion result to
// the bit (a last-place difference moves a chaser elsewhere).
TEST(LookRotation, EqualsTheBasisConvertedByGlmToTheBit) {
  // The reference result: x is up cross z, y is z cross x, and the three become matrix columns.
  // The order of operations matters, as regrouping them could change the last bit.
  auto byGlm = [](Vec3 forward, Vec3 up) {
    const Vec3 z = Normalized(forward);
    const Vec3 side = glm::cross(up, z);
    const Vec3 x = side / glm::length(side);
    return glm::normalize(glm::quat_cast(glm::mat3(x, glm::cross(z, x), z)));
  };
  struct Look {
    const char* name;
    Vec3 forward, up;
  };
  // quat_cast works out the largest component first and derives the others from it, so the rows
  // reach each choice and some ties. Forward (0, 1, 0) with up (0, 0, 1) gives w = x = 0, with y
  // and z both of size sqrt(0.5).
  const Look looks[] = {  // named by the quaternion's largest component
      {"w largest", {0.1f, 0.2f, 1}, {0, 1, 0}},
      {"z largest", {0, -1, 0.05f}, {0, 0, -1}},
      {"y largest", {-1, 0.1f, -0.2f}, {0, 1, 0}},
      {"x largest", {0.1f, 0.05f, -1}, {0.2f, -1, 0}},
      {"y and z tied", {0, 1, 0}, {0, 0, 1}},
      {"chaser (its up as forward), the runner ahead: y largest", {1e-4f, 1, -2e-4f}, {0.7f, 0, 12.5f}},
      {"chaser, the runner behind and to the side: z largest", {-3e-5f, 1, 1e-5f}, {-1.9f, 0, 0.4f}},
      {"nearly parallel: all four tied", {0, 1, 0}, {1e-4f, 1, 0}},
  };
  for (const Look& l : looks) {
    SCOPED_TRACE(l.name);
    const Quat want = byGlm(l.forward, l.up), got = LookRotation(l.forward, l.up);
    // Signs count as well: -q is the same rotation but would fail these comparisons.
    EXPECT_EQ(want.w, got.w);
    EXPECT_EQ(want.x, got.x);
    EXPECT_EQ(want.y, got.y);
    EXPECT_EQ(want.z, got.z);
  }
}

TEST(QuatInterpolation, EndpointsMidpointAndClamping) {
  const Quat a = QuatIdentity;
  const Quat b = Euler(0, 90, 0);
  for (auto interp : {&Slerp, &Nlerp}) {
    ExpectSameRotation(a, interp(a, b, 0.0f));
    ExpectSameRotation(b, interp(a, b, 1.0f));
    // A factor outside 0 to 1 is clamped: -1 gives the start and 2 gives the end.
    ExpectSameRotation(a, interp(a, b, -1.0f));
    ExpectSameRotation(b, interp(a, b, 2.0f));
    ExpectSameRotation(Euler(0, 45, 0), interp(a, b, 0.5f));
    // Shorter arc even when b is given with the opposite sign.
    ExpectSameRotation(Euler(0, 45, 0), interp(a, -b, 0.5f));
    // Blending components alone shortens a quaternion, so Nlerp has to normalize its result.
    EXPECT_NEAR(1.0f, glm::length(interp(a, b, 0.3f)), 1e-5f);
  }
  // Slerp has constant angular speed; nlerp does not.
  EXPECT_NEAR(30.0f, Angle(a, Slerp(a, Euler(0, 120, 0), 0.25f)), 0.01f);
  // A quarter of the way through 120 degrees, Nlerp has turned only about 27.8 degrees instead of
  // 30.
  EXPECT_GT(std::fabs(30.0f - Angle(a, Nlerp(a, Euler(0, 120, 0), 0.25f))), 1.0f);
  EXPECT_NEAR(90.0f, Angle(a, b), 1e-3f);
  EXPECT_NEAR(0.0f, Angle(b, -b), 1e-3f);
}

TEST(VectorHelpers, Table) {
  ExpectVec({5, 0, 0}, Lerp(Vec3Zero, Vec3{10, 0, 0}, 0.5f));
  ExpectVec({10, 0, 0}, Lerp(Vec3Zero, Vec3{10, 0, 0}, 3.0f));
  ExpectVec({30, 0, 0}, LerpUnclamped(Vec3Zero, Vec3{10, 0, 0}, 3.0f));
  ExpectVec({0, 0, 2}, MoveTowards(Vec3Zero, Vec3{0, 0, 10}, 2.0f));
  ExpectVec({0, 0, 10}, MoveTowards(Vec3{0, 0, 9}, Vec3{0, 0, 10}, 2.0f));  // no overshoot
  // Length 5 is scaled down to 1. The next vector has length 0.5, below the limit, and stays as it
  // is.
  ExpectVec(Vec3{0.6f, 0.8f, 0}, ClampMagnitude(Vec3{3, 4, 0}, 1.0f));
  ExpectVec({0.3f, 0.4f, 0}, ClampMagnitude(Vec3{0.3f, 0.4f, 0}, 1.0f));
  // Too short to give a reliable direction, so the result is zero and not a unit vector.
  ExpectVec(Vec3Zero, Normalized(Vec3{1e-7f, 0, 0}));
  EXPECT_NEAR(5.0f, Distance(Vec3{1, 1, 1}, Vec3{4, 5, 1}), kTol);
  EXPECT_NEAR(90.0f, Angle(Vec3Right, Vec3Up), kTol);
  EXPECT_NEAR(180.0f, Angle(Vec3Right, Vec3Left), 1e-2f);
  // A zero vector has no direction; the angle is defined as 0 instead of coming out as NaN.
  EXPECT_EQ(0.0f, Angle(Vec3Zero, Vec3Up));
  EXPECT_NEAR(45.0f, Angle(Vec2{1, 0}, Vec2{1, 1}), kTol);
  EXPECT_NEAR(90.0f, SignedAngle(Vec3Forward, Vec3Right, Vec3Up), kTol);
  EXPECT_NEAR(-90.0f, SignedAngle(Vec3Forward, Vec3Left, Vec3Up), kTol);
  // The target is 5 away, so a step of 1 covers a fifth of (3, 4).
  const Vec2 m = MoveTowards(Vec2{0, 0}, Vec2{3, 4}, 1.0f);
  EXPECT_NEAR(0.6f, m.x, kTol);
  EXPECT_NEAR(0.8f, m.y, kTol);
}

TEST(ScalarHelpers, Table) {
  EXPECT_EQ(1.0f, Clamp01(1.5f));
  EXPECT_EQ(0.0f, Clamp01(-0.5f));
  EXPECT_EQ(3, Clamp(7, 0, 3));
  EXPECT_EQ(10.0f, Lerp(0.0f, 10.0f, 2.0f));
  EXPECT_EQ(0.25f, InverseLerp(10.0f, 20.0f, 12.5f));
  EXPECT_EQ(1.0f, InverseLerp(10.0f, 20.0f, 30.0f));
  // An empty range gives 0 instead of dividing by zero.
  EXPECT_EQ(0.0f, InverseLerp(5.0f, 5.0f, 5.0f));
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Approximately(1.0f, 1.001f));
  EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));  // relative tolerance
  // The short way from 350 to 10 crosses zero, hence +20 and not -340.
  EXPECT_NEAR(20.0f, DeltaAngle(350.0f, 10.0f), kTol);
  EXPECT_NEAR(-20.0f, DeltaAngle(10.0f, 350.0f), kTol);
  EXPECT_NEAR(180.0f, DeltaAngle(0.0f, 180.0f), kTol);
  EXPECT_EQ(3.0f, MoveTowards(1.0f, 5.0f, 2.0f));
  EXPECT_EQ(5.0f, MoveTowards(4.5f, 5.0f, 2.0f));
  EXPECT_EQ(-1.0f, MoveTowards(1.0f, -5.0f, 2.0f));
  EXPECT_EQ(0.5f, SmoothStep(0.0f, 1.0f, 0.5f));
  // With t = 0.25, t * t * (3 - 2 * t) is 0.0625 * 2.5 = 0.15625.
  EXPECT_NEAR(0.15625f * 10, SmoothStep(0.0f, 10.0f, 0.25f), kTol);
  EXPECT_EQ(10.0f, SmoothStep(0.0f, 10.0f, 4.0f));
  EXPECT_NEAR(0.5f, Repeat(2.5f, 2.0f), kTol);
  // Negative input wraps upwards into the range, unlike fmod, which would give -0.5.
  EXPECT_NEAR(1.5f, Repeat(-0.5f, 2.0f), kTol);
  // PingPong climbs to 2 and comes back over a period of 4, so 3 maps to 4 - 3 = 1.
  EXPECT_NEAR(1.0f, PingPong(3.0f, 2.0f), kTol);
  EXPECT_NEAR(1.5f, PingPong(2.5f, 2.0f), kTol);
  EXPECT_NEAR(0.5f, PingPong(0.5f, 2.0f), kTol);
  // Half of the 20 degree difference is added to 350. The result is 360, not wrapped to 0.
  EXPECT_NEAR(0.0f, Mathf::LerpAngle(350.0f, 370.0f, 0.5f) - 360.0f, kTol);
}

}  // namespace
}  // namespace engine
