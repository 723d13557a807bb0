#include "engine/tween/tween.h"

#include "engine/tween/ease_inline.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <exception>
#include <vector>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/core/engine_state.h"

namespace engine {

namespace {

constexpr uint32_t kNone = 0xffffffffu;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Summed frame deltas land a hair short of round durations; this much counts as arrived.
constexpr double kArriveEpsilon = 1e-6;
constexpr int kDefaultTweenCapacity = 200;
constexpr int kDefaultSequenceCapacity = 50;
constexpr uint32_t kChunkShift = 8;
constexpr uint32_t kChunkSize = 1u << kChunkShift;
constexpr uint32_t kChunkMask = kChunkSize - 1;

struct SeqOp {
  enum Kind : uint8_t { Append, Join, Insert, AppendInterval, PrependInterval, AppendCallback, InsertCallback };
  Kind kind;
  uint32_t node = kNone;
  double time = 0;
  std::function<void()> fn;
};

struct SeqItem {
  double start = 0;
  double end = 0;
  uint32_t node = kNone;  // kNone: a callback
  std::function<void()> fn;
};

// Reasons a tween cannot take the per-frame fast path (Manager::Advance); any bit set sends it
// through the general update, which handles starts, delays, loop ends, callbacks and the end.
enum SlowBits : uint16_t {
  kSlowPending = 1 << 0,     // not started yet, or its delay is still running
  kSlowPaused = 1 << 1,
  kSlowSequence = 1 << 2,
  kSlowNested = 1 << 3,      // driven by its sequence
  kSlowDead = 1 << 4,        // killed, completed or ended by its target
  kSlowCustomEase = 1 << 5,  // a std::function ease
  kSlowOnUpdate = 1 << 6,    // an OnUpdate callback to run after every update
  kSlowZeroLength = 1 << 7,  // nothing to interpolate: ends in its first update
};

// Deletes a plugin, or only ends it when it was built inside the slot.
struct PluginDeleter {
  bool inSlot = false;
  void operator()(TweenPlugin* p) const {
    if (inSlot)
      p->~TweenPlugin();
    else
      delete p;
  }
};

// Applies a plugin made apart from the slot (the slot's storage holds its address).
void ApplyElsewhere(void* storage, float eased, int loop) {
  (*static_cast<TweenPlugin**>(storage))->Apply(eased, loop);
}

// What every update of a running tween reads, with its plugin built in place right after: two
// neighbouring cache lines per tween, in an array of their own, so the per-frame pass over
// thousands of tweens streams through memory instead of hopping over the rarely used parts.
// The first line holds everything a running tween's update reads besides its plugin.
struct alignas(64) Hot {
  // Back to a fresh slot's state (the plugin was destroyed with its node).
  void Clear() { *this = Hot{}; }

  // Recomputes the window of positions the short path may take (Manager::Advance) from the
  // current loop, the duration and the loop count: within the current loop, short of its end
  // and of the tween's end, where the loop needs no division to be found. Called whenever one of
  // them changes.
  void SetWindow() {
    loopStart = static_cast<double>(lastLoop) * duration;
    if (duration <= 0) {
      fastUntil = -kInfinity;
      return;
    }
    fastUntil = loopStart + duration - kArriveEpsilon;
    if (loops >= 0) fastUntil = std::min(fastUntil, duration * loops - kArriveEpsilon);
  }

  double position = 0;   // over all loops, without the delay
  double duration = 0;   // one loop; sequences: set when laid out
  double loopStart = 0;  // position where the current loop (lastLoop) began
  double fastUntil = -kInfinity;  // see SetWindow
  tween_detail::ApplyInSlot apply = nullptr;  // null for sequences
  ObjectHandle target;
  int lastLoop = 0;
  int loops = 1;
  uint16_t slow = kSlowPending;  // SlowBits
  Ease ease = kDefaultEase;      // unless kSlowCustomEase: then Node::customEase
  LoopType loopType = LoopType::Restart;
  bool realtime = false;
  bool hasTarget = false;
  bool hasStepCallback = false;  // OnStepComplete set: loop changes go through the general update
  // ---- second line: what only a tween's own write needs ----
  double invDuration = 0;  // 1 / duration (0 for a zero duration)
  alignas(tween_detail::kInlinePluginAlign) unsigned char pluginStorage[tween_detail::kInlinePluginBytes];
};
static_assert(sizeof(Hot) == 128, "a tween's hot part is meant to span exactly two cache lines");
static_assert(offsetof(Hot, invDuration) == 64, "what every update reads fits the first cache line");

// The rest of a tween or sequence: flags, options and callbacks the general update reads. A node
// starts a cache line, with what a running sequence and its children read every frame first.
struct alignas(64) Node {
  Hot* hot = nullptr;  // this slot's hot part (set when the slot is handed out)
  uint32_t generation = 1;
  bool alive = false;
  bool isSequence = false;
  bool nested = false;
  bool playing = true;
  bool started = false;
  bool delayDone = false;
  bool completed = false;
  bool relative = false;
  bool targetDead = false;
  bool resolved = false;
  uint32_t parent = kNone;
  std::function<void()> onUpdate;
  double seqPlayed = 0;  // sequences: timeline time reached in the current loop
  std::vector<SeqItem> items;
  double delay = 0;
  double delayElapsed = 0;
  // ---- rarely touched ----
  std::unique_ptr<TweenPlugin, PluginDeleter> plugin;  // null for sequences; may live in the Hot slot
  EaseFunction customEase;
  TweenId id;
  std::function<void()> onStart, onStepComplete, onComplete, onKill;
  std::vector<SeqOp> ops;
};

void Fire(const std::function<void()>& fn) {
  if (fn) {
    // A copy: the callback may replace or clear the tween's own callback while it runs.
    std::function<void()> call = fn;
    call();
  }
}

class Manager;
struct Busy {
  explicit Busy(Manager& m);
  ~Busy();
  Manager& m;
};

class Manager {
 public:
  Manager() { Reserve(kDefaultTweenCapacity + kDefaultSequenceCapacity); }

