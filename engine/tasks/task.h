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
#include <memory>
#include <utility>

namespace engine {

enum class WaitKind : uint8_t { None, NextFrame, Seconds, SecondsRealtime, EndOfFrame, Until };

// What a suspended task waits for. Plain data: a wait costs no allocation; the WaitUntil
// predicate, the one wait that carries code, is kept beside it on the promise. The frame the
// wait began in is kept by the task system.
struct WaitState {
  WaitKind kind = WaitKind::None;
  bool duringEndOfFrame = false;
  double target = 0;  // Seconds / SecondsRealtime deadline
};

class Task {
 public:
  struct promise_type {
    // The fields a resume reads come first, on the frame's first cache line beside the resume
    // pointer, so a resume touches no more of the frame than a bare coroutine would.
    WaitState wait;
    // The outermost task of the chain this one runs nested in (itself when not nested).
    promise_type* root = this;
    // On the outermost task: the innermost task of its chain, the one the next resume runs.
    // Kept up to date as nested tasks begin and end, so a resume needs no walk down the chain.
    std::coroutine_handle<promise_type> leaf;
    std::coroutine_handle<promise_type> continuation;  // the task awaiting this one
    std::unique_ptr<std::function<bool()>> predicate;  // WaitUntil only (kept small: frames stay small)
    std::exception_ptr error;

    Task get_return_object() {
      leaf = std::coroutine_handle<promise_type>::from_promise(*this);
      return Task(leaf);
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        if (!p.continuation) return std::noop_coroutine();
        p.root->leaf = p.continuation;  // the awaiting task is innermost again
        return p.continuation;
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
      auto& c = child.promise();
      c.root = parent.promise().root;
      c.continuation = parent;
      c.root->leaf = child;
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
  void await_suspend(Task::Handle h) const noexcept { h.promise().wait = state; }
  void await_resume() const noexcept {}
};
// The commonest wait holds nothing, so it adds nothing to the task's frame.
struct NextFrameAwaiter {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) const noexcept { h.promise().wait.kind = WaitKind::NextFrame; }
  void await_resume() const noexcept {}
};
struct UntilAwaiter {
  std::unique_ptr<std::function<bool()>> predicate;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Task::Handle h) noexcept {
    h.promise().wait.kind = WaitKind::Until;
    h.promise().predicate = std::move(predicate);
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
