// Easing curves against Penner's equations written out independently here (closed forms, in
// double precision), plus the tabled values at 0, 0.5 and 1.
#include "game/framework/extensions/ease_function_helper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace vorn {
namespace {

namespace E = EaseFunctionHelper;
constexpr double kPi = 3.14159265358979323846;

// Both arguments become double, so whole-number bases and exponents can be passed freely. A
// negative base needs a whole exponent: Pow(-0.5, 3) is -0.125, while a fractional exponent would
// give NaN.
double Pow(double b, double e) { return std::pow(b, e); }

// Four parabolas that meet at height 1, where t is 1/2.75, 2/2.75 and 2.5/2.75. For t = 0.5 the
// second applies: 0.5 - 1.5/2.75 is about -0.04545, its square times 7.5625 is 0.015625, and
// adding 0.75 gives 0.765625, the value tabled for EaseOutBounce.
double OutBounceRef(double t) {
  const double n1 = 7.5625, d1 = 2.75;
  if (t < 1 / d1) return n1 * t * t;
  if (t < 2 / d1) return n1 * (t - 1.5 / d1) * (t - 1.5 / d1) + 0.75;
  if (t < 2.5 / d1) return n1 * (t - 2.25 / d1) * (t - 2.25 / d1) + 0.9375;
  return n1 * (t - 2.625 / d1) * (t - 2.625 / d1) + 0.984375;
}

// Elastic with period 0.3 and phase shift 0.075, amplitude 1.
double ElasticWave(double u) { return std::sin((u - 0.075) * 2 * kPi / 0.3); }

// One row ties both overloads of a curve to two separate checks: a formula usable at any point and
// three fixed numbers. A slip in the formula would therefore disagree with the table as well.
struct Curve {
  std::string name;
  // The same overloaded name initialises this field and the next; the pointer type picks which
  // overload is stored. The arguments are start, end and value.
  float (*three)(float, float, float);
  float (*one)(float);
  // A std::function is needed because some references capture constants or the inOut helper, and a
  // capturing lambda does not convert to a plain function pointer.
  std::function<double(double)> reference;  // the curve from 0 to 1
  float at0, atHalf, at1;                    // the tabled values
};

// The lambdas capture by value because they outlive this call inside the returned vector.
// Capturing c1, c2 or inOut by reference would leave them dangling.
std::vector<Curve> Curves() {
  // c2 is about 2.59491 and is used by the in-out Back curve alone; the one-sided Back curves use
  // c1. With c1, EaseInBack at 0.5 is 2.70158 * 0.125 - 1.70158 * 0.25 = -0.0876975.
  const double c1 = 1.70158, c2 = 1.70158 * 1.525;
  // Runs just the half that applies, with exactly 0.5 going to the second. That matters for the
  // circular curve, whose first half would take the square root of a negative number beyond 0.5.
  auto inOut = [](double t, auto lo, auto hi) { return t < 0.5 ? lo(t) : hi(t); };
  return {
      {"EaseInQuad", E::EaseInQuad, E::EaseInQuad, [](double t) { return t * t; }, 0, 0.25f, 1},
      {"EaseOutQuad", E::EaseOutQuad, E::EaseOutQuad, [](double t) { return 1 - Pow(1 - t, 2); }, 0, 0.75f, 1},
      {"EaseInOutQuad", E::EaseInOutQuad, E::EaseInOutQuad,
       [=](double t) {
         // The halves mirror each other: 0.25 gives 2 * 0.0625 = 0.125, and 0.75 gives 1 - 0.25 /
         // 2 = 0.875.
         return inOut(t, [](double x) { return 2 * x * x; }, [](double x) { return 1 - Pow(-2 * x + 2, 2) / 2; });
       },
       0, 0.5f, 1},
      {"EaseInCubic", E::EaseInCubic, E::EaseInCubic, [](double t) { return Pow(t, 3); }, 0, 0.125f, 1},
      {"EaseOutCubic", E::EaseOutCubic, E::EaseOutCubic, [](double t) { return 1 - Pow(1 - t, 3); }, 0, 0.875f, 1},
      {"EaseInOutCubic", E::EaseInOutCubic, E::EaseInOutCubic,
       [=](double t) {
         // The leading factor is 2 to the power minus one, which makes the halves meet in the
         // middle: 4 * 0.5^3 = 0.5. The fourth and fifth powers use 8 and 16 for the same reason.
         return inOut(t, [](double x) { return 4 * Pow(x, 3); }, [](double x) { return 1 - Pow(-2 * x + 2, 3) / 2; });
       },
       0, 0.5f, 1},
      {"EaseInQuart", E::EaseInQuart, E::EaseInQuart, [](double t) { return Pow(t, 4); }, 0, 0.0625f, 1},
      {"EaseOutQuart", E::EaseOutQuart, E::EaseOutQuart, [](double t) { return 1 - Pow(1 - t, 4); }, 0, 0.9375f, 1},
      {"EaseInOutQuart", E::EaseInOutQuart, E::EaseInOutQuart,
       [=](double t) {
         return inOut(t, [](double x) { return 8 * Pow(x, 4); }, [](double x) { return 1 - Pow(-2 * x + 2, 4) / 2; });
       },
       0, 0.5f, 1},
      {"EaseInQuint", E::EaseInQuint, E::EaseInQuint, [](double t) { return Pow(t, 5); }, 0, 0.03125f, 1},
      {"EaseOutQuint", E::EaseOutQuint, E::EaseOutQuint, [](double t) { return 1 - Pow(1 - t, 5); }, 0, 0.96875f, 1},
      {"EaseInOutQuint", E::EaseInOutQuint, E::EaseInOutQuint,
       [=](double t) {
         return inOut(t, [](double x) { return 16 * Pow(x, 5); }, [](double x) { return 1 - Pow(-2 * x + 2, 5) / 2; });
       },
       0, 0.5f, 1},
      {"EaseInSine", E::EaseInSine, E::EaseInSine, [](double t) { return 1 - std::cos(t * kPi / 2); }, 0,
       0.29289322f, 1},
      {"EaseOutSine", E::EaseOutSine, E::EaseOutSine, [](double t) { return std::sin(t * kPi / 2); }, 0, 0.70710678f,
       1},
      {"EaseInOutSine", E::EaseInOutSine, E::EaseInOutSine, [](double t) { return -(std::cos(kPi * t) - 1) / 2; }, 0,
       0.5f, 1},
      // Expo has no special case at the ends.
      {"EaseInExpo", E::EaseInExpo, E::EaseInExpo, [](double t) { return Pow(2, 10 * t - 10); }, 1.0f / 1024,
       0.03125f, 1},
      {"EaseOutExpo", E::EaseOutExpo, E::EaseOutExpo, [](double t) { return 1 - Pow(2, -10 * t); }, 0, 0.96875f,
       1 - 1.0f / 1024},
      {"EaseInOutExpo", E::EaseInOutExpo, E::EaseInOutExpo,
       [=](double t) {
         // At 0 the first half gives 2^-10 / 2 = 1/2048, the small offset tabled for this curve;
         // at 0.5 the second gives (2 - 1) / 2 = 0.5.
         return inOut(t, [](double x) { return Pow(2, 20 * x - 10) / 2; },
                      [](double x) { return (2 - Pow(2, -20 * x + 10)) / 2; });
       },
       1.0f / 2048, 0.5f, 1 - 1.0f / 2048},
      {"EaseInCirc", E::EaseInCirc, E::EaseInCirc, [](double t) { return 1 - std::sqrt(1 - t * t); }, 0, 0.13397460f,
       1},
      {"EaseOutCirc", E::EaseOutCirc, E::EaseOutCirc, [](double t) { return std::sqrt(1 - Pow(t - 1, 2)); }, 0,
       0.86602540f, 1},
      {"EaseInOutCirc", E::EaseInOutCirc, E::EaseInOutCirc,
       [=](double t) {
         return inOut(t, [](double x) { return (1 - std::sqrt(1 - Pow(2 * x, 2))) / 2; },
                      [](double x) { return (std::sqrt(1 - Pow(-2 * x + 2, 2)) + 1) / 2; });
       },
       0, 0.5f, 1},
      {"EaseInBounce", E::EaseInBounce, E::EaseInBounce, [](double t) { return 1 - OutBounceRef(1 - t); }, 0,
       0.234375f, 1},
      {"EaseOutBounce", E::EaseOutBounce, E::EaseOutBounce, OutBounceRef, 0, 0.765625f, 1},
      {"EaseInOutBounce", E::EaseInOutBounce, E::EaseInOutBounce,
       [=](double t) {
         // Each half is a full bounce squeezed into half the time and height. At 0.25 the first
         // half gives (1 - OutBounceRef(0.5)) / 2 = (1 - 0.765625) / 2 = 0.1171875.
         return inOut(t, [](double x) { return (1 - OutBounceRef(1 - 2 * x)) / 2; },
                      [](double x) { return (1 + OutBounceRef(2 * x - 1)) / 2; });
       },
       0, 0.5f, 1},
      {"EaseInBack", E::EaseInBack, E::EaseInBack, [=](double t) { return (c1 + 1) * Pow(t, 3) - c1 * t * t; }, 0,
       -0.0876975f, 1},
      {"EaseOutBack", E::EaseOutBack, E::EaseOutBack,
       [=](double t) { return 1 + (c1 + 1) * Pow(t - 1, 3) + c1 * Pow(t - 1, 2); }, 0, 1.0876975f, 1},
      {"EaseInOutBack", E::EaseInOutBack, E::EaseInOutBack,
       [=](double t) {
         // The curve leaves the 0 to 1 range on purpose: at 0.25 it is 0.25 * (3.59491 * 0.5 -
         // 2.59491) / 2, about -0.0997.
         return inOut(t, [=](double x) { return (Pow(2 * x, 2) * ((c2 + 1) * 2 * x - c2)) / 2; },
                      [=](double x) { return (Pow(2 * x - 2, 2) * ((c2 + 1) * (x * 2 - 2) + c2) + 2) / 2; });
       },
       0, 0.5f, 1},
      {"EaseInElastic", E::EaseInElastic, E::EaseInElastic,
       [](double t) { return t == 0 ? 0 : t == 1 ? 1 : -Pow(2, 10 * (t - 1)) * ElasticWave(t - 1); }, 0, -0.015625f,
       1},
      {"EaseOutElastic", E::EaseOutElastic, E::EaseOutElastic,
       [](double t) { return t == 0 ? 0 : t == 1 ? 1 : Pow(2, -10 * t) * ElasticWave(t) + 1; }, 0, 1.015625f, 1},
      {"EaseInOutElastic", E::EaseInOutElastic, E::EaseInOutElastic,
       [](double t) {
         // Written as 0.0 and 1.0 because the return statements of a lambda without a declared
         // type must all deduce the same one; a plain 0 would be an int and not compile. The ends
         // need their own cases, since the formula at t = 1 gives about 1.000244.
         if (t == 0) return 0.0;
         if (t == 1) return 1.0;
         // Moves the middle to u = 0, where ElasticWave is sin(-pi/2) = -1, so the second branch
         // yields 0.5 * 1 * -1 + 1 = 0.5.
         const double u = 2 * t - 1;
         return t < 0.5 ? -0.5 * Pow(2, 10 * u) * ElasticWave(u) : 0.5 * Pow(2, -10 * u) * ElasticWave(u) + 1;
       },
       0, 0.5f, 1},
  };
}

// 0, 0.5 and 1 are exact in binary, so the input adds no rounding and the tolerance can be tighter
// than in the sweep below.
TEST(EaseFunctionHelper, TabledValuesAtZeroHalfAndOne) {
  for (const Curve& c : Curves()) {
    // The checks in this loop share their source lines for all curves, so the trace is what names
    // the curve that failed.
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.one(0.0f), c.at0, 1e-6);
    EXPECT_NEAR(c.one(0.5f), c.atHalf, 1e-6);
    EXPECT_NEAR(c.one(1.0f), c.at1, 1e-6);
  }
}