  Node& N(uint32_t i) { return chunks_[i >> kChunkShift][i & kChunkMask]; }
  Hot& H(uint32_t i) { return hotChunks_[i >> kChunkShift][i & kChunkMask]; }

  Node* Lookup(uint32_t index, uint32_t generation) {
    if (generation == 0 || index >= slotCount_) return nullptr;
    Node& n = N(index);
    return (n.alive && n.generation == generation) ? &n : nullptr;
  }

  void Reserve(uint32_t slots) {
    while (slotCount_ < slots) {
      if ((slotCount_ >> kChunkShift) >= chunks_.size()) {
        chunks_.push_back(std::make_unique<Node[]>(kChunkSize));
        hotChunks_.push_back(std::make_unique<Hot[]>(kChunkSize));
      }
      uint32_t idx = slotCount_++;
      freeList_.push_back(idx);
    }
    // Hand out low indices first: they were reserved first.
    std::sort(freeList_.begin(), freeList_.end(), std::greater<uint32_t>());
    active_.reserve(slots);
    activeHot_.reserve(slots);
    added_.reserve(slots / 4 + 16);
    released_.reserve(slots / 4 + 16);
  }

  uint32_t Allocate(bool sequence) {
    int& live = sequence ? liveSequences_ : liveTweens_;
    int& cap = sequence ? sequenceCapacity_ : tweenCapacity_;
    if (live + 1 > cap) {
      int grown = std::max(cap * 2, live + 1);
      if (!capacityWarned_) {
        capacityWarned_ = true;
        log::Warning(
            "Tweens: more than {} {} alive at once; capacity raised to {} (set Tweens::SetCapacity to at least that)",
            cap, sequence ? "sequences" : "tweens", grown);
      }
      cap = grown;
    }
    if (freeList_.empty()) Reserve(slotCount_ + std::max<uint32_t>(kChunkSize, slotCount_ / 2));
    uint32_t idx = freeList_.back();
    freeList_.pop_back();
    Node& n = Recycle(idx);
    n.alive = true;
    n.isSequence = sequence;
    n.hot->ease = sequence ? Ease::Linear : kDefaultEase;
    n.hot->slow = kSlowPending | (sequence ? kSlowSequence : 0);
    ++live;
    if (updating_)
      added_.push_back(idx);
    else
      Activate(idx);
    return idx;
  }

  void Activate(uint32_t idx) {
    active_.push_back(idx);
    activeHot_.push_back(&H(idx));
  }

  // A slot back to its fresh state, keeping its generation (so old handles stay stale).
  Node& Recycle(uint32_t idx) {
    Node& n = N(idx);
    Hot& h = H(idx);
    const uint32_t gen = n.generation;
    n = Node{};
    n.generation = gen;
    n.hot = &h;
    h.Clear();
    return n;
  }

  static bool TargetAlive(const Hot& h) { return !h.hasTarget || ObjectRegistry::Get(h.target) != nullptr; }
  static bool TargetAlive(const Node& n) { return TargetAlive(*n.hot); }

  // ---- layout ----
  double LoopDuration(uint32_t idx) {
    Node& n = N(idx);
    if (!n.isSequence || n.resolved) return H(idx).duration;
    std::vector<SeqItem> items;
    return Layout(n, items, false);
  }
  double FullDuration(uint32_t idx) {
    const Hot& h = H(idx);
    double d = LoopDuration(idx);
    if (d <= 0) return 0;
    if (h.loops < 0) return kInfinity;
    return d * h.loops;
  }

  // Places every operation on the timeline. With commit, it also locks the children's settings.
  double Layout(Node& seq, std::vector<SeqItem>& items, bool commit) {
    double total = 0;
    double lastInsert = 0;
    for (SeqOp& op : seq.ops) {
      switch (op.kind) {
        case SeqOp::Append:
        case SeqOp::Join:
        case SeqOp::Insert: {
          double at = op.kind == SeqOp::Append ? total : (op.kind == SeqOp::Join ? lastInsert : op.time);
          Node& c = N(op.node);
          Hot& ch = *c.hot;
          if (commit) {
            if (ch.loops < 0) {
              log::Warning("Tweens: a tween with infinite loops inside a sequence runs once");
              ch.loops = 1;
              ch.SetWindow();
            }
            if (c.isSequence) Resolve(op.node);
          }
          at += c.delay;
          lastInsert = at;
          int loops = ch.loops < 0 ? 1 : ch.loops;
          double end = at + LoopDuration(op.node) * loops;
          items.push_back(SeqItem{at, end, op.node, {}});
          total = std::max(total, end);
          if (commit) {
            c.delay = 0;
            c.delayDone = true;
          }
          break;
        }
        case SeqOp::AppendInterval:
          total += op.time;
          break;
        case SeqOp::PrependInterval:
          for (SeqItem& it : items) {
            it.start += op.time;
            it.end += op.time;
          }
          total += op.time;
          lastInsert += op.time;
          break;
        case SeqOp::AppendCallback:
        case SeqOp::InsertCallback: {
          double at = op.kind == SeqOp::AppendCallback ? total : op.time;
          items.push_back(SeqItem{at, at, kNone, commit ? std::move(op.fn) : std::function<void()>{}});
          total = std::max(total, at);
          break;
        }
      }
    }
    // Mostly laid out in time order already (appended one after the other): then the stable sort,
    // and the buffer it takes, are skipped.
    const auto byStart = [](const SeqItem& a, const SeqItem& b) { return a.start < b.start; };
    if (!std::is_sorted(items.begin(), items.end(), byStart)) std::stable_sort(items.begin(), items.end(), byStart);
    return total;
  }

