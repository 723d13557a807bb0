#include "game/framework/extensions/ease_function_helper.h"

#include <cmath>

namespace vorn::EaseFunctionHelper {

namespace {
constexpr float kPi = engine::Pi;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackInOutFactor = 1.525f;
constexpr float kElasticPeriod = 0.3f;
constexpr float kElasticShift = kElasticPeriod / 4.0f;
}  // namespace

float Linear(float start, float end, float value) { return start + (end - start) * engine::Clamp01(value); }

float Slerp(float start, float end, float value) {
  const float d = end - start;
  if (d < -180.0f) return start + ((360.0f - start) + end) * value;
  if (d > 180.0f) return start - ((360.0f - end) + start) * value;
  return start + d * value;
}
float Slerp(float value) { return value; }

float Spring(float start, float end, float value) {
  float v = engine::Clamp01(value);
  v = (std::sin(v * kPi * (0.2f + 2.5f * v * v * v)) * std::pow(1.0f - v, 2.2f) + v) * (1.0f + 1.2f * (1.0f - v));
  return start + (end - start) * v;
}

float Punch(float amplitude, float value) {
  if (value == 0.0f || value == 1.0f) return 0.0f;
  return amplitude * std::pow(2.0f, -10.0f * value) * std::sin(value * (2.0f * kPi) / kElasticPeriod);
}

// ---- polynomial families ----
float EaseInQuad(float start, float end, float value) {
  end -= start;
  return end * value * value + start;
}
float EaseOutQuad(float start, float end, float value) {
  end -= start;
  return -end * value * (value - 2.0f) + start;
}
float EaseInOutQuad(float start, float end, float value) {
  value /= 0.5f;
  end -= start;
  if (value < 1.0f) return end * 0.5f * value * value + start;
  value -= 1.0f;
  return -end * 0.5f * (value * (value - 2.0f) - 1.0f) + start;
}

float EaseInCubic(float start, float end, float value) {
  end -= start;
  return end * value * value * value + start;
}
float EaseOutCubic(float start, float end, float value) {
  value -= 1.0f;
  end -= start;
  return end * (value * value * value + 1.0f) + start;
}
float EaseInOutCubic(float start, float end, float value) {
  value /= 0.5f;
  end -= start;
  if (value < 1.0f) return end * 0.5f * value * value * value + start;
  value -= 2.0f;
  return end * 0.5f * (value * value * value + 2.0f) + start;
}

float EaseInQuart(float start, float end, float value) {
  end -= start;
  return end * value * value * value * value + start;
}
float EaseOutQuart(float start, float end, float value) {
  value -= 1.0f;
  end -= start;
  return -end * (value * value * value * value - 1.0f) + start;
}
float EaseInOutQuart(float start, float end, float value) {
  value /= 0.5f;
  end -= start;
  if (value < 1.0f) return end * 0.5f * value * value * value * value + start;
  value -= 2.0f;
  return -end * 0.5f * (value * value * value * value - 2.0f) + start;
}

float EaseInQuint(float start, float end, float value) {
  end -= start;
  return end * value * value * value * value * value + start;
}
float EaseOutQuint(float start, float end, float value) {
  value -= 1.0f;
  end -= start;
  return end * (value * value * value * value * value + 1.0f) + start;
}
float EaseInOutQuint(float start, float end, float value) {
  value /= 0.5f;
  end -= start;
  if (value < 1.0f) return end * 0.5f * value * value * value * value * value + start;
  value -= 2.0f;
  return end * 0.5f * (value * value * value * value * value + 2.0f) + start;
}

// ---- sine, expo, circ ----
float EaseInSine(float start, float end, float value) {
  end -= start;
  return -end * std::cos(value * (kPi * 0.5f)) + end + start;
}
float EaseOutSine(float start, float end, float value) {
  end -= start;
  return end * std::sin(value * (kPi * 0.5f)) + start;
}
float EaseInOutSine(float start, float end, float value) {
  end -= start;
  return -end * 0.5f * (std::cos(kPi * value) - 1.0f) + start;
}

float EaseInExpo(float start, float end, float value) {
  end -= start;
  return end * std::pow(2.0f, 10.0f * (value - 1.0f)) + start;
}
float EaseOutExpo(float start, float end, float value) {
  end -= start;
  return end * (-std::pow(2.0f, -10.0f * value) + 1.0f) + start;
}
float EaseInOutExpo(float start, float end, float value) {
  value /= 0.5f;
  end -= start;
  if (value < 1.0f) return end * 0.5f * std::pow(2.0f, 10.0f * (value - 1.0f)) + start;
  value -= 1.0f;
  return end * 0.5f * (-std::pow(2.0f, -10.0f * value) + 2.0f) + start;
}

float EaseInCirc(float start, float end, float value) {
  end -= start;
  return -end * (std::sqrt(1.0f - value * value) - 1.0f) + start;
}
float EaseOutCirc(float start, float end, float value) {
  value -= 1.0f;
  end -= start;
  return end * std::sqrt(1.0f - value * value) + start;
}
float EaseInOutCirc(float start, float end, float value) {
  value /= 0.5f;
  end -= start;
  if (value < 1.0f) return -end * 0.5f * (std::sqrt(1.0f - value * value) - 1.0f) + start;
  value -= 2.0f;
  return end * 0.5f * (std::sqrt(1.0f - value * value) + 1.0f) + start;
}

// ---- bounce ----
float EaseOutBounce(float start, float end, float value) {
  end -= start;
  if (value < 1.0f / 2.75f) return end * (7.5625f * value * value) + start;
  if (value < 2.0f / 2.75f) {
    value -= 1.5f / 2.75f;
    return end * (7.5625f * value * value + 0.75f) + start;
  }
  if (value < 2.5f / 2.75f) {
    value -= 2.25f / 2.75f;
    return end * (7.5625f * value * value + 0.9375f) + start;
  }
  value -= 2.625f / 2.75f;
  return end * (7.5625f * value * value + 0.984375f) + start;
}
float EaseInBounce(float start, float end, float value) {
  end -= start;
  return end - EaseOutBounce(0.0f, end, 1.0f - value) + start;
}
float EaseInOutBounce(float start, float end, float value) {
  end -= start;
  if (value < 0.5f) return EaseInBounce(0.0f, end, value * 2.0f) * 0.5f + start;
  return EaseOutBounce(0.0f, end, value * 2.0f - 1.0f) * 0.5f + end * 0.5f + start;
}

// ---- back ----
float EaseInBack(float start, float end, float value) {
  end -= start;
  const float s = kBackOvershoot;
  return end * value * value * ((s + 1.0f) * value - s) + start;
}
float EaseOutBack(float start, float end, float value) {
  end -= start;
  const float s = kBackOvershoot;
  value -= 1.0f;
  return end * (value * value * ((s + 1.0f) * value + s) + 1.0f) + start;
}
float EaseInOutBack(float start, float end, float value) {
  end -= start;
  const float s = kBackOvershoot * kBackInOutFactor;
  value /= 0.5f;
  if (value < 1.0f) return end * 0.5f * (value * value * ((s + 1.0f) * value - s)) + start;
  value -= 2.0f;
  return end * 0.5f * (value * value * ((s + 1.0f) * value + s) + 2.0f) + start;
}

// ---- elastic ----
float EaseInElastic(float start, float end, float value) {
  end -= start;
  if (value == 0.0f) return start;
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
  return a * std::pow(2.0f, -10.0f * value) * std::sin((value - kElasticShift) * (2.0f * kPi) / kElasticPeriod) +
         end + start;
}
float EaseInOutElastic(float start, float end, float value) {
  end -= start;
  if (value == 0.0f) return start;
  value /= 0.5f;
  if (value == 2.0f) return start + end;
  const float a = end;
  value -= 1.0f;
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
float Linear(float value) { return Linear(0.0f, 1.0f, value); }
float Spring(float value) { return Spring(0.0f, 1.0f, value); }

// ---- vectors ----
engine::Vec3 EaseInSine(const engine::Vec3& start, const engine::Vec3& end, float value) {
  return {EaseInSine(start.x, end.x, value), EaseInSine(start.y, end.y, value), EaseInSine(start.z, end.z, value)};
}
engine::Vec3 EaseOutSine(const engine::Vec3& start, const engine::Vec3& end, float value) {
  return {EaseOutSine(start.x, end.x, value), EaseOutSine(start.y, end.y, value), EaseOutSine(start.z, end.z, value)};
}
engine::Vec3 EaseOutCirc(const engine::Vec3& start, const engine::Vec3& end, float value) {
  return {EaseOutCirc(start.x, end.x, value), EaseOutCirc(start.y, end.y, value), EaseOutCirc(start.z, end.z, value)};
}

}  // namespace vorn::EaseFunctionHelper
