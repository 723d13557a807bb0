// Every ease against the standard Penner curves (values computed independently of this code).
#include <gtest/gtest.h>

#include <array>

#include "engine/tween/ease.h"

using engine::Ease;

namespace {
// Samples each easing function at five evenly spaced times and compares the results with a table
// of expected values. One test walks the table, evaluating each row by enum through EvaluateEase,
// then checks that the function returned by EaseCurve agrees at the midpoint. A second test pins
// the ease used when a tween sets none.
struct EaseCase {
  Ease ease;
  std::array<float, 5> at;  // t = 0, 0.25, 0.5, 0.75, 1
};

// A new ease needs a row here, or the size check in the test fails. Out rows mirror In rows:
// OutQuad at 0.25 is 1 - InQuad at 0.75 = 1 - 0.5625 = 0.4375. Back and Elastic rows leave the
// 0..1 range on purpose, so results must not be clamped.
const EaseCase kCases[] = {
    {Ease::Linear, {0, 0.25f, 0.5f, 0.75f, 1}},
    {Ease::InSine, {0, 0.07612047f, 0.2928932f, 0.6173166f, 1}},
    {Ease::OutSine, {0, 0.3826834f, 0.7071068f, 0.9238795f, 1}},
    {Ease::InOutSine, {0, 0.1464466f, 0.5f, 0.8535534f, 1}},
    {Ease::InQuad, {0, 0.0625f, 0.25f, 0.5625f, 1}},
    {Ease::OutQuad, {0, 0.4375f, 0.75f, 0.9375f, 1}},
    {Ease::InOutQuad, {0, 0.125f, 0.5f, 0.875f, 1}},
    {Ease::InCubic, {0, 0.015625f, 0.125f, 0.421875f, 1}},
    {Ease::OutCubic, {0, 0.578125f, 0.875f, 0.984375f, 1}},
    {Ease::InOutCubic, {0, 0.0625f, 0.5f, 0.9375f, 1}},
    {Ease::InQuart, {0, 0.00390625f, 0.0625f, 0.3164062f, 1}},
    {Ease::OutQuart, {0, 0.6835938f, 0.9375f, 0.9960938f, 1}},
    {Ease::InOutQuart, {0, 0.03125f, 0.5f, 0.96875f, 1}},
    {Ease::InQuint, {0, 0.0009765625f, 0.03125f, 0.2373047f, 1}},
    {Ease::OutQuint, {0, 0.7626953f, 0.96875f, 0.9990234f, 1}},
    {Ease::InOutQuint, {0, 0.015625f, 0.5f, 0.984375f, 1}},
    {Ease::InExpo, {0, 0.005524272f, 0.03125f, 0.1767767f, 1}},
    {Ease::OutExpo, {0, 0.8232233f, 0.96875f, 0.9944757f, 1}},
    {Ease::InOutExpo, {0, 0.015625f, 0.5f, 0.984375f, 1}},
    {Ease::InCirc, {0, 0.03175416f, 0.1339746f, 0.3385622f, 1}},
    {Ease::OutCirc, {0, 0.6614378f, 0.8660254f, 0.9682458f, 1}},
    {Ease::InOutCirc, {0, 0.0669873f, 0.5f, 0.9330127f, 1}},
    {Ease::InBack, {0, -0.06413656f, -0.0876975f, 0.1825903f, 1}},
    {Ease::OutBack, {0, 0.8174097f, 1.087697f, 1.064137f, 1}},
    {Ease::InOutBack, {0, -0.09968184f, 0.5f, 1.099682f, 1}},
    {Ease::InElastic, {0, -0.005524272f, -0.015625f, 0.08838835f, 1}},
    {Ease::OutElastic, {0, 0.9116117f, 1.015625f, 1.005524f, 1}},
    {Ease::InOutElastic, {0, -0.0078125f, 0.5f, 1.007812f, 1}},
    {Ease::InBounce, {0, 0.02734375f, 0.234375f, 0.5273438f, 1}},
    {Ease::OutBounce, {0, 0.4726562f, 0.765625f, 0.9726562f, 1}},
    {Ease::InOutBounce, {0, 0.1171875f, 0.5f, 0.8828125f, 1}},
};
}  // namespace

TEST(Ease, EveryCurveMatchesTheStandardValues) {
  // The table covers the whole enum exactly once.
  ASSERT_EQ(std::size(kCases), static_cast<size_t>(Ease::InOutBounce) + 1);
  // Quarters are exact in float, so the inputs add no rounding error of their own.
  const float ts[5] = {0, 0.25f, 0.5f, 0.75f, 1};
  for (const EaseCase& c : kCases) {
    for (int i = 0; i < 5; ++i)
      EXPECT_NEAR(engine::EvaluateEase(c.ease, ts[i]), c.at[i], 2e-6f) << engine::EaseName(c.ease) << " at " << ts[i];
    // Exact equality, not a tolerance: both ways of reaching a curve must give the same float.
    EXPECT_EQ(engine::EaseCurve(c.ease)(0.5f), engine::EvaluateEase(c.ease, 0.5f));
  }
}

TEST(Ease, DefaultIsOutQuad) { EXPECT_EQ(engine::kDefaultEase, Ease::OutQuad); }