  void Resolve(uint32_t idx) {
    Node& n = N(idx);
    if (n.resolved) return;
    std::vector<SeqItem> items;
    double d = Layout(n, items, true);
    n.items = std::move(items);
    n.hot->duration = d;
    n.hot->SetWindow();
    n.ops.clear();
    n.ops.shrink_to_fit();
    n.resolved = true;
  }

  // ---- rendering ----
  struct Split {
    int loop;
    double local;
  };
  static Split SplitPosition(const Hot& h, double d, double pos) {
    if (d <= 0) return {0, 0};
    if (h.loops >= 0 && pos >= d * h.loops) return {std::max(0, h.loops - 1), d};
    // pos >= 0, so truncation is floor, without a library call per tween.
    const double loop = static_cast<double>(static_cast<int64_t>(pos / d));
    return {static_cast<int>(loop), pos - loop * d};
  }

  static float Eased(const Node& n, float t) {
    return (n.hot->slow & kSlowCustomEase) ? n.customEase(t) : ease_inline::Evaluate(n.hot->ease, t);
  }

  // Renders a tween or sequence at pos (seconds over all loops). The caller checks the target and
  // whether the node is still alive afterwards.
  void Render(uint32_t idx, double pos) {
    Node& n = N(idx);
    if (n.isSequence)
      RenderSequence(idx, pos);
    else
      RenderTween(idx, pos);
  }

  void RenderTween(uint32_t idx, double pos) {
    Node& n = N(idx);
    Hot& h = H(idx);
    const uint32_t gen = n.generation;
    bool targetChecked = true;
    if (!n.started) {
      n.started = true;
      n.plugin->Start(n.relative);
      if (n.onStart) {
        Fire(n.onStart);
        if (n.generation != gen) return;
        targetChecked = false;  // the callback may have destroyed the target
      }
    }
    Split s = SplitPosition(h, h.duration, pos);
    float t = h.duration > 0 ? static_cast<float>(s.local / h.duration) : 1.0f;
    bool backwards = h.loopType == LoopType::Yoyo && (s.loop & 1);
    if (backwards) t = 1.0f - t;
    // Plugins may hold their target by plain pointer: it is never written once destroyed.
    if (targetChecked || TargetAlive(h))
      h.apply(h.pluginStorage, Eased(n, t), h.loopType == LoopType::Incremental ? s.loop : 0);
    if (n.onUpdate) n.onUpdate();
    if (n.generation != gen) return;
    if (s.loop > h.lastLoop) {
      h.lastLoop = s.loop;
      h.SetWindow();
      Fire(n.onStepComplete);
    }
  }

  // The timeline time played at (loop, local): yo-yo loops run backwards, the ease remaps time.
  static double Played(const Node& n, int loop, double local) {
    double d = n.hot->duration;
    if (d <= 0) return 0;
    if (n.hot->loopType == LoopType::Yoyo && (loop & 1)) local = d - local;
    if (!(n.hot->slow & kSlowCustomEase) && n.hot->ease == Ease::Linear) return local;
    return static_cast<double>(Eased(n, static_cast<float>(local / d))) * d;
  }

  void RenderSequence(uint32_t idx, double pos) {
    Node& n = N(idx);
    const uint32_t gen = n.generation;
    bool first = false;
    if (!n.started) {
      Resolve(idx);
      n.started = true;
      first = true;
      n.seqPlayed = 0;
      H(idx).lastLoop = 0;
      H(idx).SetWindow();
      Fire(n.onStart);
      if (n.generation != gen) return;
    }
    Hot& h = H(idx);
    const double d = h.duration;
    if (d <= 0) {
      if (first) Sweep(idx, 0, 0, true);
      if (n.generation == gen && n.onUpdate) n.onUpdate();
      return;
    }
    Split s = SplitPosition(h, d, pos);
    if (s.loop == h.lastLoop) {
      double to = Played(n, s.loop, s.local);
      if (!Sweep(idx, n.seqPlayed, to, first)) return;
      n.seqPlayed = to;
    } else {
      // Finish the current loop, then run the new one from its beginning. Whole loops skipped by
      // one long step are not played through.
      if (!Sweep(idx, n.seqPlayed, Played(n, h.lastLoop, d), first)) return;
      h.lastLoop = s.loop;
      h.SetWindow();
      Fire(n.onStepComplete);
      if (n.generation != gen) return;
      double begin = Played(n, s.loop, 0);
      bool restart = h.loopType != LoopType::Yoyo;
      if (restart && !Rewind(idx)) return;
      double to = Played(n, s.loop, s.local);
      if (!Sweep(idx, begin, to, restart)) return;
      n.seqPlayed = to;
    }
    if (n.onUpdate) n.onUpdate();
  }

