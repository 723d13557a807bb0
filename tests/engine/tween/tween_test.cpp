// Single tweens: clocks, loops, control, ids and targets, capacity, re-entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "fixture.h"

using engine::Ease;
using engine::LoopType;
using engine::Time;
using engine::Tween;
using engine::Tweens;

namespace {
// A float that tweens write through a setter that counts its calls.
struct Value {
  float v = 0;
  int sets = 0;
  int gets = 0;
  Tween To(float end, float duration) {
    return Tween::To([this] { ++gets; return v; }, [this](float x) { ++sets; v = x; }, end, duration);
  }
};
}  // namespace

TEST_F(TweenTest, ScaledTweenFollowsTimeScaleAndRealtimeTweenIgnoresIt) {
  Time::SetTimeScale(0.5f);
  Value scaled, real;
  bool scaledDone = false, realDone = false;
  scaled.To(1, 1).SetEase(Ease::Linear).OnComplete([&] { scaledDone = true; });
  real.To(1, 1).SetEase(Ease::Linear).SetUpdate(true).OnComplete([&] { realDone = true; });
  EXPECT_EQ(FramesUntil([&] { return realDone; }), 60);
  EXPECT_NEAR(scaled.v, 0.5f, 1e-4f);
  // 1 s of game time at half speed: 2 s of real time, 120 frames of 1/60 s.
  EXPECT_EQ(FramesUntil([&] { return scaledDone; }), 60);
  EXPECT_FLOAT_EQ(scaled.v, 1.0f);

  // Time scale 0 holds scaled tweens; real-time tweens still run.
  Time::SetTimeScale(0.0f);
  Value held, running;
  held.To(1, 0.5f);
  running.To(1, 0.5f).SetUpdate(true);
  app.RunFrames(60);
  EXPECT_EQ(held.v, 0.0f);
  EXPECT_EQ(running.v, 1.0f);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndStartValueIsReadAtTheStart) {
  Value a;
  a.v = 10;
  a.To(20, 1);
  a.v = 0;  // changed after creation but before the first update: the tween starts from here
  EXPECT_EQ(a.gets, 0);
  app.RunFrames(30);
  EXPECT_EQ(a.gets, 1);
  EXPECT_NEAR(a.v, 20 * 0.75f, 1e-3f);  // OutQuad(0.5) = 0.75
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEndInTheFirstUpdate) {
  Value a;
  int completes = 0;
  Tween t = a.To(5, 0).OnComplete([&] { ++completes; });
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(a.sets, 0);
  app.RunFrame();
  EXPECT_EQ(a.v, 5.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(t.IsActive());
  // Loops do not make a zero-length tween run on.
  Value b;
  int bCompletes = 0;
  b.To(2, 0).SetLoops(-1).OnComplete([&] { ++bCompletes; });
  app.RunFrames(3);
  EXPECT_EQ(b.v, 2.0f);
  EXPECT_EQ(bCompletes, 1);
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, DelayWaitsBeforeTheStart) {
  Value a;
  bool started = false;
  a.To(1, 1).SetDelay(0.5f).SetEase(Ease::Linear).OnStart([&] { started = true; });
  app.RunFrames(29);
  EXPECT_FALSE(started);
  EXPECT_EQ(a.gets + a.sets, 0);
  app.RunFrames(31);  // 1 s in: 0.5 s past the delay
  EXPECT_TRUE(started);
  EXPECT_NEAR(a.v, 0.5f, 1e-4f);
}

TEST_F(TweenTest, YoyoLoopsRunBackAndRestartLoopsCount) {
  Value yo;
  yo.To(1, 1).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  app.RunFrames(30);
  EXPECT_NEAR(yo.v, 0.5f, 1e-4f);
  app.RunFrames(45);  // 1.25 s: a quarter into the way back
  EXPECT_NEAR(yo.v, 0.75f, 1e-4f);
  app.RunFrames(45);
  EXPECT_FLOAT_EQ(yo.v, 0.0f);
  EXPECT_EQ(Tweens::Count(), 0);

  Value re;
  int steps = 0, completes = 0;
  Tween t = re.To(1, 1).SetEase(Ease::Linear).SetLoops(3).OnStepComplete([&] { ++steps; }).OnComplete([&] {
    ++completes;
  });
  app.RunFrames(75);  // 1.25 s: a quarter into the second run, from the start value again
  EXPECT_NEAR(re.v, 0.25f, 1e-4f);
  EXPECT_EQ(t.CompletedLoops(), 1);
  EXPECT_EQ(FramesUntil([&] { return completes > 0; }), 105);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(completes, 1);
  EXPECT_FLOAT_EQ(re.v, 1.0f);
}

TEST_F(TweenTest, ThousandLoopsIsAnOrdinaryCountAndIncrementalLoopsAccumulate) {
  Value a;
  Tween t = a.To(1, 0.1f).SetLoops(1000);
  app.RunFrames(600);  // 10 s: 100 of the 1000 runs
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(t.Loops(), 1000);
  EXPECT_EQ(t.CompletedLoops(), 100);
  EXPECT_NEAR(t.Duration(), 100.0, 1e-3);

  Value inc;
  inc.To(1, 0.5f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
  app.RunFrames(75);  // 1.25 s: half into the third run
  EXPECT_NEAR(inc.v, 2.5f, 1e-3f);
  app.RunFrames(15);
  EXPECT_FLOAT_EQ(inc.v, 3.0f);
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
  Value a, b;
  int aComplete = 0, aKill = 0, bComplete = 0, bKill = 0;
  Tween ta = a.To(10, 1).OnComplete([&] { ++aComplete; }).OnKill([&] { ++aKill; });
  Tween tb = b.To(10, 1).OnComplete([&] { ++bComplete; }).OnKill([&] { ++bKill; });
  app.RunFrames(30);
  float aMid = a.v;
  ta.Kill();
  tb.Kill(true);
  EXPECT_EQ(a.v, aMid);
  EXPECT_EQ(aComplete, 0);
  EXPECT_EQ(aKill, 1);
  EXPECT_EQ(b.v, 10.0f);
  EXPECT_EQ(bComplete, 1);
  EXPECT_EQ(bKill, 1);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(tb.IsActive());
  // Handles of ended tweens stay harmless.
  ta.Kill(true);
  ta.SetDelay(3).OnComplete([&] { ++aComplete; }).Pause().Play();
  EXPECT_EQ(aComplete, 0);
  EXPECT_EQ(aKill, 1);
  app.RunFrames(60);
  EXPECT_EQ(a.v, aMid);

  // A tween killed and completed before its first update still starts and lands on the end.
  Value c;
  c.v = 3;
  c.To(7, 1).SetDelay(5).Complete();
  EXPECT_EQ(c.v, 7.0f);
}

TEST_F(TweenTest, CompleteOfAnInfiniteLoopEndsTheCurrentLoop) {
  Value a;
  int completes = 0;
  Tween t = a.To(1, 1).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completes; });
  app.RunFrames(90);  // in the second (backwards) run
  t.Complete();
  EXPECT_FLOAT_EQ(a.v, 0.0f);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, StaleHandleDoesNotReachANewTweenInTheSameSlot) {
  Value a, b;
  Tween old = a.To(1, 0);
  app.RunFrame();
  ASSERT_FALSE(old.IsActive());
  Tween fresh = b.To(1, 1);
  old.Kill();
  old.Pause();
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_TRUE(fresh.IsPlaying());
  EXPECT_FALSE(old == fresh);
}