TEST(EaseFunctionHelper, EveryCurveFollowsPennersEquations) {
  // The points fall on both sides of the bounce joints near 0.364, 0.727 and 0.909 (0.3 and 0.37,
  // 0.63 and 0.75, 0.88 and 0.97), and 0.5 with 0.51 covers the switch to the second half.
  const std::vector<float> values{0.0f, 0.05f, 0.2f, 0.3f, 0.37f, 0.5f, 0.51f, 0.63f, 0.75f, 0.88f, 0.97f, 1.0f};
  for (const Curve& c : Curves()) {
    for (float v : values) {
      SCOPED_TRACE(c.name + " at " + std::to_string(v));
      // The float is widened, not retyped as a double literal, so the reference sees the same
      // rounded input as the curve, for example 0.05f and not 0.05.
      const double expected = c.reference(v);
      EXPECT_NEAR(c.one(v), expected, 2e-5);
      // The three-argument form maps the same curve onto [start, end], also for a falling range.
      EXPECT_NEAR(c.three(2.0f, -4.0f, v), 2.0 - 6.0 * expected, 1e-4);
      // The range is 20 wide, so the one-argument tolerance scales to 20 * 2e-5 = 4e-4. EaseInQuad
      // at 0.5 should give 10 + 20 * 0.25 = 15.
      EXPECT_NEAR(c.three(10.0f, 30.0f, v), 10.0 + 20.0 * expected, 4e-4);
    }
  }
}

