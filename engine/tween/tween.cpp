#include "engine/tween/tween.h"

#include <algorithm>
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

// Deletes a plugin, or only ends it when it was built inside the node.
struct PluginDeleter {
  bool inNode = false;
  void operator()(TweenPlugin* p) const {
    if (inNode)
      p->~TweenPlugin();
    else
      delete p;
  }
};

// One tween or sequence. What every update of a running tween reads comes first (with the
// plugin built in place right after), so an update reads three neighbouring cache lines; options
// and callbacks that run rarely follow.
struct alignas(64) Node {
  uint32_t generation = 1;
  bool alive = false;
  bool isSequence = false;
  bool nested = false;
  bool playing = true;
  bool started = false;
  bool delayDone = false;
  bool completed = false;
  bool realtime = false;
  bool relative = false;
  bool hasTarget = false;
  bool targetDead = false;
  bool resolved = false;
  LoopType loopType = LoopType::Restart;
  int loops = 1;
  int lastLoop = 0;
  uint32_t parent = kNone;
  float (*easeFn)(float) = nullptr;  // null with customEase set: use customEase
  std::unique_ptr<TweenPlugin, PluginDeleter> plugin;
  double duration = 0;  // one loop; sequences: set when laid out
  double position = 0;  // over all loops, without the delay
  std::function<void()> onUpdate;
  double delay = 0;
  double delayElapsed = 0;
  double seqPlayed = 0;  // sequences: timeline time reached in the current loop
  ObjectHandle target;
  alignas(tween_detail::kInlinePluginAlign) unsigned char pluginStorage[tween_detail::kInlinePluginBytes];
  // ---- rarely touched ----
  EaseFunction customEase;
  TweenId id;
  std::function<void()> onStart, onStepComplete, onComplete, onKill;
  std::vector<SeqOp> ops;
  std::vector<SeqItem> items;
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

  Node* Lookup(uint32_t index, uint32_t generation) {
    if (generation == 0 || index >= slotCount_) return nullptr;
    Node& n = N(index);
    return (n.alive && n.generation == generation) ? &n : nullptr;
  }

  void Reserve(uint32_t slots) {
    while (slotCount_ < slots) {
      if ((slotCount_ >> kChunkShift) >= chunks_.size()) chunks_.push_back(std::make_unique<Node[]>(kChunkSize));
      uint32_t idx = slotCount_++;
      freeList_.push_back(idx);
    }
    // Hand out low indices first: they were reserved first.
    std::sort(freeList_.begin(), freeList_.end(), std::greater<uint32_t>());
    active_.reserve(slots);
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
    Node& n = N(idx);
    uint32_t gen = n.generation;
    n = Node{};
    n.generation = gen;
    n.alive = true;
    n.isSequence = sequence;
    n.easeFn = sequence ? &ease::Linear : EaseCurve(kDefaultEase);
    ++live;
    if (updating_)
      added_.push_back(idx);
    else
      active_.push_back(idx);
    return idx;
  }

  bool TargetAlive(const Node& n) const { return !n.hasTarget || ObjectRegistry::Get(n.target) != nullptr; }

  // ---- layout ----
  double LoopDuration(uint32_t idx) {
    Node& n = N(idx);
    if (!n.isSequence || n.resolved) return n.duration;
    std::vector<SeqItem> items;
    return Layout(n, items, false);
  }
  double FullDuration(uint32_t idx) {
    Node& n = N(idx);
    double d = LoopDuration(idx);
    if (d <= 0) return 0;
    if (n.loops < 0) return kInfinity;
    return d * n.loops;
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
          if (commit) {
            if (c.loops < 0) {
              log::Warning("Tweens: a tween with infinite loops inside a sequence runs once");
              c.loops = 1;
            }
            if (c.isSequence) Resolve(op.node);
          }
          at += c.delay;
          lastInsert = at;
          int loops = c.loops < 0 ? 1 : c.loops;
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
    std::stable_sort(items.begin(), items.end(), [](const SeqItem& a, const SeqItem& b) { return a.start < b.start; });
    return total;
  }

  void Resolve(uint32_t idx) {
    Node& n = N(idx);
    if (n.resolved) return;
    std::vector<SeqItem> items;
    double d = Layout(n, items, true);
    n.items = std::move(items);
    n.duration = d;
    n.ops.clear();
    n.ops.shrink_to_fit();
    n.resolved = true;
  }

