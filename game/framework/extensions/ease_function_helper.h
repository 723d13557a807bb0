#pragma once
// Easing curves (Robert Penner's equations) and a few related tweening curves.
//
// Every curve has two forms: (start, end, value) gives the eased value between start and end,
// and (value) gives the same curve from 0 to 1. value runs from 0 to 1 and is not clamped,
// except by Linear and Spring. Parameters: expo uses base 2 and exponent 10 with no special case
// at the ends (value 0 gives start + (end - start) / 1024); back overshoots by 1.70158 (in-out by
// 1.70158 * 1.525); elastic has period 0.3 (also in-out), amplitude end - start and phase shift
// 0.075, and returns the end points exactly at value 0 and 1; bounce is the four-arc 7.5625
// curve, its in form mirrored at 1 - value and its in-out form joined at 0.5.
#include "engine/math/math.h"

namespace vorn::EaseFunctionHelper {

// start + (end - start) * clamp(value, 0, 1).
float Linear(float start, float end, float value);
float Linear(float value);

// Angles in degrees along the shorter arc of the circle (the result may leave [0, 360):
// Slerp(350, 10, 0.5) is 360). The one-argument form returns value unchanged.
float Slerp(float start, float end, float value);
float Slerp(float value);

// Overshoots and settles; value is clamped to [0, 1].
float Spring(float start, float end, float value);
float Spring(float value);

// A decaying shake around 0: 0 at value 0 and 1, amplitude * 2^(-10 value) * sin(value * 2 pi / 0.3)
// in between.
float Punch(float amplitude, float value);

float EaseInQuad(float start, float end, float value);
float EaseInQuad(float value);
float EaseOutQuad(float start, float end, float value);
float EaseOutQuad(float value);
float EaseInOutQuad(float start, float end, float value);
float EaseInOutQuad(float value);
float EaseInCubic(float start, float end, float value);
float EaseInCubic(float value);
float EaseOutCubic(float start, float end, float value);
float EaseOutCubic(float value);
float EaseInOutCubic(float start, float end, float value);
float EaseInOutCubic(float value);
float EaseInQuart(float start, float end, float value);
float EaseInQuart(float value);
float EaseOutQuart(float start, float end, float value);
float EaseOutQuart(float value);
float EaseInOutQuart(float start, float end, float value);
float EaseInOutQuart(float value);
float EaseInQuint(float start, float end, float value);
float EaseInQuint(float value);
float EaseOutQuint(float start, float end, float value);
float EaseOutQuint(float value);
float EaseInOutQuint(float start, float end, float value);
float EaseInOutQuint(float value);
float EaseInSine(float start, float end, float value);
float EaseInSine(float value);
float EaseOutSine(float start, float end, float value);
float EaseOutSine(float value);
float EaseInOutSine(float start, float end, float value);
float EaseInOutSine(float value);
float EaseInExpo(float start, float end, float value);
float EaseInExpo(float value);
float EaseOutExpo(float start, float end, float value);
float EaseOutExpo(float value);
float EaseInOutExpo(float start, float end, float value);
float EaseInOutExpo(float value);
float EaseInCirc(float start, float end, float value);
float EaseInCirc(float value);
float EaseOutCirc(float start, float end, float value);
float EaseOutCirc(float value);
float EaseInOutCirc(float start, float end, float value);
float EaseInOutCirc(float value);
float EaseInBounce(float start, float end, float value);
float EaseInBounce(float value);
float EaseOutBounce(float start, float end, float value);
float EaseOutBounce(float value);
float EaseInOutBounce(float start, float end, float value);
float EaseInOutBounce(float value);
float EaseInBack(float start, float end, float value);
float EaseInBack(float value);
float EaseOutBack(float start, float end, float value);
float EaseOutBack(float value);
float EaseInOutBack(float start, float end, float value);
float EaseInOutBack(float value);
float EaseInElastic(float start, float end, float value);
float EaseInElastic(float value);
float EaseOutElastic(float start, float end, float value);
float EaseOutElastic(float value);
float EaseInOutElastic(float start, float end, float value);
float EaseInOutElastic(float value);

// Per component: the same curve on each of x, y and z, with one value.
engine::Vec3 EaseInSine(const engine::Vec3& start, const engine::Vec3& end, float value);
engine::Vec3 EaseOutSine(const engine::Vec3& start, const engine::Vec3& end, float value);
engine::Vec3 EaseOutCirc(const engine::Vec3& start, const engine::Vec3& end, float value);

}  // namespace vorn::EaseFunctionHelper
