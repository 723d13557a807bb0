#pragma once
// The power curves (Quad to Quint) and Linear as inline code. The ease functions are built from
// these, and the tween update evaluates them in place, so the common eases cost no call per tween
// and give the same values either way.
#include "engine/tween/ease.h"

namespace engine::ease_inline {

inline float Pow(float b, int n) {
  float r = 1.0f;
  for (int i = 0; i < n; ++i) r *= b;
  return r;
}
inline float InPow(float t, int n) { return Pow(t, n); }
inline float OutPow(float t, int n) { return 1.0f - Pow(1.0f - t, n); }
inline float InOutPow(float t, int n) {
  if (t < 0.5f) return Pow(2.0f, n - 1) * Pow(t, n);
  return 1.0f - Pow(-2.0f * t + 2.0f, n) * 0.5f;
}

// EvaluateEase, with the power curves inlined and the others called. Forced inline: the compiler
// otherwise keeps the switch out of line, which is the call this exists to avoid.
[[gnu::always_inline]] inline float Evaluate(Ease e, float t) {
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InQuad: return InPow(t, 2);
    case Ease::OutQuad: return OutPow(t, 2);
    case Ease::InOutQuad: return InOutPow(t, 2);
    case Ease::InCubic: return InPow(t, 3);
    case Ease::OutCubic: return OutPow(t, 3);
    case Ease::InOutCubic: return InOutPow(t, 3);
    case Ease::InQuart: return InPow(t, 4);
    case Ease::OutQuart: return OutPow(t, 4);
    case Ease::InOutQuart: return InOutPow(t, 4);
    case Ease::InQuint: return InPow(t, 5);
    case Ease::OutQuint: return OutPow(t, 5);
    case Ease::InOutQuint: return InOutPow(t, 5);
    default: return EvaluateEase(e, t);
  }
}

}  // namespace engine::ease_inline