TEST(EaseFunctionHelper, ElasticEndsAreExactForAnyRange) {
  // The casts are required: an overloaded function name has no single type, so the braced list
  // could not be deduced without choosing the three-argument form.
  for (auto f : {static_cast<float (*)(float, float, float)>(E::EaseInElastic),
                 static_cast<float (*)(float, float, float)>(E::EaseOutElastic),
                 static_cast<float (*)(float, float, float)>(E::EaseInOutElastic)}) {
    // Compared with EXPECT_EQ because the ends must be hit exactly. Without its end case the out
    // curve would finish at about 1.000488 of the range, which is 7.5022 here and not 7.5.
    EXPECT_EQ(f(3.0f, 7.5f, 0.0f), 3.0f);
    EXPECT_EQ(f(3.0f, 7.5f, 1.0f), 7.5f);
  }
}

TEST(EaseFunctionHelper, ValuesOutsideZeroToOneAreNotClampedExceptLinearAndSpring) {
  // The formula simply continues past the ends: 2 squared is 4, and for the out curve at -1 it is
  // 1 - 2 * 2 = -3.
  EXPECT_FLOAT_EQ(E::EaseInQuad(0.0f, 1.0f, 2.0f), 4.0f);
  EXPECT_FLOAT_EQ(E::EaseOutQuad(0.0f, 1.0f, -1.0f), -3.0f);
  // Linear limits the value first, so 1.5 counts as 1 and -0.5 as 0. Inside the range it is plain
  // interpolation: 4 + 4 * 0.25 = 5.
  EXPECT_FLOAT_EQ(E::Linear(0.0f, 10.0f, 1.5f), 10.0f);
  EXPECT_FLOAT_EQ(E::Linear(0.0f, 10.0f, -0.5f), 0.0f);
  EXPECT_FLOAT_EQ(E::Linear(4.0f, 8.0f, 0.25f), 5.0f);
  EXPECT_FLOAT_EQ(E::Linear(0.3f), 0.3f);
  // 7 counts as 1 and -1 as 0, where the spring is exactly 1 and 0, so the results are the two
  // ends of the range.
  EXPECT_FLOAT_EQ(E::Spring(2.0f, 6.0f, 7.0f), 6.0f);
  EXPECT_FLOAT_EQ(E::Spring(2.0f, 6.0f, -1.0f), 2.0f);
}