  // Puts every started child back to its start, last first, without callbacks (restart loops).
  bool Rewind(uint32_t idx) {
    Node& n = N(idx);
    const uint32_t gen = n.generation;
    for (size_t i = n.items.size(); i-- > 0;) {
      uint32_t c = n.items[i].node;
      if (c == kNone || !N(c).started) continue;
      RenderChild(c, 0);
      if (n.generation != gen) return false;
    }
    return true;
  }

  // Plays the timeline from `from` to `to` (either direction), cut at every start and end of an
  // item inside the span, so that one long step runs starts, ends and callbacks in time order.
  // Returns false if the sequence ended meanwhile.
  bool Sweep(uint32_t idx, double from, double to, bool inclusiveFrom) {
    Node& n = N(idx);
    double cur = from;
    bool inclusive = inclusiveFrom;
    for (;;) {
      double next = to;
      for (const SeqItem& it : n.items) {
        for (double b : {it.start, it.end}) {
          if (to > cur ? (b > cur && b < next) : (b < cur && b > next)) next = b;
        }
      }
      if (!SweepSpan(idx, cur, next, inclusive)) return false;
      if (next == to) return true;
      cur = next;
      inclusive = false;
    }
  }

  // One span with no item starting or ending strictly inside it: children overlapping the span
  // are rendered at `to`, callbacks inside it fire.
  bool SweepSpan(uint32_t idx, double from, double to, bool inclusiveFrom) {
    Node& n = N(idx);
    const uint32_t gen = n.generation;
    const size_t count = n.items.size();
    if (to >= from) {
      for (size_t i = 0; i < count; ++i) {
        SeqItem& it = n.items[i];
        if (it.start > to) break;  // items are sorted by start
        if (it.node == kNone) {
          if (it.start > from || (inclusiveFrom && it.start == from)) Fire(it.fn);
        } else if (it.end >= from) {
          RenderChild(it.node, std::clamp(to - it.start, 0.0, it.end - it.start));
        }
        if (n.generation != gen) return false;
      }
    } else {
      for (size_t i = count; i-- > 0;) {
        SeqItem& it = n.items[i];
        if (it.start > from) continue;
        if (it.node == kNone) {
          if (it.start < from && it.start >= to) Fire(it.fn);
        } else if (it.end >= to) {
          RenderChild(it.node, std::clamp(to - it.start, 0.0, it.end - it.start));
        }
        if (n.generation != gen) return false;
      }
    }
    return true;
  }

  void RenderChild(uint32_t idx, double pos) {
    Node& c = N(idx);
    Hot& ch = H(idx);
    if (!c.alive || c.targetDead) return;
    if (c.started && pos == ch.position) return;
    if (!TargetAlive(ch)) {
      c.targetDead = true;
      return;
    }
    const uint32_t gen = c.generation;
    ch.position = pos;
    Render(idx, pos);
    if (c.generation != gen) return;
    double full = FullDuration(idx);
    if (pos >= full) {
      if (!c.completed) {
        c.completed = true;
        Fire(c.onComplete);
      }
    } else {
      c.completed = false;
    }
  }

  // ---- top level ----
  void UpdateNode(uint32_t idx, double dt) {
    Node& n = N(idx);
    if (!n.alive || n.nested || !n.playing) return;
    if (!n.delayDone) {
      n.delayElapsed += dt;
      if (n.delayElapsed + kArriveEpsilon < n.delay) return;
      dt = std::max(0.0, n.delayElapsed - n.delay);
      n.delayDone = true;
    } else if (n.started && dt <= 0) {
      return;
    }
    if (!TargetAlive(n)) {
      KillNode(idx);
      return;
    }
    const uint32_t gen = n.generation;
    Hot& h = H(idx);
    // A sequence's first update lays it out (as its render would, right below) before its length
    // is read: the length then comes from that layout instead of a second one made beside it.
    if (n.isSequence && !n.started) Resolve(idx);
    double full = FullDuration(idx);
    double pos = h.position + dt;
    if (pos >= full - kArriveEpsilon) pos = full;
    h.position = pos;
    Render(idx, pos);
    if (n.generation != gen) return;
    if (pos >= full) {
      Finish(idx);
      return;
    }
    if (n.started && n.delayDone) h.slow &= static_cast<uint16_t>(~kSlowPending);
  }

  // The common case of a running tween, mid-loop: the same arithmetic as UpdateNode and
  // RenderTween, on the hot part alone. Returns false, having changed nothing, whenever the
  // general update is needed (the target is gone, a loop or the tween ends in this step).
  static bool Advance(Hot& h, double dt) {
    if (dt <= 0) return true;
    if (h.hasTarget && !ObjectRegistry::Get(h.target)) return false;
    const double pos = h.position + dt;
    int loop = h.lastLoop;
    float t;
    if (pos < h.fastUntil) {
      // Well inside the current loop: the loop the general update would find by dividing, so
      // no division here.
      t = static_cast<float>((pos - h.loopStart) * h.invDuration);
    } else {
      // Near or past the loop's end: split as the general update does. A loop change with a
      // callback to run, and the tween's end, are left to it.
      if (h.hasStepCallback) return false;
      const double d = h.duration;
      if (h.loops >= 0 && pos >= d * h.loops - kArriveEpsilon) return false;
      const double whole = static_cast<double>(static_cast<int64_t>(pos / d));
      loop = static_cast<int>(whole);
      t = static_cast<float>((pos - whole * d) / d);
    }
    h.position = pos;
    if (h.loopType == LoopType::Yoyo && (loop & 1)) t = 1.0f - t;
    h.apply(h.pluginStorage, ease_inline::Evaluate(h.ease, t), h.loopType == LoopType::Incremental ? loop : 0);
    if (loop != h.lastLoop) {
      h.lastLoop = loop;
      h.SetWindow();
    }
    return true;
  }

