#pragma once
// Ref<T>: a weak, generation-checked reference to a scene object or component.
// It reads empty as soon as its target is destroyed; it never dangles.
#include <cstdint>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit on purpose, like assigning a pointer
    if (target) {
      if constexpr (std::is_base_of_v<Object, T>)
        handle_ = static_cast<Object*>(target)->Handle();
      else if (auto* o = dynamic_cast<Object*>(target))
        handle_ = o->Handle();
    }
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  // The target, or nullptr once it is destroyed. During its destruction hooks it still reads
  // the target (IsBeingDestroyed() tells), so the hooks can hand it on one last time.
  T* Get() const {
    Object* o = ObjectRegistry::Get(handle_);
    if (!o) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>)
      return static_cast<T*>(o);
    else
      return dynamic_cast<T*>(o);
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }
  void Reset() { handle_ = {}; }
  ObjectHandle Handle() const { return handle_; }

 private:
  ObjectHandle handle_;
};

// A Ref for a target read every frame (a body steered each step, an animated bone): it keeps the
// object its last look-up found and asks the registry again only once some object has been
// destroyed since. Each registry look-up is a fetch from a table too big to stay in the cache, and
// a level of animated chasers makes thousands of them per step. Reads exactly as Ref::Get does:
// the registry changes what a handle names only by a removal.
template <typename T>
class CachedRef {
 public:
  CachedRef() = default;
  CachedRef(std::nullptr_t) {}
  CachedRef(T* target) : ref_(target) {}  // NOLINT: implicit on purpose, like Ref
  CachedRef(const Ref<T>& ref) : ref_(ref) {}  // NOLINT

  T* Get() const {
    const uint64_t removals = ObjectRegistry::RemovalCount();
    if (removals != seenRemovals_) {
      target_ = ref_.Get();
      seenRemovals_ = removals;
    }
    return target_;
  }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  const Ref<T>& AsRef() const { return ref_; }

 private:
  // What Get reads first, the handle last: a holder that keeps its hot fields together keeps
  // these two among them.
  mutable T* target_ = nullptr;
  mutable uint64_t seenRemovals_ = UINT64_MAX;  // never a count: the first Get looks up
  Ref<T> ref_;
};

}  // namespace engine
