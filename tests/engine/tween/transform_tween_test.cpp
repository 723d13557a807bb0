// Transform tweens: positions, axes, rotation modes, scale, punch and shake, and target lifetime.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/math/random.h"
#include "engine/tween/tween_transform.h"
#include "fixture.h"

using engine::Ease;
using engine::Euler;
using engine::RotateMode;
using engine::SceneObject;
using engine::Tweens;
using engine::Vec3;

namespace {
// Drives the transform shortcuts on real scene objects through the headless application and checks
// the resulting position, rotation or scale. Frames last 1/60 s, so frame counts stand for exact
// times: 60 frames finish a one-second tween. Callbacks record extremes and completion while
// frames run, since the end state alone would not show a swing or a shake. The last tests destroy
// targets mid-tween to check that nothing writes to them afterwards.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST_F(TweenTest, MovesInWorldAndLocalSpaceAndOnOneAxis) {
  auto* parent = SceneObject::Create("Parent");
  parent->transform().SetPosition({10, 0, 0});
  auto* child = SceneObject::Create("Child", &parent->transform());
  auto* solo = SceneObject::Create("Solo");
  solo->transform().SetPosition({1, 2, 3});
  // The parent's tween runs first each frame, so the child's world end holds at the end.
  engine::DOLocalMove(&parent->transform(), {10, 4, 0}, 1).SetEase(Ease::Linear);
  // The end is a world position, so the local value has to be worked out against the parent's
  // position in each frame. With the parent rising to y = 4, the child must end 4 below it to
  // finish at y = 0.
  engine::DOMove(&child->transform(), {20, 0, 0}, 1).SetEase(Ease::Linear);
  engine::DOMoveX(&solo->transform(), 5, 1).SetEase(Ease::Linear);
  app.RunFrames(60);
  ExpectNear(child->transform().Position(), {20, 0, 0});  // world end despite the moving parent
  ExpectNear(parent->transform().Position(), {10, 4, 0});
  // Only x is tweened; y and z keep the values set above.
  ExpectNear(solo->transform().Position(), {5, 2, 3});
  // A null transform yields an inactive handle rather than a tween.
  EXPECT_FALSE(engine::DOMove(nullptr, {1, 1, 1}, 1).IsActive());
}

