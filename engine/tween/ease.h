#pragma once
// Easing curves: float(float t) with t in [0,1], 0 -> 0 and 1 -> 1 (Back and Elastic overshoot
// in between). Robert Penner's equations; Back overshoot 1.70158 (in-out 1.70158 * 1.525),
// Elastic period 0.3 for in, out and in-out, Bounce the four-arc curve with 7.5625.
#include <cstdint>
#include <functional>

namespace engine {

enum class Ease : uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// The ease a tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

using EaseFunction = std::function<float(float)>;

// Evaluates the curve at t (not clamped; the curves are defined on [0,1]).
float EvaluateEase(Ease ease, float t);
// The curve as a plain function pointer.
float (*EaseCurve(Ease ease))(float);
// "OutQuad" etc.
const char* EaseName(Ease ease);

namespace ease {
float Linear(float t);
float InSine(float t);
float OutSine(float t);
float InOutSine(float t);
float InQuad(float t);
float OutQuad(float t);
float InOutQuad(float t);
float InCubic(float t);
float OutCubic(float t);
float InOutCubic(float t);
float InQuart(float t);
float OutQuart(float t);
float InOutQuart(float t);
float InQuint(float t);
float OutQuint(float t);
float InOutQuint(float t);
float InExpo(float t);
float OutExpo(float t);
float InOutExpo(float t);
float InCirc(float t);
float OutCirc(float t);
float InOutCirc(float t);
float InBack(float t);
float OutBack(float t);
float InOutBack(float t);
float InElastic(float t);
float OutElastic(float t);
float InOutElastic(float t);
float InBounce(float t);
float OutBounce(float t);
float InOutBounce(float t);
}  // namespace ease

}  // namespace engine
