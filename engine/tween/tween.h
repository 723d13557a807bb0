#pragma once
// Tweens: time functions driven once per frame in the Tweens phase.
//
// A tween maps its elapsed time to t in [0,1], eases t and writes the eased value through its
// setter. A sequence places tweens, intervals and callbacks on one timeline and drives them itself.
// Handles (Tween, Sequence) are generation-checked: once the tween ends they read inactive and
// every call on them does nothing, so they can be kept anywhere.
//
// Timing rules:
// - A tween starts on its first update after creation (the next Tweens phase), after its delay;
//   it reads its start value then. Scaled game time by default, real time with SetUpdate(true).
// - A zero duration jumps to the end value and completes in that first update.
// - A tween with a target ends silently (OnComplete is not called, getter and setter never again)
//   in the first update after the target was destroyed; OnKill still fires.
// - OnKill fires whenever a tween goes away: completed, killed, or its target destroyed.
// - Callbacks may create and kill tweens freely: new tweens join after the current pass, killed ones
//   stop at once and are swept after it. An exception escaping a callback, getter or setter is logged
//   and ends that tween only.
#include <cstdint>
#include <functional>
#include <limits>
#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/tween/ease.h"

namespace engine {

class Application;

enum class LoopType : uint8_t {
  Restart,      // every loop runs from the start value again
  Yoyo,         // every other loop runs backwards
  Incremental,  // every loop continues from where the last ended (additive value types)
};

// Identifies tweens for Tweens::Kill: any pointer, an integer or a string. Empty by default;
// a null pointer is empty too.
class TweenId {
 public:
  TweenId() = default;
  TweenId(std::nullptr_t) {}
  // Implicit on purpose, so SetId(this) and Kill(object) take any object's address as its id.
  TweenId(const void* pointer) {  // NOLINT(google-explicit-constructor)
    if (pointer) value_ = pointer;
  }
  TweenId(int v) : value_(static_cast<int64_t>(v)) {}
  TweenId(int64_t v) : value_(v) {}
  TweenId(const char* s) : value_(std::string(s ? s : "")) {}
  TweenId(std::string s) : value_(std::move(s)) {}
  template <typename T>
  TweenId(const Ref<T>& ref) : TweenId(static_cast<const void*>(ref.Get())) {}

  bool IsSet() const { return !std::holds_alternative<std::monostate>(value_); }
  bool operator==(const TweenId&) const = default;

 private:
  std::variant<std::monostate, const void*, int64_t, std::string> value_;
};

// The part of a tween that reads and writes what it animates. The value tweens and the transform
// tweens provide their own; a custom one can be given to Tween::Custom.
class TweenPlugin {
 public:
  virtual ~TweenPlugin() = default;
  // Called once, at the first update (after the delay): read the start value; with relative,
  // the end value is an offset from it.
  virtual void Start(bool relative) = 0;
  // Called by From(): the current value becomes the end, the given one the start, applied at once.
  virtual void From(bool relative) { (void)relative; }
  // Writes the value at eased progress e (0 = start, 1 = end; beyond for overshooting eases).
  // loop counts the finished loops of an Incremental tween (0 otherwise).
  virtual void Apply(float e, int loop) = 0;
};

namespace tween_detail {
struct Access;
}

// Untyped handle of a tween or sequence: queries and control that both share.
class TweenHandle {
 public:
  TweenHandle() = default;

  // Alive: not completed, killed or ended by its target (nested tweens: while their sequence lives).
  bool IsActive() const;
  // Active and not paused (a tween in a sequence: its outermost sequence is not paused).
  bool IsPlaying() const;
  bool IsSequence() const;
  // Seconds played (not counting the delay); with includeLoops, over all loops so far.
  double Elapsed(bool includeLoops = true) const;
  // Seconds of one loop, or of all loops (infinity for infinite loops).
  double Duration(bool includeLoops = true) const;
  int CompletedLoops() const;
  int Loops() const;

