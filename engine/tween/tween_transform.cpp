/*
 * Builds the tweens that move, turn, scale, punch and shake a Transform. Tweens with a plain end
 * value go through On, which gives TweenOf a getter and a setter for one property. Punch and shake
 * return to where they began, so they are plugins instead: Start records the current value, and
 * Apply then writes that value plus an offset computed from the progress it is given. Start has to
 * run before Apply, since the offsets are relative to what it recorded. Both offsets are zero at
 * progress 1.
 */
#include "engine/tween/tween_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/random.h"

namespace engine {

namespace {

// T selects what is interpolated: float for one axis, Vec3 for positions, scales and Euler angles,
// Quat for rotations. The getter and setter must address the same property in the same space.
template <typename T, typename Getter, typename Setter>
Tween On(Transform* t, Getter get, Setter set, T end, float duration) {
  return TweenOf<T>(t, end, duration, std::move(get), std::move(set));
}

// Single axis tweens keep the other two axes as they are at every step.
template <int Axis>
Tween MoveAxis(Transform* t, float end, float duration, bool local) {
  if (local)
    return On<float>(
        t, [](Transform& t) { return t.LocalPosition()[Axis]; },
        [](Transform& t, float v) {
          // The position is read again at each write, so an X tween and a Y tween can run on one
          // transform together. A position captured at the start would undo the other tween's
          // progress.
          Vec3 p = t.LocalPosition();
          p[Axis] = v;
          t.SetLocalPosition(p);
        },
        end, duration);
  return On<float>(
      t, [](Transform& t) { return t.Position()[Axis]; },
      [](Transform& t, float v) {
        Vec3 p = t.Position();
        p[Axis] = v;
        t.SetPosition(p);
      },
      end, duration);
}

Tween Rotate(Transform* t, Vec3 endEuler, float duration, RotateMode mode, bool local) {
  // Interpolating the angles themselves keeps whole turns: from 0 to 720 the halfway value is 360.
  // As a quaternion, 720 degrees is the same rotation as 0, so the turns would be lost.
  if (mode == RotateMode::FastBeyond360) {
    if (local)
      return On<Vec3>(
          t, [](Transform& t) { return t.LocalEulerAngles(); }, [](Transform& t, Vec3 e) { t.SetLocalEulerAngles(e); }, endEuler, duration);
    return On<Vec3>(
        t, [](Transform& t) { return t.EulerAngles(); }, [](Transform& t, Vec3 e) { t.SetEulerAngles(e); }, endEuler, duration);
  }
  Quat end = Euler(endEuler);
  if (local)
    return On<Quat>(
        t, [](Transform& t) { return t.LocalRotation(); }, [](Transform& t, Quat q) { t.SetLocalRotation(Normalized(q)); }, end, duration);
  // A blend of two unit quaternions need not have unit length, so the setter normalizes before
  // writing.
  return On<Quat>(
      t, [](Transform& t) { return t.Rotation(); }, [](Transform& t, Quat q) { t.SetRotation(Normalized(q)); }, end, duration);
}

// Decaying oscillation of the local scale around its start.
class PunchScalePlugin final : public TweenPlugin {
 public:
  // At least one oscillation is forced, and elasticity is clamped to [0,1] so the backward swing
  // can't outgrow the forward one.
  PunchScalePlugin(Transform* t, Vec3 punch, int vibrato, float elasticity)
      : t_(t), punch_(punch), vibrato_(std::max(1, vibrato)), elasticity_(Clamp01(elasticity)) {}
  void Start(bool) override { start_ = t_->LocalScale(); }
  void Apply(float e, int) override {
    float t = Clamp01(e);
    // vibrato_ is a whole number, so the sine completes full cycles and is back near zero at t =
    // 1. With vibrato 1, t = 0.25 gives wave 1 and an offset of 0.75 * punch; t = 0.75 gives -1 *
    // elasticity and a fade of 0.25.
    float wave = std::sin(2.0f * Pi * static_cast<float>(vibrato_) * t);
    if (wave < 0) wave *= elasticity_;
    t_->SetLocalScale(start_ + punch_ * (wave * (1.0f - t)));
  }