  void Finish(uint32_t idx) {
    Node& n = N(idx);
    const uint32_t gen = n.generation;
    n.completed = true;
    Fire(n.onComplete);
    if (n.generation == gen) KillNode(idx);
  }

  // Jumps to the end (the end of the current loop for infinite loops), completes and kills.
  void CompleteNode(uint32_t idx) {
    Node& n = N(idx);
    if (!n.alive) return;
    if (!TargetAlive(n)) {
      KillNode(idx);
      return;
    }
    const uint32_t gen = n.generation;
    Hot& h = *n.hot;
    n.delayDone = true;
    n.playing = true;
    h.slow &= static_cast<uint16_t>(~kSlowPaused);
    double d = LoopDuration(idx);
    if (h.loops < 0) {
      h.loops = d > 0 ? static_cast<int>(std::floor(h.position / d)) + 1 : 1;
      h.SetWindow();
    }
    double full = FullDuration(idx);
    h.position = full;
    Render(idx, full);
    if (n.generation != gen) return;
    Finish(idx);
  }

  void KillNode(uint32_t idx) {
    Node& n = N(idx);
    if (!n.alive) return;
    n.alive = false;
    n.hot->slow |= kSlowDead;
    if (++n.generation == 0) n.generation = 1;
    (n.isSequence ? liveSequences_ : liveTweens_)--;
    released_.push_back(idx);
    activeStale_ = true;
    // Children go with their sequence.
    for (const SeqItem& it : n.items)
      if (it.node != kNone) KillNode(it.node);
    for (const SeqOp& op : n.ops)
      if (op.node != kNone) KillNode(op.node);
    Fire(n.onKill);
  }

  // Runs fn for one top-level tween; an exception ends that tween (and its sequence) only.
  template <typename Fn>
  void Protected(uint32_t idx, Fn&& fn) {
    try {
      fn();
    } catch (...) {
      log::CaughtException("tween callback", std::current_exception());
      try {
        KillNode(idx);
      } catch (...) {
        log::CaughtException("tween kill callback", std::current_exception());
      }
    }
  }

  void KillTop(uint32_t idx, bool complete) {
    Busy busy(*this);
    Protected(idx, [&] {
      if (complete)
        CompleteNode(idx);
      else
        KillNode(idx);
    });
  }

  void Update(double dt, double unscaledDt) {
    if (updating_) {
      log::Warning("Tweens::Update called from inside a tween callback; ignored");
      return;
    }
    SweepReleased();
    updating_ = true;
    ++busy_;
    const size_t count = active_.size();
    // One try block around the whole pass rather than one per tween: an exception ends the tween
    // it came from (as Protected does) and the pass goes on with the next one.
    size_t i = 0;
    while (i < count) {
      try {
        for (; i < count; ++i) {
          Hot& h = *activeHot_[i];
          const double step = h.realtime ? unscaledDt : dt;
          if (h.slow == 0 && Advance(h, step)) continue;
          const uint32_t idx = active_[i];
          const Node& n = N(idx);
          if (!n.alive || n.nested) continue;
          UpdateNode(idx, step);
        }
      } catch (...) {
        log::CaughtException("tween callback", std::current_exception());
        try {
          KillNode(active_[i]);
        } catch (...) {
          log::CaughtException("tween kill callback", std::current_exception());
        }
        ++i;
      }
    }
    --busy_;
    updating_ = false;
    SweepReleased();
  }

  // Frees slots of ended tweens and drops them from the active list; new tweens join it.
  void SweepReleased() {
    // Never while a callback may still be running: its closure would be freed under it.
    if (busy_ > 0) return;
    // Nothing ended, joined or went into a sequence since the last sweep: the list stands.
    if (!activeStale_ && added_.empty()) return;
    if (!released_.empty()) {
      for (uint32_t idx : released_) {
        Recycle(idx);
        freeList_.push_back(idx);
      }
      released_.clear();
    }
    if (activeStale_) {
      size_t kept = 0;
      for (size_t i = 0; i < active_.size(); ++i) {
        const Node& n = N(active_[i]);
        if (!n.alive || n.nested) continue;
        active_[kept] = active_[i];
        activeHot_[kept] = activeHot_[i];
        ++kept;
      }
      active_.resize(kept);
      activeHot_.resize(kept);
    }
    activeStale_ = false;
    for (uint32_t idx : added_)
      if (N(idx).alive && !N(idx).nested) Activate(idx);
    added_.clear();
  }

  template <typename Pred>
  int KillWhere(Pred pred, bool complete) {
    std::vector<uint32_t> victims;
    auto collect = [&](const std::vector<uint32_t>& list) {
      for (uint32_t idx : list) {
        Node& n = N(idx);
        if (n.alive && !n.nested && pred(n)) victims.push_back(idx);
      }
    };
    collect(active_);
    collect(added_);
    int killed = 0;
    for (uint32_t idx : victims) {
      if (!N(idx).alive) continue;  // ended by an earlier victim's callback
      KillTop(idx, complete);
      ++killed;
    }
    SweepReleased();
    return killed;
  }

  void ResetAll() {
    chunks_.clear();  // first: a node's plugin may live in its Hot slot
    hotChunks_.clear();
    freeList_.clear();
    active_.clear();
    activeHot_.clear();
    added_.clear();
    released_.clear();
    activeStale_ = false;
    slotCount_ = 0;
    liveTweens_ = liveSequences_ = 0;
    tweenCapacity_ = kDefaultTweenCapacity;
    sequenceCapacity_ = kDefaultSequenceCapacity;
    capacityWarned_ = false;
    Reserve(kDefaultTweenCapacity + kDefaultSequenceCapacity);
  }