  // ---- rendering ----
  struct Split {
    int loop;
    double local;
  };
  Split SplitPosition(const Node& n, double d, double pos) {
    if (d <= 0) return {0, 0};
    if (n.loops >= 0 && pos >= d * n.loops) return {std::max(0, n.loops - 1), d};
    // pos >= 0, so truncation is floor, without a library call per tween.
    const double loop = static_cast<double>(static_cast<int64_t>(pos / d));
    return {static_cast<int>(loop), pos - loop * d};
  }

  float Eased(const Node& n, float t) { return n.easeFn ? n.easeFn(t) : n.customEase(t); }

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
    const uint32_t gen = n.generation;
    if (!n.started) {
      n.started = true;
      n.plugin->Start(n.relative);
      Fire(n.onStart);
      if (n.generation != gen) return;
    }
    Split s = SplitPosition(n, n.duration, pos);
    float t = n.duration > 0 ? static_cast<float>(s.local / n.duration) : 1.0f;
    bool backwards = n.loopType == LoopType::Yoyo && (s.loop & 1);
    if (backwards) t = 1.0f - t;
    n.plugin->Apply(Eased(n, t), n.loopType == LoopType::Incremental ? s.loop : 0);
    if (n.onUpdate) n.onUpdate();
    if (n.generation != gen) return;
    if (s.loop > n.lastLoop) {
      n.lastLoop = s.loop;
      Fire(n.onStepComplete);
    }
  }

  // The timeline time played at (loop, local): yo-yo loops run backwards, the ease remaps time.
  double Played(const Node& n, int loop, double local) {
    double d = n.duration;
    if (d <= 0) return 0;
    if (n.loopType == LoopType::Yoyo && (loop & 1)) local = d - local;
    if (n.easeFn == &ease::Linear) return local;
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
      n.lastLoop = 0;
      Fire(n.onStart);
      if (n.generation != gen) return;
    }
    const double d = n.duration;
    if (d <= 0) {
      if (first) Sweep(idx, 0, 0, true);
      if (n.generation == gen && n.onUpdate) n.onUpdate();
      return;
    }
    Split s = SplitPosition(n, d, pos);
    if (s.loop == n.lastLoop) {
      double to = Played(n, s.loop, s.local);
      if (!Sweep(idx, n.seqPlayed, to, first)) return;
      n.seqPlayed = to;
    } else {
      // Finish the current loop, then run the new one from its beginning. Whole loops skipped by
      // one long step are not played through.
      if (!Sweep(idx, n.seqPlayed, Played(n, n.lastLoop, d), first)) return;
      n.lastLoop = s.loop;
      Fire(n.onStepComplete);
      if (n.generation != gen) return;
      double begin = Played(n, s.loop, 0);
      bool restart = n.loopType != LoopType::Yoyo;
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
    if (!c.alive || c.targetDead) return;
    if (c.started && pos == c.position) return;
    if (!TargetAlive(c)) {
      c.targetDead = true;
      return;
    }
    const uint32_t gen = c.generation;
    c.position = pos;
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
    double full = FullDuration(idx);
    double pos = n.position + dt;
    if (pos >= full - kArriveEpsilon) pos = full;
    n.position = pos;
    Render(idx, pos);
    if (n.generation != gen) return;
    if (pos >= full) Finish(idx);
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
    n.delayDone = true;
    n.playing = true;
    double d = LoopDuration(idx);
    if (n.loops < 0) n.loops = d > 0 ? static_cast<int>(std::floor(n.position / d)) + 1 : 1;
    double full = FullDuration(idx);
    n.position = full;
    Render(idx, full);
    if (n.generation != gen) return;
    Finish(idx);
  }

  void KillNode(uint32_t idx) {
    Node& n = N(idx);
    if (!n.alive) return;
    n.alive = false;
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
    for (size_t i = 0; i < count; ++i) {
      uint32_t idx = active_[i];
      Node& n = N(idx);
      if (!n.alive || n.nested) continue;
      double step = n.realtime ? unscaledDt : dt;
      Protected(idx, [&] { UpdateNode(idx, step); });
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
        Node& n = N(idx);
        uint32_t gen = n.generation;
        n = Node{};
        n.generation = gen;
        freeList_.push_back(idx);
      }
      released_.clear();
    }
    if (activeStale_)
      active_.erase(std::remove_if(active_.begin(), active_.end(),
                                   [&](uint32_t i) { return !N(i).alive || N(i).nested; }),
                    active_.end());
    activeStale_ = false;
    for (uint32_t idx : added_)
      if (N(idx).alive && !N(idx).nested) active_.push_back(idx);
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
    chunks_.clear();
    freeList_.clear();
    active_.clear();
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

  std::vector<std::unique_ptr<Node[]>> chunks_;
  uint32_t slotCount_ = 0;
  std::vector<uint32_t> freeList_;
  std::vector<uint32_t> active_;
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
double SanitisedDuration(float duration) {
  return std::isfinite(duration) ? std::max(0.0, static_cast<double>(duration)) : 0.0;
}
}  // namespace