TEST_F(TweenTest, PausePlayAndElapsed) {
  Value a;
  Tween t = a.To(1, 2).SetEase(Ease::Linear);
  app.RunFrames(30);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  app.RunFrames(60);
  EXPECT_NEAR(t.Elapsed(), 0.5, 1e-6);
  EXPECT_NEAR(a.v, 0.25f, 1e-5f);
  t.Play();
  app.RunFrames(30);
  EXPECT_NEAR(t.Elapsed(), 1.0, 1e-6);
  EXPECT_NEAR(a.v, 0.5f, 1e-5f);
}

TEST_F(TweenTest, FromAndRelative) {
  Value a;
  a.v = 2;
  a.To(10, 1).From();
  EXPECT_EQ(a.v, 10.0f);  // jumps to the start value at once
  app.RunFrames(60);
  EXPECT_FLOAT_EQ(a.v, 2.0f);

  Value b;
  b.v = 5;
  b.To(3, 1).SetRelative();
  app.RunFrames(60);
  EXPECT_FLOAT_EQ(b.v, 8.0f);
}

TEST_F(TweenTest, ValueTypes) {
  double d = 0;
  engine::Vec2 v2{0, 0};
  engine::Vec3 v3{0, 0, 0};
  engine::Color c{0, 0, 0, 0};
  engine::Quat q = engine::QuatIdentity;
  Tween::To([&] { return d; }, [&](double x) { d = x; }, 1e10, 1).SetEase(Ease::Linear);
  Tween::To([&] { return v2; }, [&](engine::Vec2 x) { v2 = x; }, engine::Vec2{2, 4}, 1).SetEase(Ease::Linear);
  Tween::To([&] { return v3; }, [&](engine::Vec3 x) { v3 = x; }, engine::Vec3{2, 4, 6}, 1).SetEase(Ease::Linear);
  Tween::To([&] { return c; }, [&](engine::Color x) { c = x; }, engine::Color{1, 1, 1, 1}, 1).SetEase(Ease::Linear);
  Tween::To([&] { return q; }, [&](engine::Quat x) { q = x; }, engine::Euler(0, 90, 0), 1).SetEase(Ease::Linear);
  app.RunFrames(30);
  EXPECT_NEAR(d, 5e9, 1e3);
  EXPECT_NEAR(v2.y, 2, 1e-4);
  EXPECT_NEAR(v3.z, 3, 1e-4);
  EXPECT_NEAR(c.a, 0.5, 1e-4);
  EXPECT_NEAR(engine::Angle(q, engine::Euler(0, 45, 0)), 0, 0.1);
}