  // Same slots in both. The Hot chunks are declared first so that they outlive the nodes, whose
  // plugins may be built in them.
  std::vector<std::unique_ptr<Hot[]>> hotChunks_;
  std::vector<std::unique_ptr<Node[]>> chunks_;
  uint32_t slotCount_ = 0;
  std::vector<uint32_t> freeList_;
  std::vector<uint32_t> active_;
  // The same entries' hot records: the pass walks these without going through the chunk table.
  std::vector<Hot*> activeHot_;
  std::vector<uint32_t> added_;
  std::vector<uint32_t> released_;
  int liveTweens_ = 0;
  int liveSequences_ = 0;
  int tweenCapacity_ = kDefaultTweenCapacity;
  int sequenceCapacity_ = kDefaultSequenceCapacity;
  bool capacityWarned_ = false;
  bool activeStale_ = false;  // active_ may hold ended or nested entries
  bool updating_ = false;  // inside the update pass: new tweens wait in added_
  int busy_ = 0;           // callbacks may be running: slots are not freed
};

Busy::Busy(Manager& mgr) : m(mgr) { ++m.busy_; }
Busy::~Busy() { --m.busy_; }

Manager& M() {
  return EngineState::Current().Get<Manager>();
}

}  // namespace

namespace tween_detail {
struct Access {
  template <typename H>
  static H Make(uint32_t index, uint32_t generation) {
    H h;
    static_cast<TweenHandle&>(h).index_ = index;
    static_cast<TweenHandle&>(h).generation_ = generation;
    return h;
  }
  static Node* Get(const TweenHandle& h) { return M().Lookup(h.index_, h.generation_); }
  static uint32_t Index(const TweenHandle& h) { return h.index_; }
};

namespace {
void SetTweenDuration(Hot& h, float duration) {
  h.duration = std::isfinite(duration) ? std::max(0.0, static_cast<double>(duration)) : 0.0;
  if (h.duration > 0)
    h.invDuration = 1.0 / h.duration;
  else
    h.slow |= kSlowZeroLength;
  h.SetWindow();
}
}  // namespace

Tween MakeTween(std::unique_ptr<TweenPlugin> plugin, float duration) {
  if (!plugin) return Tween{};
  uint32_t idx = M().Allocate(false);
  Node& n = M().N(idx);
  TweenPlugin* p = plugin.release();
  n.plugin = std::unique_ptr<TweenPlugin, PluginDeleter>(p, PluginDeleter{false});
  new (n.hot->pluginStorage) TweenPlugin*(p);
  n.hot->apply = &ApplyElsewhere;
  SetTweenDuration(*n.hot, duration);
  return Access::Make<Tween>(idx, n.generation);
}

NewSlot BeginTween() {
  uint32_t idx = M().Allocate(false);
  return NewSlot{idx, M().H(idx).pluginStorage};
}

Tween FinishTween(NewSlot slot, TweenPlugin* plugin, ApplyInSlot apply, float duration) {
  Node& n = M().N(slot.index);
  n.plugin = std::unique_ptr<TweenPlugin, PluginDeleter>(plugin, PluginDeleter{true});
  n.hot->apply = apply;
  SetTweenDuration(*n.hot, duration);
  return Access::Make<Tween>(slot.index, n.generation);
}

void AbandonTween(NewSlot slot) { M().KillNode(slot.index); }
}  // namespace tween_detail

using tween_detail::Access;

// ---- TweenHandle ----
bool TweenHandle::IsActive() const { return Access::Get(*this) != nullptr; }
bool TweenHandle::IsPlaying() const {
  Node* n = Access::Get(*this);
  if (!n) return false;
  while (n->nested && n->parent != kNone) n = &M().N(n->parent);
  return n->playing;
}
bool TweenHandle::IsSequence() const {
  Node* n = Access::Get(*this);
  return n && n->isSequence;
}
double TweenHandle::Elapsed(bool includeLoops) const {
  Node* n = Access::Get(*this);
  if (!n) return 0;
  if (includeLoops) return n->hot->position;
  double d = M().LoopDuration(index_);
  if (d <= 0) return 0;
  return n->hot->position - CompletedLoops() * d;
}
double TweenHandle::Duration(bool includeLoops) const {
  Node* n = Access::Get(*this);
  if (!n) return 0;
  return includeLoops ? M().FullDuration(index_) : M().LoopDuration(index_);
}
int TweenHandle::CompletedLoops() const {
  Node* n = Access::Get(*this);
  if (!n) return 0;
  double d = M().LoopDuration(index_);
  if (d <= 0) return n->completed ? 1 : 0;
  int done = static_cast<int>(std::floor(n->hot->position / d + kArriveEpsilon));
  return n->hot->loops >= 0 ? std::min(done, n->hot->loops) : done;
}
int TweenHandle::Loops() const {
  Node* n = Access::Get(*this);
  return n ? n->hot->loops : 0;
}
void TweenHandle::Kill(bool complete) const {
  Node* n = Access::Get(*this);
  if (!n) return;
  if (n->nested) {
    log::Warning("Tweens: a tween inside a sequence is ended by its sequence only");
    return;
  }
  M().KillTop(index_, complete);
  M().SweepReleased();
}

// ---- options ----
namespace {
Node* Settable(const TweenHandle& h) { return Access::Get(h); }
}  // namespace

template <typename Self>
Self TweenOptions<Self>::SetEase(Ease e) const {
  if (Node* n = Settable(*this)) {
    n->hot->ease = e;
    n->hot->slow &= static_cast<uint16_t>(~kSlowCustomEase);
    n->customEase = nullptr;
  }
  return self();
}
template <typename Self>
Self TweenOptions<Self>::SetEase(EaseFunction e) const {
  if (Node* n = Settable(*this)) {
    if (e) {
      n->customEase = std::move(e);
      n->hot->slow |= kSlowCustomEase;
    } else {
      n->hot->ease = kDefaultEase;
      n->hot->slow &= static_cast<uint16_t>(~kSlowCustomEase);
      n->customEase = nullptr;
    }
  }
  return self();
}
template <typename Self>
Self TweenOptions<Self>::SetDelay(float seconds) const {
  // Too late once the delay has run out (or a sequence has laid the tween out).
  if (Node* n = Settable(*this)) {
    if (!n->delayDone) n->delay = std::isfinite(seconds) ? std::max(0.0, static_cast<double>(seconds)) : 0.0;
  }
  return self();
}
template <typename Self>
Self TweenOptions<Self>::SetLoops(int count, LoopType type) const {
  if (Node* n = Settable(*this)) {
    n->hot->loops = count < 0 ? -1 : std::max(1, count);
    n->hot->loopType = type;
    n->hot->SetWindow();
  }
  return self();
}
template <typename Self>
Self TweenOptions<Self>::SetId(TweenId id) const {
  if (Node* n = Settable(*this)) n->id = std::move(id);
  return self();
}
template <typename Self>
Self TweenOptions<Self>::SetTarget(const Object* target) const {
  if (Node* n = Settable(*this)) {
    n->hot->hasTarget = target != nullptr;
    n->hot->target = target ? target->Handle() : ObjectHandle{};
  }
  return self();
}
template <typename Self>
Self TweenOptions<Self>::SetUpdate(bool realtime) const {
  if (Node* n = Settable(*this)) n->hot->realtime = realtime;
  return self();
}
template <typename Self>
Self TweenOptions<Self>::OnStart(std::function<void()> fn) const {
  if (Node* n = Settable(*this)) n->onStart = std::move(fn);
  return self();
}
template <typename Self>
Self TweenOptions<Self>::OnUpdate(std::function<void()> fn) const {
  if (Node* n = Settable(*this)) {
    n->onUpdate = std::move(fn);
    if (n->onUpdate)
      n->hot->slow |= kSlowOnUpdate;
    else
      n->hot->slow &= static_cast<uint16_t>(~kSlowOnUpdate);
  }
  return self();
}
template <typename Self>
Self TweenOptions<Self>::OnStepComplete(std::function<void()> fn) const {
  if (Node* n = Settable(*this)) {
    n->onStepComplete = std::move(fn);
    n->hot->hasStepCallback = static_cast<bool>(n->onStepComplete);
  }
  return self();
}
template <typename Self>
Self TweenOptions<Self>::OnComplete(std::function<void()> fn) const {
  if (Node* n = Settable(*this)) n->onComplete = std::move(fn);
  return self();
}
template <typename Self>
Self TweenOptions<Self>::OnKill(std::function<void()> fn) const {
  if (Node* n = Settable(*this)) n->onKill = std::move(fn);
  return self();
}
template <typename Self>
Self TweenOptions<Self>::Pause() const {
  if (Node* n = Settable(*this)) {
    if (n->nested) {
      log::Warning("Tweens: a tween inside a sequence is paused with its sequence only");
    } else {
      n->playing = false;
      n->hot->slow |= kSlowPaused;
    }
  }
  return self();
}
template <typename Self>
Self TweenOptions<Self>::Play() const {
  if (Node* n = Settable(*this)) {
    if (!n->nested) {
      n->playing = true;
      n->hot->slow &= static_cast<uint16_t>(~kSlowPaused);
    }
  }
  return self();
}

template class TweenOptions<Tween>;
template class TweenOptions<Sequence>;

// ---- Tween ----
Tween Tween::Custom(std::unique_ptr<TweenPlugin> plugin, float duration) {
  return tween_detail::MakeTween(std::move(plugin), duration);
}
Tween Tween::SetRelative(bool relative) const {
  if (Node* n = Settable(*this)) n->relative = relative;
  return *this;
}
Tween Tween::From(bool relative) const {
  Node* n = Settable(*this);
  if (!n || n->started) return *this;
  if (!M().TargetAlive(*n)) return *this;
  Busy busy(M());
  try {
    n->plugin->From(relative);
  } catch (...) {
    log::CaughtException("tween From", std::current_exception());
  }
  return *this;
}

// ---- Sequence ----
Sequence Sequence::Create() {
  uint32_t idx = M().Allocate(true);
  return Access::Make<Sequence>(idx, M().N(idx).generation);
}

namespace {
// Checks that `child` may go into `seq`; logs why not.
bool Adoptable(uint32_t seqIdx, Node* seq, Node* child, uint32_t childIdx) {
  if (!seq) return false;
  if (!child) {
    log::Warning("Tweens: cannot add an ended tween to a sequence");
    return false;
  }
  if (seq->resolved || seq->started) {
    log::Warning("Tweens: cannot add to a sequence that has started");
    return false;
  }
  if (child->nested) {
    log::Warning("Tweens: the tween is already in a sequence");
    return false;
  }
  if (child->started || child->hot->position > 0 || child->delayElapsed > 0) {
    log::Warning("Tweens: cannot add a tween that has started to a sequence");
    return false;
  }
  for (uint32_t p = seqIdx; p != kNone; p = M().N(p).parent) {
    if (p == childIdx) {
      log::Warning("Tweens: a sequence cannot contain itself");
      return false;
    }
  }
  return true;
}

Sequence AddOp(const Sequence& s, SeqOp::Kind kind, const TweenHandle* tween, double time, std::function<void()> fn) {
  Node* seq = Access::Get(s);
  if (!seq) return s;
  uint32_t seqIdx = Access::Index(s);
  SeqOp op{kind, kNone, std::isfinite(time) ? std::max(0.0, time) : 0.0, std::move(fn)};
  if (tween) {
    Node* child = Access::Get(*tween);
    uint32_t childIdx = Access::Index(*tween);
    if (!Adoptable(seqIdx, seq, child, childIdx)) return s;
    child->nested = true;
    M().activeStale_ = true;
    child->parent = seqIdx;
    child->playing = true;
    child->hot->slow = static_cast<uint16_t>((child->hot->slow | kSlowNested) & ~kSlowPaused);
    op.node = childIdx;
  } else if (seq->resolved || seq->started) {
    log::Warning("Tweens: cannot add to a sequence that has started");
    return s;
  }
  seq->ops.push_back(std::move(op));
  return s;
}
}  // namespace

Sequence Sequence::Append(const TweenHandle& t) const { return AddOp(*this, SeqOp::Append, &t, 0, {}); }
Sequence Sequence::Join(const TweenHandle& t) const { return AddOp(*this, SeqOp::Join, &t, 0, {}); }
Sequence Sequence::Insert(float time, const TweenHandle& t) const { return AddOp(*this, SeqOp::Insert, &t, time, {}); }
Sequence Sequence::AppendInterval(float s) const { return AddOp(*this, SeqOp::AppendInterval, nullptr, s, {}); }
Sequence Sequence::PrependInterval(float s) const { return AddOp(*this, SeqOp::PrependInterval, nullptr, s, {}); }
Sequence Sequence::AppendCallback(std::function<void()> fn) const {
  return AddOp(*this, SeqOp::AppendCallback, nullptr, 0, std::move(fn));
}
Sequence Sequence::InsertCallback(float time, std::function<void()> fn) const {
  return AddOp(*this, SeqOp::InsertCallback, nullptr, time, std::move(fn));
}

// ---- Tweens ----
void Tweens::Update(float dt, float unscaledDt) {
  M().Update(std::max(0.0f, dt), std::max(0.0f, unscaledDt));
}
int Tweens::Kill(const TweenId& id, bool complete) {
  if (!id.IsSet()) return 0;
  return M().KillWhere([&](const Node& n) { return n.id == id; }, complete);
}
int Tweens::KillTarget(const Object* target, bool complete) {
  if (!target) return 0;
  ObjectHandle h = target->Handle();
  return M().KillWhere([&](const Node& n) { return n.hot->hasTarget && n.hot->target == h; }, complete);
}
int Tweens::KillIdOrTarget(const Object* obj, bool complete) {
  if (!obj) return 0;
  ObjectHandle h = obj->Handle();
  TweenId id(static_cast<const void*>(obj));
  return M().KillWhere([&](const Node& n) { return (n.hot->hasTarget && n.hot->target == h) || n.id == id; }, complete);
}
int Tweens::KillAll(bool complete) {
  return M().KillWhere([](const Node&) { return true; }, complete);
}
bool Tweens::IsTweening(const TweenId& id) {
  if (!id.IsSet()) return false;
  Manager& m = M();
  for (const auto* list : {&m.active_, &m.added_})
    for (uint32_t idx : *list) {
      const Node& n = m.N(idx);
      if (n.alive && !n.nested && n.id == id) return true;
    }
  return false;
}
int Tweens::Count() { return M().liveTweens_ + M().liveSequences_; }
int Tweens::TweenCount() { return M().liveTweens_; }
int Tweens::SequenceCount() { return M().liveSequences_; }
void Tweens::SetCapacity(int tweens, int sequences) {
  Manager& m = M();
  m.tweenCapacity_ = std::max(1, tweens);
  m.sequenceCapacity_ = std::max(1, sequences);
  m.capacityWarned_ = false;
  m.Reserve(static_cast<uint32_t>(m.tweenCapacity_ + m.sequenceCapacity_));
}
int Tweens::TweenCapacity() { return M().tweenCapacity_; }
int Tweens::SequenceCapacity() { return M().sequenceCapacity_; }
void Tweens::Reset() {
  Manager& m = M();
  if (m.updating_) {
    log::Warning("Tweens::Reset called from inside a tween callback; killing all instead");
    KillAll(false);
    return;
  }
  m.ResetAll();
}

namespace tween {
int Install(Application& app) {
  // The hook holds a token; the token expires with the application's hooks, so a second install
  // on the same live application is recognised (and a new application at the same address is not).
  struct Installed {
    Application* app = nullptr;
    std::weak_ptr<int> token;
    int hookId = 0;
  };
  Installed& installed = EngineState::Current().Get<Installed>();
  if (installed.app == &app && !installed.token.expired()) return installed.hookId;
  auto token = std::make_shared<int>(0);
  int id = app.AddPhaseHook(FramePhase::Tweens, [token] { Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime()); });
  installed = Installed{&app, token, id};
  return id;
}
}  // namespace tween

}  // namespace engine