 private:
  Transform* t_;
  Vec3 punch_;
  int vibrato_;
  float elasticity_;
  Vec3 start_{1.0f};
};

// A path through random offsets around the start, walked at even pace, ending on the start.
class ShakePositionPlugin final : public TweenPlugin {
 public:
  ShakePositionPlugin(Transform* t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut)
      : t_(t), duration_(duration), strength_(strength), vibrato_(std::max(1, vibrato)),
        randomness_(Clamp(randomness, 0.0f, 180.0f)), fadeOut_(fadeOut) {}
  // Builds the whole path up front, so Apply just interpolates along it. Running Start again draws
  // a new random path from the current position.
  void Start(bool) override {
    start_ = t_->LocalPosition();
    // Two segments are the minimum that leaves a point between the fixed ends; with one, nothing
    // would move. Vibrato 10 over 0.5 seconds gives 5 segments, while 0.05 seconds gives 0, raised
    // to 2.
    int segments = std::max(2, static_cast<int>(static_cast<float>(vibrato_) * duration_));
    // The first and last points stay zero because the loop fills just the ones between them. This
    // is what makes the shake begin and end on start_.
    points_.assign(static_cast<size_t>(segments) + 1, Vec3Zero);
    Vec3 dir = Random::OnUnitSphere();
    for (int i = 1; i < segments; ++i) {
      if (i > 1) {
        Vec3 axis = Random::OnUnitSphere();
        // Starts from the reverse of the last direction and turns it by at most randomness_
        // degrees. With randomness 0 the offsets alternate exactly between two opposite
        // directions.
        Vec3 turned = AngleAxis(Random::Range(-randomness_, randomness_), axis) * -dir;
        Vec3 n = Normalized(turned);
        // A zero-length result has no direction, so the plain reverse is used instead.
        dir = SqrMagnitude(n) > 0 ? n : -dir;
      }
      // With 5 segments the four inner points fade by 1, 0.75, 0.5 and 0.25; the zero end point
      // completes the decay.
      float fade = fadeOut_ ? 1.0f - static_cast<float>(i - 1) / static_cast<float>(segments - 1) : 1.0f;
      points_[static_cast<size_t>(i)] = dir * strength_ * fade;
    }
  }
  void Apply(float e, int) override {
    float t = Clamp01(e);
    const int segments = static_cast<int>(points_.size()) - 1;
    float f = t * static_cast<float>(segments);
    // At t = 1, f equals segments, so the index is held at the last segment and the fraction
    // becomes 1, landing on the final point. With 5 segments, t = 0.5 gives f = 2.5: halfway
    // between points 2 and 3.
    int i = std::min(segments - 1, static_cast<int>(f));
    Vec3 offset = LerpUnclamped(points_[static_cast<size_t>(i)], points_[static_cast<size_t>(i) + 1],
                                f - static_cast<float>(i));
    t_->SetLocalPosition(start_ + offset);
  }

 private:
  Transform* t_;
  float duration_;
  Vec3 strength_;
  int vibrato_;
  float randomness_;
  bool fadeOut_;
  Vec3 start_{0.0f};
  std::vector<Vec3> points_;
};

}  // namespace

Tween DOMove(Transform* t, Vec3 end, float duration) {
  return On<Vec3>(t, [](Transform& t) { return t.Position(); }, [](Transform& t, Vec3 p) { t.SetPosition(p); }, end, duration);
}
Tween DOMoveX(Transform* t, float end, float duration) { return MoveAxis<0>(t, end, duration, false); }
Tween DOMoveY(Transform* t, float end, float duration) { return MoveAxis<1>(t, end, duration, false); }
Tween DOMoveZ(Transform* t, float end, float duration) { return MoveAxis<2>(t, end, duration, false); }
Tween DOLocalMove(Transform* t, Vec3 end, float duration) {
  return On<Vec3>(t, [](Transform& t) { return t.LocalPosition(); }, [](Transform& t, Vec3 p) { t.SetLocalPosition(p); }, end, duration);
}
Tween DOLocalMoveX(Transform* t, float end, float duration) { return MoveAxis<0>(t, end, duration, true); }
Tween DOLocalMoveY(Transform* t, float end, float duration) { return MoveAxis<1>(t, end, duration, true); }
Tween DOLocalMoveZ(Transform* t, float end, float duration) { return MoveAxis<2>(t, end, duration, true); }

Tween DORotate(Transform* t, Vec3 endEuler, float duration, RotateMode mode) {
  return Rotate(t, endEuler, duration, mode, false);
}
Tween DOLocalRotate(Transform* t, Vec3 endEuler, float duration, RotateMode mode) {
  return Rotate(t, endEuler, duration, mode, true);
}
Tween DORotateQuaternion(Transform* t, Quat end, float duration) {
  return On<Quat>(
      t, [](Transform& t) { return t.Rotation(); }, [](Transform& t, Quat q) { t.SetRotation(Normalized(q)); }, Normalized(end), duration);
}
Tween DOLocalRotateQuaternion(Transform* t, Quat end, float duration) {
  return On<Quat>(
      t, [](Transform& t) { return t.LocalRotation(); }, [](Transform& t, Quat q) { t.SetLocalRotation(Normalized(q)); }, Normalized(end),
      duration);
}

Tween DOScale(Transform* t, Vec3 end, float duration) {
  return On<Vec3>(t, [](Transform& t) { return t.LocalScale(); }, [](Transform& t, Vec3 s) { t.SetLocalScale(s); }, end, duration);
}
Tween DOScale(Transform* t, float uniformEnd, float duration) { return DOScale(t, Vec3(uniformEnd), duration); }

Tween DOPunchScale(Transform* t, Vec3 punch, float duration, int vibrato, float elasticity) {
  if (!t) return Tween{};
  // The plugin keeps a raw pointer, so SetTarget is what ties the tween's life to the transform.
  // Linear ease leaves the timing of the swings to the plugin's own sine and fade.
  return Tween::Custom(std::make_unique<PunchScalePlugin>(t, punch, vibrato, elasticity), duration)
      .SetTarget(t)
      .SetEase(Ease::Linear);
}

Tween DOShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
  // The Vec3 conversion selects the other overload; passing the float on would call this function
  // again.
  return DOShakePosition(t, duration, Vec3(strength), vibrato, randomness, fadeOut);
}
Tween DOShakePosition(Transform* t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  if (!t) return Tween{};
  return Tween::Custom(
             std::make_unique<ShakePositionPlugin>(t, duration, strength, vibrato, randomness, fadeOut), duration)
      .SetTarget(t)
      .SetEase(Ease::Linear);
}

}  // namespace engine