TEST_F(TweenTest, KillByIdAndByTarget) {
  auto* owner = engine::SceneObject::Create("Owner");
  auto* other = engine::SceneObject::Create("Other");
  Value a, b, c, d, e;
  int killedOnComplete = 0;
  a.To(1, 1).SetId("belt");
  b.To(1, 1).SetId("belt").OnComplete([&] { ++killedOnComplete; });
  c.To(1, 1).SetId(7);
  d.To(1, 1).SetTarget(owner);
  e.To(1, 1).SetTarget(other).SetId(owner);  // id is the owner object: only KillIdOrTarget matches both
  app.RunFrames(6);
  EXPECT_TRUE(Tweens::IsTweening("belt"));
  EXPECT_EQ(Tweens::Kill("belt", true), 2);
  EXPECT_EQ(a.v, 1.0f);
  EXPECT_EQ(killedOnComplete, 1);
  EXPECT_FALSE(Tweens::IsTweening("belt"));
  EXPECT_EQ(Tweens::Kill(8), 0);
  EXPECT_EQ(Tweens::KillTarget(owner), 1);
  EXPECT_EQ(Tweens::Count(), 2);
  EXPECT_EQ(Tweens::KillIdOrTarget(owner), 1);
  EXPECT_TRUE(Tweens::IsTweening(7));
  EXPECT_EQ(Tweens::KillAll(), 1);
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(TweenTest, DestroyedTargetEndsTheTweenSilently) {
  auto* obj = engine::SceneObject::Create("Panel");
  Value a;
  int completes = 0, kills = 0, updates = 0;
  Tween t = a.To(1, 1).SetTarget(obj).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; }).OnUpdate([&] {
    ++updates;
  });
  app.RunFrames(10);
  int setsBefore = a.sets;
  engine::DestroyImmediate(obj);
  app.RunFrames(60);
  EXPECT_EQ(a.sets, setsBefore);
  EXPECT_EQ(updates, setsBefore);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(Tweens::Count(), 0);

  // Destroy at the end of a frame, and a Complete asked after the death: still no setter call.
  auto* obj2 = engine::SceneObject::Create("Panel2");
  Value b;
  engine::Ref<engine::SceneObject> ref2(obj2);
  Tween t2 = Tween::To(
      obj2, [&] { return b.v; }, [&](float x) { ++b.sets; b.v = x; }, 1.0f, 1);
  app.RunFrames(3);
  int sets2 = b.sets;
  engine::Destroy(obj2);
  app.RunFrame();
  ASSERT_FALSE(ref2);
  int setsAtDeath = b.sets;
  EXPECT_LE(setsAtDeath, sets2 + 1);  // at most the frame that ended with the destruction
  t2.Complete();
  app.RunFrames(3);
  EXPECT_EQ(b.sets, setsAtDeath);
  EXPECT_LT(b.v, 1.0f);
  EXPECT_FALSE(t2.IsActive());
}