  // Ends the tween. With complete, it first jumps to its end (end value, OnComplete).
  // Tweens inside a sequence are ended by their sequence only: this logs a warning and does nothing.
  void Kill(bool complete = false) const;
  // Jumps to the end, fires OnComplete and ends the tween (Kill(true)). Infinite loops end at the
  // end of the current loop.
  void Complete() const { Kill(true); }

  bool operator==(const TweenHandle& o) const { return index_ == o.index_ && generation_ == o.generation_; }
  explicit operator bool() const { return IsActive(); }

 protected:
  friend struct tween_detail::Access;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;  // 0: never valid
};

// Options shared by tweens and sequences; each returns the handle for chaining.
// Setting options on an ended tween does nothing.
template <typename Self>
class TweenOptions : public TweenHandle {
 public:
  Self SetEase(Ease ease) const;
  Self SetEase(EaseFunction ease) const;
  // Seconds before the start (in the tween's own clock: scaled or real time). Inside a sequence the
  // delay shifts the tween's place on the timeline.
  Self SetDelay(float seconds) const;
  // count: total number of runs; -1 = forever (inside a sequence, forever counts as once).
  Self SetLoops(int count, LoopType type = LoopType::Restart) const;
  Self SetId(TweenId id) const;
  // The tween ends silently once this object is destroyed.
  Self SetTarget(const Object* target) const;
  template <typename T>
  Self SetTarget(const Ref<T>& target) const { return SetTarget(static_cast<const Object*>(target.Get())); }
  // true: real (unscaled) time; false (default): scaled game time.
  Self SetUpdate(bool realtime) const;
  Self OnStart(std::function<void()> fn) const;
  // After every update that changed the value.
  Self OnUpdate(std::function<void()> fn) const;
  // At the end of each loop but the last.
  Self OnStepComplete(std::function<void()> fn) const;
  Self OnComplete(std::function<void()> fn) const;
  Self OnKill(std::function<void()> fn) const;
  Self Pause() const;
  Self Play() const;

 protected:
  Self self() const { return static_cast<const Self&>(*this); }
};

class Tween : public TweenOptions<Tween> {
 public:
  Tween() = default;

  // Value tweens: getter() -> T, setter(T). T: float, double, Vec2, Vec3, Color (Vec4), Quat
  // (Quat runs along the shorter arc). The getter is first called at the start, not here.
  template <typename Getter, typename Setter, typename T>
  static Tween To(Getter getter, Setter setter, T endValue, float duration);
  // The same with a target: getter and setter are never called once target is destroyed.
  template <typename Getter, typename Setter, typename T>
  static Tween To(const Object* target, Getter getter, Setter setter, T endValue, float duration) {
    return To(std::move(getter), std::move(setter), endValue, duration).SetTarget(target);
  }
  // A tween over a custom plugin.
  static Tween Custom(std::unique_ptr<TweenPlugin> plugin, float duration);

  // The end value is an offset from the start value.
  Tween SetRelative(bool relative = true) const;
  // Runs from the given value to the current one instead; jumps to the given value at once.
  Tween From(bool relative = false) const;

 private:
  friend struct tween_detail::Access;
};

class Sequence : public TweenOptions<Sequence> {
 public:
  Sequence() = default;
  static Sequence Create();

  // The sequence takes over the tween: from then on only the sequence drives, pauses and kills it.
  // A tween already in a sequence, already started, ended, or a sequence already started is refused
  // with a warning. Positions are laid out when the sequence starts, so options set on the tween
  // after it was added still count.
  // Places the tween at the current end of the sequence.
  Sequence Append(const TweenHandle& tween) const;
  // Places the tween at the start time of the previous Append/Join/Insert.
  Sequence Join(const TweenHandle& tween) const;
  // Places the tween at time seconds from the start.
  Sequence Insert(float time, const TweenHandle& tween) const;
  Sequence AppendInterval(float seconds) const;
  // Moves everything added so far later by seconds.
  Sequence PrependInterval(float seconds) const;
  Sequence AppendCallback(std::function<void()> fn) const;
  Sequence InsertCallback(float time, std::function<void()> fn) const;

