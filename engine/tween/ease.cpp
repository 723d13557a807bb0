/*
 * Computes the easing curves as stateless functions and maps each Ease value to its function and
 * name through one table. The power curves pass their exponent to the shared inline helpers, while
 * the others do their own arithmetic. EvaluateEase, EaseCurve and EaseName all go through Lookup,
 * which indexes the table by enum value, so table order and enum order must match.
 */
#include "engine/tween/ease.h"
#include "engine/tween/ease_inline.h"

#include <cmath>

namespace engine::ease {
namespace {
constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kBack = 1.70158f;
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f;
// A quarter period of shift puts the sine at -1 where the elastic envelope is 1. OutElastic at t
// near 0 is therefore 1 - 1 = 0, and InElastic at t near 1 is -(1 * -1) = 1, so both meet their
// pinned ends without a jump.
constexpr float kElasticShift = kElasticPeriod / 4.0f;
constexpr float kTwoPiOverPeriod = 2.0f * kPi / kElasticPeriod;
using ease_inline::InOutPow;
using ease_inline::InPow;
using ease_inline::OutPow;
}  // namespace

float Linear(float t) { return t; }
float InSine(float t) { return 1.0f - std::cos(t * kHalfPi); }
float OutSine(float t) { return std::sin(t * kHalfPi); }
float InOutSine(float t) { return -(std::cos(kPi * t) - 1.0f) * 0.5f; }
float InQuad(float t) { return InPow(t, 2); }
float OutQuad(float t) { return OutPow(t, 2); }
float InOutQuad(float t) { return InOutPow(t, 2); }
float InCubic(float t) { return InPow(t, 3); }
float OutCubic(float t) { return OutPow(t, 3); }
float InOutCubic(float t) { return InOutPow(t, 3); }
float InQuart(float t) { return InPow(t, 4); }
float OutQuart(float t) { return OutPow(t, 4); }
float InOutQuart(float t) { return InOutPow(t, 4); }
float InQuint(float t) { return InPow(t, 5); }
float OutQuint(float t) { return OutPow(t, 5); }
float InOutQuint(float t) { return InOutPow(t, 5); }

// At t = 0 the formula alone gives 2^-10, about 0.001, so the start is pinned to an exact 0.
// OutExpo pins its end for the same reason.
float InExpo(float t) { return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f); }
float OutExpo(float t) { return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t); }
float InOutExpo(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
}

// fmax stops a t slightly above 1 from making the root's argument negative, which would give NaN.
float InCirc(float t) { return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t)); }
float OutCirc(float t) { return std::sqrt(std::fmax(0.0f, 1.0f - (t - 1.0f) * (t - 1.0f))); }
float InOutCirc(float t) {
  if (t < 0.5f) return (1.0f - std::sqrt(std::fmax(0.0f, 1.0f - 4.0f * t * t))) * 0.5f;
  // u falls from 1 to 0 over the second half, mirroring the first. For t = 0.75, u is 0.5, the
  // root is about 0.866 and the result about 0.933.
  float u = -2.0f * t + 2.0f;
  return (std::sqrt(std::fmax(0.0f, 1.0f - u * u)) + 1.0f) * 0.5f;
}

// The squared term wins early on, so the curve first dips below 0: at t = 0.5 it is about 0.338 -
// 0.425 = -0.088.
float InBack(float t) { return (kBack + 1.0f) * t * t * t - kBack * t * t; }
float OutBack(float t) {
  float u = t - 1.0f;
  return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
}
float InOutBack(float t) {
  if (t < 0.5f) {
    float u = 2.0f * t;
    return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) * 0.5f;
  }
  // u runs from -1 to 0 here. At t = 0.5 the bracket is -1, giving (-1 + 2) * 0.5 = 0.5, the value
  // the first half ends on.
  float u = 2.0f * t - 2.0f;
  return (u * u * ((kBackInOut + 1.0f) * u + kBackInOut) + 2.0f) * 0.5f;
}

float InElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  float u = t - 1.0f;
  return -std::exp2(10.0f * u) * std::sin((u - kElasticShift) * kTwoPiOverPeriod);
}
float OutElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return std::exp2(-10.0f * t) * std::sin((t - kElasticShift) * kTwoPiOverPeriod) + 1.0f;
}
float InOutElastic(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // Maps t to -1..1 so that one wave serves both halves. At u = 0 the wave is -1, and both
  // branches give 0.5 there.
  float u = 2.0f * t - 1.0f;
  float wave = std::sin((u - kElasticShift) * kTwoPiOverPeriod);
  if (u < 0.0f) return -0.5f * std::exp2(10.0f * u) * wave;
  return 0.5f * std::exp2(-10.0f * u) * wave + 1.0f;
}

// Each branch is a parabola centred on its own arc, lifted so that neighbouring arcs meet at 1.
// For t = 0.5 the second arc applies: t becomes about -0.045, and 0.0156 + 0.75 gives about 0.766.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
float InBounce(float t) { return 1.0f - OutBounce(1.0f - t); }
float InOutBounce(float t) {
  return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + OutBounce(2.0f * t - 1.0f)) * 0.5f;
}

}  // namespace engine::ease

namespace engine {

namespace {
struct Entry {
  float (*fn)(float);
  const char* name;
};
constexpr Entry kEases[] = {
    {ease::Linear, "Linear"},
    {ease::InSine, "InSine"},         {ease::OutSine, "OutSine"},         {ease::InOutSine, "InOutSine"},
    {ease::InQuad, "InQuad"},         {ease::OutQuad, "OutQuad"},         {ease::InOutQuad, "InOutQuad"},
    {ease::InCubic, "InCubic"},       {ease::OutCubic, "OutCubic"},       {ease::InOutCubic, "InOutCubic"},
    {ease::InQuart, "InQuart"},       {ease::OutQuart, "OutQuart"},       {ease::InOutQuart, "InOutQuart"},
    {ease::InQuint, "InQuint"},       {ease::OutQuint, "OutQuint"},       {ease::InOutQuint, "InOutQuint"},
    {ease::InExpo, "InExpo"},         {ease::OutExpo, "OutExpo"},         {ease::InOutExpo, "InOutExpo"},
    {ease::InCirc, "InCirc"},         {ease::OutCirc, "OutCirc"},         {ease::InOutCirc, "InOutCirc"},
    {ease::InBack, "InBack"},         {ease::OutBack, "OutBack"},         {ease::InOutBack, "InOutBack"},
    {ease::InElastic, "InElastic"},   {ease::OutElastic, "OutElastic"},   {ease::InOutElastic, "InOutElastic"},
    {ease::InBounce, "InBounce"},     {ease::OutBounce, "OutBounce"},     {ease::InOutBounce, "InOutBounce"},
};
constexpr int kEaseCount = static_cast<int>(sizeof(kEases) / sizeof(kEases[0]));
// This compares only the number of rows, so a new Ease value also needs its row at the matching
// position.
static_assert(kEaseCount == static_cast<int>(Ease::InOutBounce) + 1, "ease table out of step with the enum");

// A value cast from an integer outside the enum falls back to Linear instead of reading past the
// table.
const Entry& Lookup(Ease e) {
  int i = static_cast<int>(e);
  return (i >= 0 && i < kEaseCount) ? kEases[i] : kEases[0];
}
}  // namespace

float EvaluateEase(Ease e, float t) { return Lookup(e).fn(t); }
float (*EaseCurve(Ease e))(float) { return Lookup(e).fn; }
const char* EaseName(Ease e) { return Lookup(e).name; }

}  // namespace engine