TEST_F(TweenTest, CapacityGrowsWithOneWarningAndKeepsEveryTween) {
  engine::LogCapture capture;
  Tweens::SetCapacity(3, 1);
  EXPECT_EQ(Tweens::TweenCapacity(), 3);
  std::vector<Value> values(40);
  int completes = 0;
  for (Value& v : values) v.To(1, 0.5f).OnComplete([&] { ++completes; });
  for (int i = 0; i < 5; ++i) engine::Sequence::Create().AppendInterval(0.1f).OnComplete([&] { ++completes; });
  EXPECT_EQ(Tweens::TweenCount(), 40);
  EXPECT_EQ(Tweens::SequenceCount(), 5);
  EXPECT_GE(Tweens::TweenCapacity(), 40);
  EXPECT_EQ(capture.Count("Tweens: more than"), 1);
  EXPECT_EQ(capture.CountOfType(engine::LogType::Warning), 1);
  app.RunFrames(31);
  EXPECT_EQ(completes, 45);
  for (const Value& v : values) EXPECT_EQ(v.v, 1.0f);
}

TEST_F(TweenTest, CallbacksMayCreateAndKillTweensDuringThePass) {
  Value a, b, c;
  Tween tb = b.To(1, 2);
  Tween tc;
  a.To(1, 0.5f).OnComplete([&] {
    tb.Kill();
    tc = c.To(1, 0.5f).SetEase(Ease::Linear);
    Tweens::Kill("nothing");
  });
  app.RunFrames(30);
  EXPECT_FALSE(tb.IsActive());
  EXPECT_TRUE(tc.IsActive());
  EXPECT_EQ(c.sets, 0);  // joins with the next pass
  app.RunFrames(15);
  EXPECT_NEAR(c.v, 0.5f, 1e-4f);

  // A tween that kills itself from its own update callback.
  Value d;
  Tween td;
  int updates = 0;
  td = d.To(1, 1).OnUpdate([&] {
    ++updates;
    td.Kill();
  });
  app.RunFrames(5);
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(td.IsActive());
}

TEST_F(TweenTest, AThrowingCallbackEndsOnlyItsTween) {
  engine::LogCapture capture;
  Value a, b;
  Tween ta = a.To(1, 1).OnUpdate([] { throw std::runtime_error("boom"); });
  b.To(1, 0.5f);
  app.RunFrames(30);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_EQ(b.v, 1.0f);
  EXPECT_EQ(capture.CountOfType(engine::LogType::Exception), 1);
  EXPECT_TRUE(capture.Count("boom") >= 1);
}

TEST_F(TweenTest, InstallingTwiceDoesNotDoubleTheSpeed) {
  EXPECT_EQ(engine::tween::Install(app), engine::tween::Install(app));
  Value a;
  a.To(1, 1).SetEase(Ease::Linear);
  app.RunFrames(30);
  EXPECT_NEAR(a.v, 0.5f, 1e-4f);
}

// Tweens ending at different frames leave the update list mid-run: every frame the survivors,
// and only they, update, in the order they were made; a tween made afterwards joins at the end.
TEST_F(TweenTest, TweensEndingMidRunLeaveTheOthersUpdatingInOrder) {
  const std::vector<int> framesLong = {3, 1, 4, 1, 5, 2};
  std::vector<float> values(framesLong.size() + 1, 0.0f);
  std::vector<int> order;
  auto make = [&](size_t i, float seconds) {
    float* v = &values[i];
    engine::Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, seconds)
        .OnUpdate([&order, i] { order.push_back(static_cast<int>(i)); });
  };
  for (size_t i = 0; i < framesLong.size(); ++i) make(i, framesLong[i] / 60.0f);
  for (int frame = 1; frame <= 6; ++frame) {
    order.clear();
    app.RunFrame();
    std::vector<int> expected;
    for (size_t i = 0; i < framesLong.size(); ++i)
      if (framesLong[i] >= frame) expected.push_back(static_cast<int>(i));
    if (frame >= 4) expected.push_back(6);  // made after the third frame
    EXPECT_EQ(order, expected) << "frame " << frame;
    if (frame == 3) make(6, 10.0f);
  }
  for (size_t i = 0; i < framesLong.size(); ++i) EXPECT_FLOAT_EQ(values[i], 1.0f) << i;
  EXPECT_EQ(Tweens::Count(), 1);
}