 private:
  friend struct tween_detail::Access;
};

// The global tween manager.
class Tweens {
 public:
  // Advances every tween: scaled tweens by dt, real-time tweens by unscaledDt (seconds).
  // The Tweens phase calls it once a frame (see tween::Install).
  static void Update(float dt, float unscaledDt);

  // Kill every top-level tween or sequence with this id / target; returns how many.
  static int Kill(const TweenId& id, bool complete = false);
  static int KillTarget(const Object* target, bool complete = false);
  // Both at once: tweens whose id is obj or whose target is obj.
  static int KillIdOrTarget(const Object* obj, bool complete = false);
  static int KillAll(bool complete = false);
  static bool IsTweening(const TweenId& id);

  // Live tweens and sequences (nested ones included).
  static int Count();
  static int TweenCount();
  static int SequenceCount();

  // Expected number of live tweens and sequences; storage for them is made now. Past it the pool
  // grows with one warning and never drops a tween. Defaults: 200 and 50.
  static void SetCapacity(int tweens, int sequences);
  static int TweenCapacity();
  static int SequenceCapacity();

  // Kills everything without callbacks, frees the storage, restores defaults (tests, shutdown).
  static void Reset();
};

namespace tween {
// Adds the Tweens-phase hook that calls Tweens::Update with the frame's scaled and unscaled deltas.
// Returns the hook id. Installing again on the same application returns the same hook.
int Install(Application& app);
}  // namespace tween

// ---------------------------------------------------------------------------------------------
// implementation details

namespace tween_detail {

template <typename T>
struct Lerp;
template <typename T>
struct AdditiveLerp {
  static T At(const T& a, const T& b, float e) { return a + (b - a) * e; }
  static T Add(const T& a, const T& b) { return a + b; }
  static T Sub(const T& a, const T& b) { return a - b; }
  static constexpr bool kAdditive = true;
};
template <>
struct Lerp<float> : AdditiveLerp<float> {};
template <>
struct Lerp<Vec2> : AdditiveLerp<Vec2> {};
template <>
struct Lerp<Vec3> : AdditiveLerp<Vec3> {};
template <>
struct Lerp<Vec4> : AdditiveLerp<Vec4> {};
template <>
struct Lerp<double> {
  static double At(double a, double b, float e) { return a + (b - a) * static_cast<double>(e); }
  static double Add(double a, double b) { return a + b; }
  static double Sub(double a, double b) { return a - b; }
  static constexpr bool kAdditive = true;
};
template <>
struct Lerp<Quat> {
  static Quat At(const Quat& a, const Quat& b, float e) { return SlerpUnclamped(a, b, e); }
  static Quat Add(const Quat& a, const Quat& b) { return a * b; }
  static Quat Sub(const Quat& a, const Quat& b) { return Inverse(b) * a; }
  static constexpr bool kAdditive = false;
};

template <typename T>
concept Tweenable = requires { Lerp<T>::kAdditive; };

// How a value plugin reads and writes its value: through a getter and a setter...
template <typename Getter, typename Setter>
struct CallableAccess {
  Getter get;
  Setter set;
  decltype(auto) Get() { return get(); }
  template <typename V>
  void Set(const V& v) {
    set(v);
  }
};
// ...or through get(C&) and set(C&, v) on a target held by plain pointer. These are only called
// while the tween's target lives: the tween checks it before every call, and a destroyed target
// ends the tween.
template <typename C, typename GetFn, typename SetFn>
struct TargetAccess {
  C* target;
  [[no_unique_address]] GetFn get;
  [[no_unique_address]] SetFn set;
  decltype(auto) Get() { return get(*target); }
  template <typename V>
  void Set(const V& v) {
    set(*target, v);
  }
};

template <typename T, typename Access>
class ValuePlugin final : public TweenPlugin {
 public:
  ValuePlugin(Access access, T end) : access_(std::move(access)), end_(end) {}
  void Start(bool relative) override {
    if (fromApplied_) return;
    start_ = static_cast<T>(access_.Get());
    if (relative) end_ = Lerp<T>::Add(start_, end_);
  }
  void From(bool relative) override {
    T current = static_cast<T>(access_.Get());
    start_ = relative ? Lerp<T>::Add(current, end_) : end_;
    end_ = current;
    fromApplied_ = true;
    access_.Set(start_);
  }
  void Apply(float e, int loop) override {
    if constexpr (Lerp<T>::kAdditive) {
      if (loop > 0) {
        T step = Lerp<T>::Sub(end_, start_);
        T base = start_ + step * static_cast<float>(loop);
        access_.Set(Lerp<T>::At(base, Lerp<T>::Add(base, step), e));
        return;
      }
    }
    (void)loop;
    access_.Set(Lerp<T>::At(start_, end_, e));
  }