Tween MakeTween(std::unique_ptr<TweenPlugin> plugin, float duration) {
  if (!plugin) return Tween{};
  uint32_t idx = M().Allocate(false);
  Node& n = M().N(idx);
  n.plugin = std::unique_ptr<TweenPlugin, PluginDeleter>(plugin.release(), PluginDeleter{false});
  n.duration = SanitisedDuration(duration);
  return Access::Make<Tween>(idx, n.generation);
}

NewSlot BeginTween() {
  uint32_t idx = M().Allocate(false);
  return NewSlot{idx, M().N(idx).pluginStorage};
}

Tween FinishTween(NewSlot slot, TweenPlugin* plugin, float duration) {
  Node& n = M().N(slot.index);
  n.plugin = std::unique_ptr<TweenPlugin, PluginDeleter>(plugin, PluginDeleter{true});
  n.duration = SanitisedDuration(duration);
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
  if (includeLoops) return n->position;
  double d = M().LoopDuration(index_);
  if (d <= 0) return 0;
  return n->position - CompletedLoops() * d;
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
  int done = static_cast<int>(std::floor(n->position / d + kArriveEpsilon));
  return n->loops >= 0 ? std::min(done, n->loops) : done;
}
int TweenHandle::Loops() const {
  Node* n = Access::Get(*this);
  return n ? n->loops : 0;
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
    n->easeFn = EaseCurve(e);
    n->customEase = nullptr;
  }
  return self();
}
template <typename Self>
Self TweenOptions<Self>::SetEase(EaseFunction e) const {
  if (Node* n = Settable(*this)) {
    if (e) {
      n->customEase = std::move(e);
      n->easeFn = nullptr;
    } else {
      n->easeFn = EaseCurve(kDefaultEase);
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
    n->loops = count < 0 ? -1 : std::max(1, count);
    n->loopType = type;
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
    n->hasTarget = target != nullptr;
    n->target = target ? target->Handle() : ObjectHandle{};
  }
  return self();
}
template <typename Self>
Self TweenOptions<Self>::SetUpdate(bool realtime) const {
  if (Node* n = Settable(*this)) n->realtime = realtime;
  return self();
}
template <typename Self>
Self TweenOptions<Self>::OnStart(std::function<void()> fn) const {
  if (Node* n = Settable(*this)) n->onStart = std::move(fn);
  return self();
}
template <typename Self>
Self TweenOptions<Self>::OnUpdate(std::function<void()> fn) const {
  if (Node* n = Settable(*this)) n->onUpdate = std::move(fn);
  return self();
}
template <typename Self>
Self TweenOptions<Self>::OnStepComplete(std::function<void()> fn) const {
  if (Node* n = Settable(*this)) n->onStepComplete = std::move(fn);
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
    if (n->nested)
      log::Warning("Tweens: a tween inside a sequence is paused with its sequence only");
    else
      n->playing = false;
  }
  return self();
}
template <typename Self>
Self TweenOptions<Self>::Play() const {
  if (Node* n = Settable(*this)) {
    if (!n->nested) n->playing = true;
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
  if (child->started || child->position > 0 || child->delayElapsed > 0) {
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
  return M().KillWhere([&](const Node& n) { return n.hasTarget && n.target == h; }, complete);
}
int Tweens::KillIdOrTarget(const Object* obj, bool complete) {
  if (!obj) return 0;
  ObjectHandle h = obj->Handle();
  TweenId id(static_cast<const void*>(obj));
  return M().KillWhere([&](const Node& n) { return (n.hasTarget && n.target == h) || n.id == id; }, complete);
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