// The same without callbacks, so that every survivor runs the short path: after the list closes
// up over the tweens that ended, each one still advances by its own clock, once per frame.
TEST_F(TweenTest, TweensEndingMidRunLeaveTheOthersOnTheirOwnClock) {
  const std::vector<int> framesLong = {3, 1, 4, 1, 5, 9, 2, 6};
  std::vector<float> values(framesLong.size() + 1, 0.0f);
  auto make = [&](size_t i, int frames) {
    float* v = &values[i];
    Tween::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, frames / 60.0f).SetEase(Ease::Linear);
  };
  for (size_t i = 0; i < framesLong.size(); ++i) make(i, framesLong[i]);
  const size_t late = framesLong.size();  // made after the second frame, 4 frames long
  for (int frame = 1; frame <= 9; ++frame) {
    app.RunFrame();
    for (size_t i = 0; i < framesLong.size(); ++i)
      EXPECT_NEAR(values[i], std::min(1.0f, frame / static_cast<float>(framesLong[i])), 1e-5f)
          << "tween " << i << " at frame " << frame;
    if (frame > 2) {
      EXPECT_NEAR(values[late], std::min(1.0f, (frame - 2) / 4.0f), 1e-5f) << "frame " << frame;
    }
    if (frame == 2) make(late, 4);
  }
  EXPECT_EQ(Tweens::Count(), 0);
}