TEST(EaseFunctionHelper, Spring) {
  auto reference = [](double v) {
    // The right side reads the incoming v throughout, since the assignment happens last. For 0.5
    // the sine is about 0.7209, times 0.5^2.2 gives 0.1569, plus 0.5 is 0.6569, and times 1.6 is
    // 1.0510. The fractional power needs v to be at most 1.
    v = (std::sin(v * kPi * (0.2 + 2.5 * v * v * v)) * Pow(1 - v, 2.2) + v) * (1 + 1.2 * (1 - v));
    return v;
  };
  for (float v : {0.0f, 0.1f, 0.5f, 0.8f, 1.0f}) {
    SCOPED_TRACE(v);
    EXPECT_NEAR(E::Spring(v), reference(v), 1e-5);
    EXPECT_NEAR(E::Spring(1.0f, 3.0f, v), 1.0 + 2.0 * reference(v), 1e-5);
  }
  EXPECT_NEAR(E::Spring(0.5f), 1.0510, 1e-4);  // overshoots past the end
}

TEST(EaseFunctionHelper, SlerpTakesTheShorterArc) {
  // Angles are in degrees and the result is not wrapped back into 0 to 360: 350 to 10 is a step of
  // +20, ending at 370, and 0 to 270 is a step of -90, so halfway is -45. An exact half turn, 0 to
  // 180, goes upwards.
  struct Row {
    float start, end, value, expected;
  };
  const Row rows[] = {
      {350, 10, 0.5f, 360},  // across 0 going up
      {10, 350, 0.5f, 0},    // across 0 going down
      {0, 90, 0.5f, 45},     {90, 0, 0.25f, 67.5f}, {0, 270, 0.5f, -45},
      {270, 0, 0.5f, 315},   {0, 180, 0.5f, 90},    {350, 10, 1.0f, 370},
  };
  for (const Row& r : rows) {
    EXPECT_NEAR(E::Slerp(r.start, r.end, r.value), r.expected, 1e-4) << r.start << " -> " << r.end << " @ " << r.value;
  }
  // The one-argument form hands its value back unchanged, even beyond 1.
  EXPECT_EQ(E::Slerp(0.3f), 0.3f);
  EXPECT_EQ(E::Slerp(1.7f), 1.7f);
}