TEST_F(TweenTest, FastRotationTakesTheShortWayAndBeyond360KeepsTurning) {
  auto* a = SceneObject::Create("A");
  auto* b = SceneObject::Create("B");
  engine::DORotate(&a->transform(), {0, 0, 270}, 1, RotateMode::Fast).SetEase(Ease::Linear);
  engine::DOLocalRotate(&b->transform(), {0, 0, 720}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  app.RunFrames(15);
  // Fast: 270 is -90 the short way, so a quarter of the way is -22.5.
  EXPECT_NEAR(engine::Angle(a->transform().Rotation(), Euler(0, 0, -22.5f)), 0, 0.05);
  // A quarter of 720 is 180. This check shows the full two turns are being made, because the final
  // rotation equals the starting one and would also pass if nothing had moved.
  EXPECT_NEAR(engine::Angle(b->transform().LocalRotation(), Euler(0, 0, 180)), 0, 0.05);
  app.RunFrames(45);
  EXPECT_NEAR(engine::Angle(a->transform().Rotation(), Euler(0, 0, 270)), 0, 0.05);
  EXPECT_NEAR(engine::Angle(b->transform().LocalRotation(), engine::QuatIdentity), 0, 0.05);
}

TEST_F(TweenTest, RestartLoopsOfARotationStartFromTheFirstStartingRotation) {
  auto* saw = SceneObject::Create("Saw");
  engine::DORotate(&saw->transform(), {0, 0, 90}, 0.5f).SetEase(Ease::Linear).SetLoops(1000);
  app.RunFrames(45);  // 0.75 s: half into the second quarter turn, which starts at 0 again
  // 0.75 s is 1.5 runs of 0.5 s. Had the second run started from where the first ended, the angle
  // would be 90 + 45 = 135.
  EXPECT_NEAR(engine::Angle(saw->transform().Rotation(), Euler(0, 0, 45)), 0, 0.05);
}

TEST_F(TweenTest, ScaleUniformAndPerAxis) {
  auto* a = SceneObject::Create("A");
  a->transform().SetLocalScale({0, 0, 0});
  // 0.2 s is 12 frames. Starting from zero scale checks that the tween interpolates and does not
  // multiply the current scale.
  engine::DOScale(&a->transform(), 1.0f, 0.2f);
  app.RunFrames(12);
  ExpectNear(a->transform().LocalScale(), {1, 1, 1});
  engine::DOScale(&a->transform(), Vec3{2, 3, 4}, 0.2f);
  app.RunFrames(12);
  ExpectNear(a->transform().LocalScale(), {2, 3, 4});
}

TEST_F(TweenTest, PunchScaleSwingsAndReturnsToTheStart) {
  // Elasticity decides whether the swing may pass below the starting scale: 1 must, 0 must not.
  for (float elasticity : {1.0f, 0.0f}) {
    auto* to = SceneObject::Create("Counter");
    float maxX = 1, minX = 1;
    bool done = false;
    engine::DOPunchScale(&to->transform(), Vec3(1.25f), 0.3f, 4, elasticity)
        .OnUpdate([&] {
          maxX = std::max(maxX, to->transform().LocalScale().x);
          minX = std::min(minX, to->transform().LocalScale().x);
        })
        .OnComplete([&] { done = true; });
    // 0.3 s at 1/60 s per frame is 18 frames. The callbacks capture locals of this loop pass, so
    // the tween has to be over before the pass ends.
    EXPECT_EQ(FramesUntil([&] { return done; }), 18);
    ExpectNear(to->transform().LocalScale(), {1, 1, 1});
    // The peak must reach at least 70% of the punch, 1 + 0.875 = 1.875, and may not exceed the
    // full 2.25. The lower bound is loose because only whole frames are sampled.
    EXPECT_GT(maxX, 1.0f + 1.25f * 0.7f);
    EXPECT_LE(maxX, 1.0f + 1.25f);
    if (elasticity == 0.0f)
      EXPECT_GE(minX, 1.0f - 1e-6f);
    else
      EXPECT_LT(minX, 1.0f - 0.3f);
  }
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndEndsWhereItStarted) {
  // A fixed seed keeps draws from engine::Random the same in every run, so the bounds below cannot
  // pass or fail by chance.
  engine::Random::InitState(42);
  auto* cam = SceneObject::Create("MainCamera");
  cam->transform().SetPosition({0, 5, -10});
  float maxOffset = 0;
  bool done = false;
  engine::DOShakePosition(&cam->transform(), 1, 0.5f, 10, 90, true)
      .OnUpdate([&] {
        Vec3 d = cam->transform().Position() - Vec3{0, 5, -10};
        // Strength limits each axis separately, so the largest component is tracked and not the
        // length of the offset.
        maxOffset = std::max({maxOffset, std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
      })
      .OnComplete([&] { done = true; });
  EXPECT_EQ(FramesUntil([&] { return done; }), 60);
  ExpectNear(cam->transform().Position(), {0, 5, -10}, 1e-5f);
  // Rules out a shake that never moves the camera, which would satisfy both the end check and the
  // upper bound.
  EXPECT_GT(maxOffset, 0.1f);
  EXPECT_LE(maxOffset, 0.5f + 1e-5f);
}

TEST_F(TweenTest, TransformTweensEndWithTheirObject) {
  auto* obj = SceneObject::Create("Rig");
  auto* keep = SceneObject::Create("Keep");
  int updates = 0, completes = 0;
  engine::DOMove(&obj->transform(), {5, 0, 0}, 1).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completes; });
  engine::DOShakePosition(&obj->transform(), 1);
  engine::Tween kept = engine::DOMove(&keep->transform(), {1, 0, 0}, 1);
  engine::Tween killed = engine::DOScale(&keep->transform(), 2.0f, 1);
  app.RunFrames(5);
  // Transform tweens have the transform as their target, so both the move and the scale are found
  // without any SetTarget call. The tweens on obj are not touched.
  EXPECT_EQ(Tweens::KillTarget(&keep->transform()), 2);
  EXPECT_FALSE(kept.IsActive());
  EXPECT_FALSE(killed.IsActive());
  int before = updates;
  engine::DestroyImmediate(obj);
  app.RunFrames(60);  // the getters and setters hold a raw transform: they must never run again
  EXPECT_EQ(updates, before);
  EXPECT_EQ(completes, 0);
  // Covers the shake as well, which has no callbacks to show that it ended.
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, ATweenInASequenceWhoseTargetDiesStopsAndTheSequenceGoesOn) {
  auto* dying = SceneObject::Create("Dying");
  auto* living = SceneObject::Create("Living");
  bool done = false;
  engine::Sequence::Create()
      .Append(engine::DOMoveX(&dying->transform(), 5, 1))
      .Join(engine::DOMoveX(&living->transform(), 5, 1))
      .OnComplete([&] { done = true; });
  app.RunFrames(10);
  engine::DestroyImmediate(dying);
  // 10 + 50 = 60 frames: losing a child neither shortens nor stalls the sequence, which still
  // completes after its full second.
  EXPECT_EQ(FramesUntil([&] { return done; }), 50);
  EXPECT_NEAR(living->transform().Position().x, 5, 1e-4);
}