// A callback acting on another tween inside an update pass: a tween still to update in that pass
// sees the change at once, one that already updated sees it from the next pass. Each case runs
// one subject made before the acting tween and one made after it.
TEST_F(TweenTest, ChangesMadeByACallbackMidPassReachTweensStillToUpdate) {
  struct Case {
    const char* name;
    void (*act)(Tween subject, engine::SceneObject* target);
    int firstInFrame, afterInFrame;  // setter calls on each subject in the acting frame
    int firstNext;                   // and on the first one afterwards
    bool activeAfterwards;
    float firstEnd, afterEnd;  // their values once stopped (NAN: wherever they stopped)
  };
  const Case cases[] = {
      {"kill", [](Tween t, engine::SceneObject*) { t.Kill(); }, 1, 0, 0, false, NAN, NAN},
      {"pause", [](Tween t, engine::SceneObject*) { t.Pause(); }, 1, 0, 0, true, NAN, NAN},
      {"destroy the target", [](Tween, engine::SceneObject* o) { engine::DestroyImmediate(o); }, 1, 0, 0, false, NAN,
       NAN},
      // Completing an endless yo-yo ends its current run: forwards for the first (four runs done),
      // backwards for the other (three done, as its update is still to come).
      {"complete", [](Tween t, engine::SceneObject*) { t.Complete(); }, 2, 1, 0, false, 1.0f, 0.0f},
      // Past its first run, one run means it is over: the end value, at its next update.
      {"shorten the loops", [](Tween t, engine::SceneObject*) { t.SetLoops(1, LoopType::Yoyo); }, 1, 1, 1, false,
       1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* firstTarget = engine::SceneObject::Create("First");
    auto* afterTarget = engine::SceneObject::Create("After");
    Value first, after, actor;
    // Endless yo-yos of 0.25 s, past several loop ends when the acting tween ends after 1 s.
    Tween firstTween = first.To(1, 0.25f).SetLoops(-1, LoopType::Yoyo).SetTarget(firstTarget);
    Tween afterTween;
    int frame = 0, actingFrame = 0;
    actor.To(1, 1).OnComplete([&] {
      actingFrame = frame;
      c.act(firstTween, firstTarget);
      c.act(afterTween, afterTarget);
    });
    afterTween = after.To(1, 0.25f).SetLoops(-1, LoopType::Yoyo).SetTarget(afterTarget);
    int firstBefore = 0, afterBefore = 0;
    while (actingFrame == 0 && frame < 120) {
      firstBefore = first.sets;
      afterBefore = after.sets;
      ++frame;
      app.RunFrame();
    }
    ASSERT_EQ(actingFrame, 60);
    EXPECT_EQ(first.sets - firstBefore, c.firstInFrame);
    EXPECT_EQ(after.sets - afterBefore, c.afterInFrame);
    const int firstAtAct = first.sets, afterAtAct = after.sets;
    app.RunFrames(30);
    EXPECT_EQ(first.sets - firstAtAct, c.firstNext);
    EXPECT_EQ(after.sets - afterAtAct, 0);
    EXPECT_EQ(firstTween.IsActive(), c.activeAfterwards);
    EXPECT_EQ(afterTween.IsActive(), c.activeAfterwards);
    if (!std::isnan(c.firstEnd)) {
      EXPECT_FLOAT_EQ(first.v, c.firstEnd);
    }
    if (!std::isnan(c.afterEnd)) {
      EXPECT_FLOAT_EQ(after.v, c.afterEnd);
    }
    Tweens::KillAll();
  }
}

// Tweens looping for a long time keep exact time: ten thousand 3-frame runs end on the 30 000th
// frame, each run is ended once, and late runs are where the frame clock puts them (computed here
// from the same float frame and duration, in double).
TEST_F(TweenTest, TenThousandLoopsKeepExactTime) {
  const float duration = 3 / 60.0f;
  auto expectedAt = [duration](int frame) {
    const double runs = frame * static_cast<double>(static_cast<float>(1.0 / 60.0)) / static_cast<double>(duration);
    return static_cast<float>(runs - std::floor(runs));
  };
  Value a;
  int steps = 0, completes = 0;
  Tween t = a.To(1, duration).SetEase(Ease::Linear).SetLoops(10000).OnComplete([&] { ++completes; });
  app.RunFrame();
  EXPECT_NEAR(a.v, expectedAt(1), 1e-5f);
  app.RunFrames(29997);  // frame 29 998: one frame into the last run
  EXPECT_EQ(t.CompletedLoops(), 9999);
  EXPECT_NEAR(a.v, expectedAt(29998), 1e-5f);
  // The rest with a loop callback, so that loop changes take the general update as well.
  t.OnStepComplete([&] { ++steps; });
  app.RunFrame();
  EXPECT_NEAR(a.v, expectedAt(29999), 1e-5f);
  EXPECT_EQ(FramesUntil([&] { return completes > 0; }), 1);
  EXPECT_EQ(a.v, 1.0f);
  EXPECT_EQ(steps, 0);  // the last run has no step callback
  EXPECT_FALSE(t.IsActive());

  // Endless: the same, and every later loop end reported once.
  Value b;
  steps = 0;
  Tween endless = b.To(1, duration).SetEase(Ease::Linear).SetLoops(-1);
  app.RunFrames(29998);
  EXPECT_EQ(endless.CompletedLoops(), 9999);
  EXPECT_NEAR(b.v, expectedAt(29998), 1e-5f);
  endless.OnStepComplete([&] { ++steps; });
  app.RunFrames(15);
  EXPECT_EQ(steps, 5);
  EXPECT_NEAR(b.v, expectedAt(29998 + 15), 1e-5f);
}

// A target held by plain pointer (TweenOf) is not written after a start callback destroyed it.
TEST_F(TweenTest, AStartCallbackDestroyingTheTargetStopsTheFirstWrite) {
  auto* obj = engine::SceneObject::Create("Target");
  int writes = 0, completes = 0, kills = 0;
  Tween t = engine::TweenOf<float>(
                obj, 1.0f, 0.5f, [](engine::SceneObject&) { return 0.0f; },
                [&writes](engine::SceneObject&, float) { ++writes; })
                .OnStart([&] { engine::DestroyImmediate(obj); })
                .OnComplete([&] { ++completes; })
                .OnKill([&] { ++kills; });
  app.RunFrames(3);
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(t.IsActive());
}