// The first argument is the amplitude and the second the time. Zero at time 1 has to be a case of
// its own, as the damped sine there would still be about 0.00085 times the amplitude.
TEST(EaseFunctionHelper, Punch) {
  EXPECT_EQ(E::Punch(1.0f, 0.0f), 0.0f);
  EXPECT_EQ(E::Punch(1.0f, 1.0f), 0.0f);
  EXPECT_EQ(E::Punch(5.0f, 1.0f), 0.0f);
  for (float v : {0.05f, 0.1f, 0.5f, 0.9f}) {
    SCOPED_TRACE(v);
    EXPECT_NEAR(E::Punch(2.0f, v), 2.0 * Pow(2, -10.0 * v) * std::sin(v * 2 * kPi / 0.3), 1e-5);
  }
  // 2^-1 * sin(2 * pi / 3) = 0.5 * 0.8660 = 0.4330. The next value is negative because at 0.5 the
  // wave is in its second period, below zero.
  EXPECT_NEAR(E::Punch(1.0f, 0.1f), 0.4330127, 1e-5);
  EXPECT_NEAR(E::Punch(2.0f, 0.5f), -0.0541266, 1e-5);
}

TEST(EaseFunctionHelper, VectorFormsEaseEachComponent) {
  // The components have different starts and lengths, so easing one with the range of another
  // would show.
  const engine::Vec3 start{0.0f, 10.0f, -2.0f}, end{1.0f, 20.0f, 2.0f};
  for (float v : {0.0f, 0.3f, 0.5f, 1.0f}) {
    SCOPED_TRACE(v);
    const engine::Vec3 in = E::EaseInSine(start, end, v);
    const engine::Vec3 out = E::EaseOutSine(start, end, v);
    const engine::Vec3 circ = E::EaseOutCirc(start, end, v);
    for (int a = 0; a < 3; ++a) {
      EXPECT_FLOAT_EQ(in[a], E::EaseInSine(start[a], end[a], v));
      EXPECT_FLOAT_EQ(out[a], E::EaseOutSine(start[a], end[a], v));
      EXPECT_FLOAT_EQ(circ[a], E::EaseOutCirc(start[a], end[a], v));
    }
  }
  const engine::Vec3 half = E::EaseOutSine(start, end, 0.5f);
  // Checks one component against a number worked out apart from the scalar overloads: 10 + 10 *
  // 0.70711 = 17.0711.
  EXPECT_NEAR(half.y, 10.0 + 10.0 * std::sin(kPi / 4), 1e-5);
}

}  // namespace
}  // namespace vorn
