// Sequences: timeline layout, callback order, loops, kill and completion. Driven by Tweens::Update
// with exact binary steps so positions on the timeline are exact.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/tween/tween.h"

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using engine::Tweens;

namespace {
// Plays sequences on a hand-driven clock and checks where each child stands and which callbacks
// ran. Value is the tweened float, and its setter count shows whether a tween has touched it at
// all. Advance feeds fixed steps to the shared Tweens state, and the fixture resets that state
// after each test. Together the tests cover layout, looping, nesting, ending, ownership, and
// sequences started from another one's completion.
struct Value {
  float v = 0;
  int sets = 0;
  // The getter and setter capture this, so the Value must stay in place for as long as its tween
  // can run. Linear ease makes the value equal the elapsed fraction, which lets the tests read
  // timeline positions straight from v.
  Tween To(float end, float duration) {
    return Tween::To([this] { return v; }, [this](float x) { ++sets; v = x; }, end, duration).SetEase(Ease::Linear);
  }
};
class SequenceTest : public ::testing::Test {
 protected:
  // Some tests end with tweens still running, such as the 1000-loop saw. Without the reset the
  // next test's updates would drive them into Values that no longer exist.
  void TearDown() override { Tweens::Reset(); }
};
void Advance(double seconds, double step = 0.125) {
  for (double t = 0; t < seconds - 1e-9; t += step) Tweens::Update(static_cast<float>(step), static_cast<float>(step));
}
}  // namespace

TEST_F(SequenceTest, AppendJoinInsertPlaceTweensOnTheTimeline) {
  Value a, b, c, d, e;
  Sequence s = Sequence::Create()
                   .Append(a.To(1, 1))                    // 0 .. 1
                   .Join(b.To(1, 0.5f))                   // 0 .. 0.5
                   .Append(c.To(1, 1))                    // 1 .. 2
                   .Join(e.To(1, 0.5f).SetDelay(0.25f))   // 1.25 .. 1.75
                   .Insert(0.25f, d.To(1, 0.5f));         // 0.25 .. 0.75
  // The latest end sets the length: c ends at 2, while e ends at 1.75 and the inserted d at 0.75,
  // so neither extends it.
  EXPECT_DOUBLE_EQ(s.Duration(), 2.0);
  Advance(0.5);
  EXPECT_FLOAT_EQ(a.v, 0.5f);
  EXPECT_FLOAT_EQ(b.v, 1.0f);
  EXPECT_FLOAT_EQ(d.v, 0.5f);
  EXPECT_EQ(c.sets, 0);  // not reached: never touched
  Advance(1.0);          // 1.5
  EXPECT_FLOAT_EQ(a.v, 1.0f);
  EXPECT_FLOAT_EQ(d.v, 1.0f);
  EXPECT_FLOAT_EQ(c.v, 0.5f);
  // Join lines e up with the start of c at 1, and its delay moves that to 1.25, so at 1.5 it is
  // (1.5 - 1.25) / 0.5 = half done.
  EXPECT_FLOAT_EQ(e.v, 0.5f);
  Advance(0.5);
  EXPECT_FLOAT_EQ(c.v, 1.0f);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(Tweens::Count(), 0);
}

TEST_F(SequenceTest, IntervalsShiftAndCallbacksFireInTimeOrder) {
  for (double step : {0.125, 10.0}) {  // fine steps and one step across everything
    std::vector<std::string> log;
    Value t;
    // PrependInterval is called last but shifts everything already placed, the inserted callback
    // included. The final layout is a at 0.5, t from 0.5 to 1.5, c at 0.75 + 0.5 = 1.25, and b at
    // 2, which is also the end.
    Sequence::Create()
        .AppendCallback([&] { log.push_back("a"); })
        .Append(t.To(1, 1).OnStart([&] { log.push_back("t start"); }).OnComplete([&] { log.push_back("t done"); }))
        .AppendInterval(0.5f)
        .AppendCallback([&] { log.push_back("b"); })
        .InsertCallback(0.75f, [&] { log.push_back("c"); })
        .PrependInterval(0.5f)
        .OnComplete([&] { log.push_back("sequence done"); });
    Advance(0.25, 0.25);
    EXPECT_EQ(t.sets, 0) << "the prepended interval delays everything before it";
    // The coarse pass jumps from 0.25 to 10.25 in a single update, so the order must come from
    // timeline positions and not from the frame in which each event was noticed.
    Advance(step, step);
    // Fine steps have only reached 0.375 by now; another 2.5 s takes them past the end at 2.
    if (step < 1) Advance(2.5);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "t start", "c", "t done", "b", "sequence done"}))
        << "step " << step;
    EXPECT_EQ(t.v, 1.0f);
  }
}