 private:
  Access access_;
  T start_{};
  T end_;
  bool fromApplied_ = false;
};

Tween MakeTween(std::unique_ptr<TweenPlugin> plugin, float duration);

// Plugins up to this size are built inside the tween's own slot, next to the state an update
// reads: no allocation per tween, and no cache line of its own to fetch. Enough for a value of
// up to four floats with a target pointer, or two small callables and a float.
inline constexpr size_t kInlinePluginBytes = 56;
inline constexpr size_t kInlinePluginAlign = 8;
// Applies the plugin built at `storage` (Apply(eased, loop)) without a virtual call: the update
// of a running tween calls this, bound to the plugin's own type when the tween was made.
using ApplyInSlot = void (*)(void* storage, float eased, int loop);
template <typename Plugin>
void ApplyBuiltIn(void* storage, float eased, int loop) {
  static_cast<Plugin*>(storage)->Plugin::Apply(eased, loop);
}
struct NewSlot {
  uint32_t index;
  void* storage;  // kInlinePluginBytes, aligned to kInlinePluginAlign
};
NewSlot BeginTween();
// plugin was built in slot.storage (at its start); apply is ApplyBuiltIn of its type.
Tween FinishTween(NewSlot slot, TweenPlugin* plugin, ApplyInSlot apply, float duration);
void AbandonTween(NewSlot slot);  // its plugin could not be built

template <typename Plugin, typename... Args>
Tween MakeTweenWith(float duration, Args&&... args) {
  if constexpr (sizeof(Plugin) <= kInlinePluginBytes && alignof(Plugin) <= kInlinePluginAlign) {
    NewSlot slot = BeginTween();
    Plugin* plugin = nullptr;
    try {
      plugin = new (slot.storage) Plugin(std::forward<Args>(args)...);
    } catch (...) {
      AbandonTween(slot);
      throw;
    }
    return FinishTween(slot, plugin, &ApplyBuiltIn<Plugin>, duration);
  } else {
    return MakeTween(std::make_unique<Plugin>(std::forward<Args>(args)...), duration);
  }
}

}  // namespace tween_detail

extern template class TweenOptions<Tween>;
extern template class TweenOptions<Sequence>;

template <typename Getter, typename Setter, typename T>
Tween Tween::To(Getter getter, Setter setter, T endValue, float duration) {
  static_assert(tween_detail::Tweenable<T>, "Tween::To supports float, double, Vec2, Vec3, Color/Vec4 and Quat");
  using Access = tween_detail::CallableAccess<Getter, Setter>;
  return tween_detail::MakeTweenWith<tween_detail::ValuePlugin<T, Access>>(
      duration, Access{std::move(getter), std::move(setter)}, endValue);
}

// A tween of one value of target (a component or object): get(C&) -> T reads it and set(C&, T)
// writes it while target lives. The tween targets it: it ends silently once target is destroyed,
// and Tweens::KillTarget(target) ends it. A null target gives an inactive handle.
template <typename T, typename C, typename Get, typename Set>
Tween TweenOf(C* target, T end, float duration, Get get, Set set) {
  static_assert(tween_detail::Tweenable<T>, "TweenOf supports float, double, Vec2, Vec3, Color/Vec4 and Quat");
  if (!target) return Tween();
  using Access = tween_detail::TargetAccess<C, Get, Set>;
  return tween_detail::MakeTweenWith<tween_detail::ValuePlugin<T, Access>>(
             duration, Access{target, std::move(get), std::move(set)}, end)
      .SetTarget(static_cast<const Object*>(target));
}

}  // namespace engine
