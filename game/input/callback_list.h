#pragma once
// CallbackList<Args...>: a list of callbacks, each bound to the object that receives it, invoked
// in the order they were added.
//
//   inputSystem->OnPanExecuting.Add(this, &Movement::OnPan);      // enable hook
//   inputSystem->OnPanExecuting.Remove(this, &Movement::OnPan);   // disable hook
//
// A callback whose receiver has been destroyed is never called again (it is dropped at the next
// invocation), so a receiver that could not remove itself does no harm. Re-entry: a callback may
// add or remove callbacks of the same list; one added during an invocation is first called at the
// next invocation, one removed during an invocation is still called in it (removal takes effect
// from the next invocation). Invoking allocates nothing.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <utility>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace vorn {

template <typename... Args>
class CallbackList {
 public:
  // Adds receiver->method. Adding the same receiver and method twice adds it twice, as delegates do.
  template <typename R, typename M>
  void Add(R* receiver, void (M::*method)(Args...)) {
    Entry e;
    e.owner = engine::Ref<engine::Object>(static_cast<engine::Object*>(receiver));
    e.receiver = receiver;
    e.key = KeyOf(method);
    e.fn = [receiver, method](Args... args) { (receiver->*method)(args...); };
    entries_.push_back(std::move(e));
  }
  // A callable bound to owner (nullptr: bound to nothing, never dropped). Removed with Remove(owner).
  void Add(const engine::Object* owner, std::function<void(Args...)> fn) {
    Entry e;
    e.owner = engine::Ref<engine::Object>(const_cast<engine::Object*>(owner));
    e.receiver = owner;
    e.unbound = owner == nullptr;
    e.fn = std::move(fn);
    entries_.push_back(std::move(e));
  }

  // Removes the last-added matching callback, as delegates do; nothing when there is none.
  template <typename R, typename M>
  void Remove(R* receiver, void (M::*method)(Args...)) {
    RemoveWhere([&](const Entry& e) { return e.receiver == static_cast<const void*>(receiver) && e.key == KeyOf(method); },
                true);
  }
  // Removes every callback bound to owner.
  void Remove(const engine::Object* owner) {
    RemoveWhere([&](const Entry& e) { return e.receiver == static_cast<const void*>(owner); }, false);
  }

  // Calls every callback present when the invocation starts, first added first.
  void Invoke(Args... args) {
    const size_t count = entries_.size();
    const uint64_t serial = ++serial_;
    ++invoking_;
    try {
      for (size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (!e.unbound && !e.owner.Get()) {
          e.removed = true;
          continue;
        }
        if (e.removed || (e.removedDuring != 0 && e.removedDuring < serial)) continue;
        e.fn(args...);
      }
    } catch (...) {
      Finish();
      throw;
    }
    Finish();
  }
  void operator()(Args... args) { Invoke(args...); }

  // Live callbacks (not removed, receiver alive).
  size_t Count() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
      return !e.removed && e.removedDuring == 0 && (e.unbound || e.owner.Get());
    }));
  }
  bool Empty() const { return Count() == 0; }

 private:
  using Key = std::array<unsigned char, 2 * sizeof(void*)>;
  struct Entry {
    engine::Ref<engine::Object> owner;
    const void* receiver = nullptr;  // identity only, never dereferenced
    Key key{};
    std::function<void(Args...)> fn;
    bool removed = false;
    bool unbound = false;
    // Serial of the invocation running when it was removed: invocations that began before the
    // removal still call it, later ones do not.
    uint64_t removedDuring = 0;
  };

  template <typename M>
  static Key KeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(Key));
    Key key{};
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
  }

  template <typename Pred>
  void RemoveWhere(Pred pred, bool lastOnly) {
    for (size_t n = entries_.size(); n-- > 0;) {
      Entry& e = entries_[n];
      if (e.removed || e.removedDuring != 0 || !pred(e)) continue;
      if (invoking_ > 0) {
        e.removedDuring = serial_;
      } else {
        entries_.erase(entries_.begin() + static_cast<long>(n));
      }
      if (lastOnly) return;
    }
  }

  void Finish() {
    if (--invoking_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.removed || e.removedDuring != 0; });
  }

  // A deque keeps the callback being called in place while callbacks are added during its call.
  std::deque<Entry> entries_;
  int invoking_ = 0;
  uint64_t serial_ = 0;
};

}  // namespace vorn