TEST_F(SequenceTest, RestartLoopsReplayFromTheStart) {
  // A saw: right by 5 and back in 2 s each, 1000 times.
  Value x;
  int stepCompletes = 0, callbacks = 0;
  // One run lasts 4 s. The callback sits at the very end of the timeline, so it must fire once per
  // run even though the next run begins at that same moment.
  Sequence s = Sequence::Create()
                   .Append(x.To(5, 2))
                   .Append(x.To(0, 2))
                   .AppendCallback([&] { ++callbacks; })
                   .SetLoops(1000, LoopType::Restart)
                   .OnStepComplete([&] { ++stepCompletes; });
  Advance(1);
  EXPECT_FLOAT_EQ(x.v, 2.5f);
  Advance(2);
  EXPECT_FLOAT_EQ(x.v, 2.5f);
  Advance(2);  // 5 s: one second into the second run
  EXPECT_FLOAT_EQ(x.v, 2.5f);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(stepCompletes, 1);
  Advance(40);
  // 45 s in all is 11.25 runs of 4 s, so eleven ends have passed and the twelfth run is under way.
  EXPECT_EQ(callbacks, 11);
  EXPECT_TRUE(s.IsActive());
  EXPECT_EQ(s.CompletedLoops(), 11);
}

TEST_F(SequenceTest, RestartRewindsLaterTweensToTheirStart) {
  Value a, b;
  Sequence::Create().Append(a.To(1, 1)).Append(b.To(1, 1)).SetLoops(2);
  Advance(2.25);
  EXPECT_FLOAT_EQ(a.v, 0.25f);
  // The second run is only 0.25 s old and has not reached b, yet b is back at 0. A restart must
  // rewind every child at once, or b would keep its end value of 1 until its turn came.
  EXPECT_FLOAT_EQ(b.v, 0.0f);
  Advance(1.75);
  EXPECT_FLOAT_EQ(a.v, 1.0f);
  EXPECT_FLOAT_EQ(b.v, 1.0f);
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
  std::vector<std::string> log;
  Value a, b;
  Sequence::Create()
      .Append(a.To(1, 1))
      .Append(b.To(1, 1))
      .InsertCallback(0.5f, [&] { log.push_back("half"); })
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete([&] { log.push_back("done"); });
  Advance(1.5);
  EXPECT_FLOAT_EQ(a.v, 1.0f);
  EXPECT_FLOAT_EQ(b.v, 0.5f);
  Advance(1.0);  // 2.5 s: half a second back from the end
  // The way back reads the timeline from its end: at 2.5 s the position is 4 - 2.5 = 1.5, the same
  // place as after 1.5 s.
  EXPECT_FLOAT_EQ(b.v, 0.5f);
  EXPECT_FLOAT_EQ(a.v, 1.0f);
  Advance(1.5);
  EXPECT_FLOAT_EQ(a.v, 0.0f);
  EXPECT_FLOAT_EQ(b.v, 0.0f);
  // The callback at 0.5 is crossed twice, at 0.5 s going forwards and at 3.5 s coming back, while
  // completion is reported once, after both runs.
  EXPECT_EQ(log, (std::vector<std::string>{"half", "half", "done"}));
}

TEST_F(SequenceTest, NestedSequencesAndSequenceEase) {
  Value a, b;
  Sequence inner = Sequence::Create().Append(a.To(1, 1)).SetLoops(2);
  Sequence outer = Sequence::Create().Append(inner).Append(b.To(1, 1));
  // A nested sequence takes up its full looped length: 2 runs of 1 s, then 1 s for b.
  EXPECT_DOUBLE_EQ(outer.Duration(), 3.0);
  Advance(1.5);
  EXPECT_FLOAT_EQ(a.v, 0.5f);
  Advance(1.0);
  EXPECT_FLOAT_EQ(a.v, 1.0f);
  EXPECT_FLOAT_EQ(b.v, 0.5f);

  Value c;
  // The sequence's ease bends its own clock, and the children then apply theirs. Halfway through,
  // InQuad puts the position at 0.25, where the linear child reads 0.25.
  Sequence::Create().Append(c.To(1, 1)).SetEase(Ease::InQuad);
  Advance(0.5);
  EXPECT_FLOAT_EQ(c.v, 0.25f);
}

