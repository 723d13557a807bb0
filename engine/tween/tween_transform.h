#pragma once
// Tweens of a Transform. Each tween targets the transform: it ends silently when the transform's
// object is destroyed, and Tweens::KillTarget(transform) ends it. A null transform gives an
// inactive handle. Durations in seconds, angles in degrees.
#include "engine/core/transform.h"
#include "engine/tween/tween.h"

namespace engine {

enum class RotateMode {
  Fast,           // the shortest way to the end rotation (never more than 180 degrees)
  FastBeyond360,  // the Euler angles run to the given values, so (0, 0, 720) turns twice
};

// World / local position.
Tween DOMove(Transform* t, Vec3 end, float duration);
Tween DOMoveX(Transform* t, float end, float duration);
Tween DOMoveY(Transform* t, float end, float duration);
Tween DOMoveZ(Transform* t, float end, float duration);
Tween DOLocalMove(Transform* t, Vec3 end, float duration);
Tween DOLocalMoveX(Transform* t, float end, float duration);
Tween DOLocalMoveY(Transform* t, float end, float duration);
Tween DOLocalMoveZ(Transform* t, float end, float duration);

// World / local rotation to Euler angles.
Tween DORotate(Transform* t, Vec3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform* t, Vec3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween DORotateQuaternion(Transform* t, Quat end, float duration);
Tween DOLocalRotateQuaternion(Transform* t, Quat end, float duration);

// Local scale.
Tween DOScale(Transform* t, Vec3 end, float duration);
Tween DOScale(Transform* t, float uniformEnd, float duration);

// Shakes the local scale toward punch and back, vibrato oscillations over the duration, fading out,
// and ends on the starting scale. elasticity in [0,1]: how far each swing goes past the start
// (1: as far as the punch, 0: never). Linear ease by default.
Tween DOPunchScale(Transform* t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);

// Shakes the local position (a camera) and ends on the starting position: vibrato random offsets
// per second of up to strength on each axis, each new direction within randomness degrees (0-180)
// of the reverse of the last; with fadeOut the offsets shrink to nothing. Uses engine::Random.
// Linear ease by default.
Tween DOShakePosition(Transform* t, float duration, float strength = 1.0f, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
Tween DOShakePosition(Transform* t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90.0f,
                      bool fadeOut = true);

}  // namespace engine
