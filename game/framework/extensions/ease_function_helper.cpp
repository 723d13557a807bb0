/*
 * Computes eased values for animation: given a start, an end and a progress value, each
 * three-argument curve returns the number to show at that progress. The quad, cubic, quart, quint,
 * sine, bounce and back curves take their shape from the engine's tween functions through Eased,
 * while the remaining ones are worked out here. The one-argument forms call the three-argument
 * ones with the range 0 to 1, and the vector forms call them once per component. Nothing is stored
 * between calls, so the caller advances the progress itself. Linear and Spring clamp that
 * progress, whereas the other curves here use it as given.
 */
#include "game/framework/extensions/ease_function_helper.h"

#include <cmath>

#include "engine/tween/ease.h"

namespace vorn::EaseFunctionHelper {

namespace {
constexpr float kPi = engine::Pi;
// The sine in Punch and the elastic curves repeats every 0.3 of its input; EaseInOutElastic
// doubles value first, so there a swing takes 0.15 of the progress.
constexpr float kElasticPeriod = 0.3f;
// A quarter period puts the sine at -1 when its input is 0. That cancels the added range in
// EaseOutElastic, so the curve leaves from start without a jump.
constexpr float kElasticShift = kElasticPeriod / 4.0f;
}  // namespace

float Linear(float start, float end, float value) { return start + (end - start) * engine::Clamp01(value); }

// Interpolates degrees the short way round when the two angles lie more than 180 apart. The result
// is not wrapped back into 0 to 360: from 350 to 10 the step is (360 - 350) + 10 = 20, giving 360
// halfway and 370 at the end; from 10 to 350 it ends at -10. A gap of exactly 180 takes the direct
// path.
float Slerp(float start, float end, float value) {
  const float d = end - start;
  if (d < -180.0f) return start + ((360.0f - start) + end) * value;
  if (d > 180.0f) return start - ((360.0f - end) + start) * value;
  return start + d * value;
}
float Slerp(float value) { return value; }

float Spring(float start, float end, float value) {
  // The clamp also keeps the base of the power below from going negative, which with the exponent
  // 2.2 would give NaN.
  float v = engine::Clamp01(value);
  // The sine term fades out as v nears 1 and the last factor falls from 2.2 to 1, so the curve
  // still ends on 1. In between it can overshoot: v = 0.5 gives about 1.05.
  v = (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(1.0f - v, 2.2f) + v) * (1.0f + 1.2f * (1.0f - v));
  return start + (end - start) * v;
}

// Returns a decaying swing around zero, not a position, so the caller adds it to a resting value.
// The first peak is near value 0.075, at about 0.59 of amplitude.
float Punch(float amplitude, float value) {
  // At 1 the formula would still leave just under a thousandth of amplitude, so the exact ends are
  // forced to rest.
  if (value == 0.0f || value == 1.0f) return 0.0f;
  return amplitude * std::pow(2.0f, -10.0f * value) * std::sin(value * (2.0f * kPi) / kElasticPeriod);
}

// The curves the engine's tweens use, the same on and beyond [0, 1], are the engine's.
namespace {
// Uses the curve's result as a fraction of the range without clamping it, so a result below 0 or
// above 1 lands outside start and end.
float Eased(float start, float end, float value, float (*curve)(float)) { return start + (end - start) * curve(value); }
}  // namespace

float EaseInQuad(float start, float end, float value) { return Eased(start, end, value, engine::ease::InQuad); }
float EaseOutQuad(float start, float end, float value) { return Eased(start, end, value, engine::ease::OutQuad); }
float EaseInOutQuad(float start, float end, float value) { return Eased(start, end, value, engine::ease::InOutQuad); }
float EaseInCubic(float start, float end, float value) { return Eased(start, end, value, engine::ease::InCubic); }
float EaseOutCubic(float start, float end, float value) { return Eased(start, end, value, engine::ease::OutCubic); }
float EaseInOutCubic(float start, float end, float value) { return Eased(start, end, value, engine::ease::InOutCubic); }
float EaseInQuart(float start, float end, float value) { return Eased(start, end, value, engine::ease::InQuart); }
float EaseOutQuart(float start, float end, float value) { return Eased(start, end, value, engine::ease::OutQuart); }
float EaseInOutQuart(float start, float end, float value) { return Eased(start, end, value, engine::ease::InOutQuart); }
float EaseInQuint(float start, float end, float value) { return Eased(start, end, value, engine::ease::InQuint); }
float EaseOutQuint(float start, float end, float value) { return Eased(start, end, value, engine::ease::OutQuint); }
float EaseInOutQuint(float start, float end, float value) { return Eased(start, end, value, engine::ease::InOutQuint); }
float EaseInSine(float start, float end, float value) { return Eased(start, end, value, engine::ease::InSine); }
float EaseOutSine(float start, float end, float value) { return Eased(start, end, value, engine::ease::OutSine); }
float EaseInOutSine(float start, float end, float value) { return Eased(start, end, value, engine::ease::InOutSine); }
float EaseInBounce(float start, float end, float value) { return Eased(start, end, value, engine::ease::InBounce); }
float EaseOutBounce(float start, float end, float value) { return Eased(start, end, value, engine::ease::OutBounce); }
float EaseInOutBounce(float start, float end, float value) { return Eased(start, end, value, engine::ease::InOutBounce); }
float EaseInBack(float start, float end, float value) { return Eased(start, end, value, engine::ease::InBack); }
float EaseOutBack(float start, float end, float value) { return Eased(start, end, value, engine::ease::OutBack); }
float EaseInOutBack(float start, float end, float value) { return Eased(start, end, value, engine::ease::InOutBack); }

// Expo, circ and elastic are this helper's own: expo has no special case at the ends, circ
// and elastic carry on past [0, 1] where the engine's curves stop.
// ---- expo, circ ----
float EaseInExpo(float start, float end, float value) {
  // From here on end holds the distance to travel, not the target; the other curves below do the
  // same.
  end -= start;
  // At value 0 this leaves 2^-10 of the range: from 0 to 100 it starts near 0.098 and reaches
  // exactly 100 at 1.
  return end * std::pow(2.0f, 10.0f * (value - 1.0f)) + start;
}
float EaseOutExpo(float start, float end, float value) {
  end -= start;
  // Mirrors EaseInExpo: exact at value 0, but about 99.9 at 1 for a range of 0 to 100.
  return end * (-std::pow(2.0f, -10.0f * value) + 1.0f) + start;
}
float EaseInOutExpo(float start, float end, float value) {
  // Doubling value gives each half of the progress its own curve; both meet at half the range when
  // value was 0.5.
  value /= 0.5f;
  end -= start;
  if (value < 1.0f) return end * 0.5f * std::pow(2.0f, 10.0f * (value - 1.0f)) + start;
  value -= 1.0f;
  return end * 0.5f * (-std::pow(2.0f, -10.0f * value) + 2.0f) + start;
}

float EaseInCirc(float start, float end, float value) {
  end -= start;
  // The root is real only for value from -1 to 1; beyond that the result is NaN. From 0 to 10,
  // value 0.6 gives a root of 0.8 and a result of 2.
  return -end * (std::sqrt(1.0f - value * value) - 1.0f) + start;
}
float EaseOutCirc(float start, float end, float value) {
  // Shifting by 1 runs the circle backwards to its top, so value may go from 0 to 2 before the
  // root turns NaN.
  value -= 1.0f;
  end -= start;
  return end * std::sqrt(1.0f - value * value) + start;
}
float EaseInOutCirc(float start, float end, float value) {
  value /= 0.5f;
  end -= start;
  if (value < 1.0f) return -end * 0.5f * (std::sqrt(1.0f - value * value) - 1.0f) + start;
  // Measures the second half back from its end: from 0 to 10, value 0.7 becomes 1.4, then -0.6,
  // and yields 5 * 1.8 = 9.
  value -= 2.0f;
  return end * 0.5f * (std::sqrt(1.0f - value * value) + 1.0f) + start;
}

// ---- elastic ----
float EaseInElastic(float start, float end, float value) {
  end -= start;
  // The formula misses start by about 0.05% of the range at value 0, so the exact end points are
  // returned directly.
  if (value == 0.0f) return start;
  // Since end is now the distance, start + end is the original target.
  if (value == 1.0f) return start + end;
  const float a = end;
  value -= 1.0f;
  return -(a * std::pow(2.0f, 10.0f * value) * std::sin((value - kElasticShift) * (2.0f * kPi) / kElasticPeriod)) +
         start;
}
float EaseOutElastic(float start, float end, float value) {
  end -= start;
  if (value == 0.0f) return start;
  if (value == 1.0f) return start + end;
  const float a = end;
  // Swings around the target with shrinking size: from 0 to 1 it first crosses 1 at value 0.075
  // and is near 1.35 at 0.15.
  return a * std::pow(2.0f, -10.0f * value) * std::sin((value - kElasticShift) * (2.0f * kPi) / kElasticPeriod) +
         end + start;
}
float EaseInOutElastic(float start, float end, float value) {
  end -= start;
  if (value == 0.0f) return start;
  value /= 0.5f;
  // Compares with 2 because value has already been doubled.
  if (value == 2.0f) return start + end;
  const float a = end;
  value -= 1.0f;
  // Negative means the first half, where the swing grows around start; the second half decays
  // around the target. Both give half the range at 0, so the join is smooth.
  if (value < 0.0f) {
    return -0.5f * (a * std::pow(2.0f, 10.0f * value) *
                    std::sin((value - kElasticShift) * (2.0f * kPi) / kElasticPeriod)) +
           start;
  }
  return a * std::pow(2.0f, -10.0f * value) * std::sin((value - kElasticShift) * (2.0f * kPi) / kElasticPeriod) *
             0.5f +
         end + start;
}

// ---- one-argument forms: the curve from 0 to 1 ----
float EaseInQuad(float value) { return EaseInQuad(0.0f, 1.0f, value); }
// Passing three arguments selects the ranged overload, so these forwarders do not call themselves.
float EaseOutQuad(float value) { return EaseOutQuad(0.0f, 1.0f, value); }
float EaseInOutQuad(float value) { return EaseInOutQuad(0.0f, 1.0f, value); }
float EaseInCubic(float value) { return EaseInCubic(0.0f, 1.0f, value); }
float EaseOutCubic(float value) { return EaseOutCubic(0.0f, 1.0f, value); }
float EaseInOutCubic(float value) { return EaseInOutCubic(0.0f, 1.0f, value); }
float EaseInQuart(float value) { return EaseInQuart(0.0f, 1.0f, value); }
float EaseOutQuart(float value) { return EaseOutQuart(0.0f, 1.0f, value); }
float EaseInOutQuart(float value) { return EaseInOutQuart(0.0f, 1.0f, value); }
float EaseInQuint(float value) { return EaseInQuint(0.0f, 1.0f, value); }
float EaseOutQuint(float value) { return EaseOutQuint(0.0f, 1.0f, value); }
float EaseInOutQuint(float value) { return EaseInOutQuint(0.0f, 1.0f, value); }
float EaseInSine(float value) { return EaseInSine(0.0f, 1.0f, value); }
float EaseOutSine(float value) { return EaseOutSine(0.0f, 1.0f, value); }
float EaseInOutSine(float value) { return EaseInOutSine(0.0f, 1.0f, value); }
float EaseInExpo(float value) { return EaseInExpo(0.0f, 1.0f, value); }
float EaseOutExpo(float value) { return EaseOutExpo(0.0f, 1.0f, value); }
float EaseInOutExpo(float value) { return EaseInOutExpo(0.0f, 1.0f, value); }
float EaseInCirc(float value) { return EaseInCirc(0.0f, 1.0f, value); }
float EaseOutCirc(float value) { return EaseOutCirc(0.0f, 1.0f, value); }
float EaseInOutCirc(float value) { return EaseInOutCirc(0.0f, 1.0f, value); }
float EaseInBounce(float value) { return EaseInBounce(0.0f, 1.0f, value); }
float EaseOutBounce(float value) { return EaseOutBounce(0.0f, 1.0f, value); }
float EaseInOutBounce(float value) { return EaseInOutBounce(0.0f, 1.0f, value); }
float EaseInBack(float value) { return EaseInBack(0.0f, 1.0f, value); }
float EaseOutBack(float value) { return EaseOutBack(0.0f, 1.0f, value); }
float EaseInOutBack(float value) { return EaseInOutBack(0.0f, 1.0f, value); }
float EaseInElastic(float value) { return EaseInElastic(0.0f, 1.0f, value); }
float EaseOutElastic(float value) { return EaseOutElastic(0.0f, 1.0f, value); }
float EaseInOutElastic(float value) { return EaseInOutElastic(0.0f, 1.0f, value); }
// Clamps through the ranged form, unlike the one-argument Slerp, which hands value back unchanged.
float Linear(float value) { return Linear(0.0f, 1.0f, value); }
float Spring(float value) { return Spring(0.0f, 1.0f, value); }

// ---- vectors ----
engine::Vec3 EaseInSine(const engine::Vec3& start, const engine::Vec3& end, float value) {
  // All components share one value, so the point stays on the straight line from start to end and
  // only its pace is eased.
  return {EaseInSine(start.x, end.x, value), EaseInSine(start.y, end.y, value), EaseInSine(start.z, end.z, value)};
}
engine::Vec3 EaseOutSine(const engine::Vec3& start, const engine::Vec3& end, float value) {
  return {EaseOutSine(start.x, end.x, value), EaseOutSine(start.y, end.y, value), EaseOutSine(start.z, end.z, value)};
}
engine::Vec3 EaseOutCirc(const engine::Vec3& start, const engine::Vec3& end, float value) {
  // The limit of the scalar form applies here too: value outside 0 to 2 makes the components NaN.
  return {EaseOutCirc(start.x, end.x, value), EaseOutCirc(start.y, end.y, value), EaseOutCirc(start.z, end.z, value)};
}

}  // namespace vorn::EaseFunctionHelper