TEST_F(SequenceTest, KillAndCompleteReachTheChildren) {
  Value a, b;
  int childKills = 0, childCompletes = 0, seqCompletes = 0, callbacks = 0;
  Tween ta = a.To(1, 1).OnKill([&] { ++childKills; });
  Sequence s = Sequence::Create().Append(ta).Append(b.To(1, 1).OnKill([&] { ++childKills; }));
  Advance(0.5);
  // Children are counted as well as their sequence: two tweens plus one.
  EXPECT_EQ(Tweens::Count(), 3);
  s.Kill();
  // b had not started at 0.5 s, but its kill callback still runs.
  EXPECT_EQ(childKills, 2);
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FLOAT_EQ(a.v, 0.5f);
  EXPECT_EQ(Tweens::Count(), 0);

  Value c, d;
  Sequence s2 = Sequence::Create()
                    .Append(c.To(1, 1).OnComplete([&] { ++childCompletes; }))
                    .AppendCallback([&] { ++callbacks; })
                    .Append(d.To(1, 1).OnComplete([&] { ++childCompletes; }))
                    .SetId("toast")
                    .OnComplete([&] { ++seqCompletes; });
  Advance(0.5);
  // Returns 1 because only the sequence carries the id. Completing it plays the rest of the
  // timeline, so c finishes, the callback fires and d runs to its end although it had not begun.
  EXPECT_EQ(Tweens::Kill("toast", true), 1);
  EXPECT_FLOAT_EQ(c.v, 1.0f);
  EXPECT_FLOAT_EQ(d.v, 1.0f);
  EXPECT_EQ(childCompletes, 2);
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(seqCompletes, 1);
  EXPECT_FALSE(s2.IsActive());
}

TEST_F(SequenceTest, ASequenceOwnsItsTweens) {
  engine::LogCapture capture;
  Value a, b;
  Tween ta = a.To(1, 1);
  Sequence s = Sequence::Create().Append(ta);
  ta.Kill();  // refused: the sequence drives it
  EXPECT_TRUE(ta.IsActive());
  EXPECT_EQ(capture.Count("ended by its sequence only"), 1);

  // A tween that has already run on its own is refused, and so is adding to a started sequence.
  Tween tb = b.To(1, 1);
  Advance(0.25);
  Sequence::Create().Append(tb);
  EXPECT_EQ(capture.Count("cannot add a tween that has started"), 1);
  Value c;
  s.Append(c.To(1, 1));
  EXPECT_EQ(capture.Count("cannot add to a sequence that has started"), 1);
  // The refused Append leaves the running sequence as it was: a is still on time at 0.25.
  EXPECT_FLOAT_EQ(a.v, 0.25f);
  // A sequence inside itself is refused.
  Sequence loop = Sequence::Create();
  loop.Append(loop);
  EXPECT_EQ(capture.Count("cannot contain itself"), 1);
  Advance(1);
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(tb.IsActive());
}

// A hop along a path, as a belt link makes them: a sequence shorter than a frame, laid out and
// played to its end in its first update, whose completion starts the next hop. Each hop plays
// whole, its callbacks in time order, and the next one waits for the next update.
TEST_F(SequenceTest, HopsShorterThanAFrameEachPlayWholeInTheirFirstUpdate) {
  constexpr int kHops = 4;
  constexpr double kFrame = 0.125;
  std::vector<std::string> log;
  Value move, turn, late;
  int hops = 0;
  std::function<void()> hop = [&] {
    // Copied because hops has already moved on when the completion callback builds its log text.
    const int n = hops;
    // Clears the setter counts too, so the check after each update can tell that the new hop has
    // written nothing.
    for (Value* v : {&move, &turn, &late}) *v = Value{};
    Sequence::Create()
        .OnStart([&log, n] { log.push_back("hop " + std::to_string(n) + " start"); })
        .AppendCallback([&log] { log.push_back("at 0"); })
        .Append(move.To(1, 0.0625f).OnComplete([&log] { log.push_back("move done"); }))
        .Join(turn.To(1, 0.03125f).SetDelay(0.03125f).OnComplete([&log] { log.push_back("turn done"); }))
        .Insert(0, late.To(1, 0.03125f).OnComplete([&log] { log.push_back("early done"); }))
        .OnComplete([&, n] {
          const bool atEnd = move.v == 1 && turn.v == 1 && late.v == 1;
          log.push_back("hop " + std::to_string(n) + (atEnd ? " done" : " done short of its end"));
          // Makes the next sequence from inside the running update. It must not be played in that
          // same pass, or all four hops would finish in the first frame.
          if (++hops < kHops) hop();
        });
  };
  hop();
  for (int frame = 0; frame < kHops; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    log.clear();
    Tweens::Update(static_cast<float>(kFrame), static_cast<float>(kFrame));
    const std::string n = std::to_string(frame);
    // All three tweens fit in the 0.125 s frame. late ends at 0.03125 and so comes first though it
    // was added last; move and turn both end at 0.0625 and report in the order they were added.
    EXPECT_EQ(log, (std::vector<std::string>{"hop " + n + " start", "at 0", "early done", "move done",
                                             "turn done", "hop " + n + " done"}));
    EXPECT_EQ(hops, frame + 1) << "one hop per update";
    if (frame + 1 < kHops) {
      // The next hop is made but not played yet: nothing of it has run.
      EXPECT_EQ(move.sets + turn.sets + late.sets, 0);
      // The finished hop and its three tweens are already gone, so only the new ones are counted.
      EXPECT_EQ(Tweens::SequenceCount(), 1);
      EXPECT_EQ(Tweens::TweenCount(), 3);
    }
  }
  EXPECT_EQ(Tweens::Count(), 0);
}
