#pragma once
// Resumable tasks (C++20 coroutines), resumed by the engine between frame phases.
//
//   Task Blink(Ref<Light> light, float seconds) {
//     co_await WaitSeconds(seconds);
//     if (light) light->SetOn(false);
//   }
//
// Every wait, even WaitSeconds(0), lets at least one frame pass. A task may co_await
// another Task (it runs nested, its first step at once). A coroutine copies its
// parameters but not a lambda's captures: write tasks as functions taking what they
// need by value. An exception escaping a task is logged and ends that task only.
//
// g++ 12 destroys a lambda temporary that captures by copy inside a co_await expression
// one time too many. Inside a task, write WaitUntil predicates capturing by reference
// ([&] — the captured locals live in the task's frame, which outlives the wait), or bind
// the predicate to a local first: `auto ready = [x] {...}; co_await WaitUntil(ready);`.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

enum class WaitKind : uint8_t { None, NextFrame, Seconds, SecondsRealtime, EndOfFrame, Until };

// What a suspended task waits for. Plain data, held by the awaiter: the awaiter lives in the
// task's frame for exactly as long as the wait, so a wait costs no allocation and adds nothing to
// frames that do not use it.
struct WaitState {
  WaitKind kind = WaitKind::None;
  bool duringEndOfFrame = false;
  double target = 0;                                 // Seconds / SecondsRealtime deadline
  const std::function<bool()>* condition = nullptr;  // Until
};

class Task {
 public:
  // Kept to four words: every task's frame carries it, and a pass over many tasks reads one
  // frame after another, so a small frame is a fast pass.
  struct promise_type {
    const WaitState* wait = nullptr;                   // the wait it is suspended on; null: none of ours
    std::coroutine_handle<promise_type> child;         // the nested task being awaited
    std::coroutine_handle<promise_type> continuation;  // the task awaiting this one
    std::exception_ptr error;

    Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto next = h.promise().continuation;
        if (!next) return std::noop_coroutine();
        next.promise().child = {};  // the awaiting task is the innermost again
        return next;
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  explicit Task(Handle h) : handle_(h) {}
  Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Task() { Destroy(); }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  Handle RawHandle() const { return handle_; }

  // co_await of a nested task: the child runs at once; the parent continues when it ends.
  struct NestedAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept {
      parent.promise().child = child;
      child.promise().continuation = parent;
      return child;
    }
    void await_resume() {
      if (!child) return;
      if (auto err = child.promise().error) {
        child.promise().error = nullptr;
        std::rethrow_exception(err);
      }
    }
  };
  NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{handle_}; }
  NestedAwaiter operator co_await() & noexcept { return NestedAwaiter{handle_}; }

 private:
  void Destroy() {
    if (handle_) {
      handle_.destroy();
      handle_ = {};
    }
  }
  Handle handle_;
};

// Identifies a running task for Stop. Stays valid (and harmless) after the task ends.
struct TaskHandle {
  uint64_t id = 0;
  bool IsValid() const { return id != 0; }
  bool operator==(const TaskHandle&) const = default;
};

namespace detail {
struct WaitAwaiter {
  WaitState state;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept { h.promise().wait = &state; }
  void await_resume() const noexcept {}
};
// The commonest wait holds nothing, so it adds nothing to the task's frame.
inline constexpr WaitState kNextFrameWait{WaitKind::NextFrame};
struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept { h.promise().wait = &kNextFrameWait; }
  void await_resume() const noexcept {}
};
struct UntilAwaiter {
  std::function<bool()> predicate;
  WaitState state{WaitKind::Until};
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) noexcept {
    state.condition = &predicate;
    h.promise().wait = &state;
  }
  void await_resume() const noexcept {}
};
}  // namespace detail

inline detail::NextFrameAwaiter NextFrame() { return {}; }
// Scaled game time: at time scale 0 it never ends.
detail::WaitAwaiter WaitSeconds(double seconds);
// Real time, unaffected by the time scale.
detail::WaitAwaiter WaitSecondsRealtime(double seconds);
// Resumes after this frame's rendering, before deferred destruction.
detail::WaitAwaiter EndOfFrame();
// Checked once per frame from the next frame on.
detail::UntilAwaiter WaitUntil(std::function<bool()> predicate);

}  // namespace engine
