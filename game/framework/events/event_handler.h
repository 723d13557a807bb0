#pragma once
// A handler of one event class: a value that calls a receiver's member function, a free
// function, or a callable, and compares by what it calls.
#include <concepts>
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/core/object.h"

namespace vorn {

namespace detail {
// Ids of handlers made from callables; 0 is never handed out. Main thread only.
inline uint64_t NextEventHandlerId() {
  static uint64_t next = 0;
  return ++next;
}
}  // namespace detail

template <class E>
class EventHandler {
 public:
  using Callback = std::function<void(const E&)>;

  // An empty handler; calling it throws std::bad_function_call, registering it throws.
  EventHandler() = default;

  // Calls receiver->method(event). Equal to every handler bound to the same receiver object and
  // the same member function expression (&Base::OnX and an override's &Derived::OnX are different
  // handlers: register and unregister with the same one), so a receiver can unregister with a
  // freshly bound handler. Throws std::invalid_argument on null arguments.
  // Lifetime: an engine object (component, scene object) that is destroyed while still registered
  // is no longer called; any other receiver must unregister before it dies.
  template <class R, class M>
    requires std::derived_from<R, M>
  static EventHandler Bind(R* receiver, void (M::*method)(const E&)) {
    return MakeBound<M>(static_cast<M*>(receiver), method, ObjectHandleOf(receiver));
  }
  template <class R, class M>
    requires std::derived_from<R, M>
  static EventHandler Bind(const R* receiver, void (M::*method)(const E&) const) {
    return MakeBound<const M>(static_cast<const M*>(receiver), method, ObjectHandleOf(receiver));
  }

  // Calls a free (or static member) function; equal to every handler of the same function.
  static EventHandler Bind(void (*function)(const E&)) {
    if (function == nullptr) throw std::invalid_argument("EventHandler::Bind: the function is null");
    EventHandler h;
    h.StoreMethod(function);
    h.invoke_ = &InvokeFunction;
    return h;
  }

  // Calls a lambda or other callable. Each handler made this way has its own id and equals only
  // its own copies: keep the returned value to unregister it later.
  template <class F>
    requires std::invocable<F&, const E&>
  static EventHandler FromCallable(F&& callable) {
    auto fn = std::make_shared<const Callback>(std::forward<F>(callable));
    if (!*fn) throw std::invalid_argument("EventHandler::FromCallable: the callable is empty");
    EventHandler h;
    h.callable_ = std::move(fn);
    h.id_ = detail::NextEventHandlerId();
    h.invoke_ = &InvokeCallable;
    return h;
  }

  bool IsValid() const { return invoke_ != nullptr; }
  // 0 for bound handlers; the unique id of a handler made from a callable.
  uint64_t Id() const { return id_; }

  void operator()(const E& eventData) const {
    if (invoke_ == nullptr) throw std::bad_function_call();
    invoke_(*this, eventData);
  }

  // Equal handlers hash alike: by the callable's id, the receiver, or a free function's address.
  std::size_t Hash() const {
    if (id_ != 0) return std::hash<uint64_t>{}(id_);
    if (receiver_ != nullptr) return std::hash<const void*>{}(receiver_);
    const void* function = nullptr;
    std::memcpy(&function, method_, sizeof function);
    return std::hash<const void*>{}(function);
  }

  friend bool operator==(const EventHandler& a, const EventHandler& b) {
    if (a.id_ != 0 || b.id_ != 0) return a.id_ == b.id_;
    if (a.invoke_ == nullptr || b.invoke_ == nullptr) return a.invoke_ == b.invoke_;
    return a.receiver_ == b.receiver_ && a.object_ == b.object_ && *a.methodType_ == *b.methodType_ &&
           a.methodEquals_(a, b);
  }

 private:
  using Invoker = void (*)(const EventHandler&, const E&);
  using MethodEquals = bool (*)(const EventHandler&, const EventHandler&);
  // Member function pointers are two words in the Itanium ABI (g++ and clang).
  static constexpr std::size_t kMethodSize = 2 * sizeof(void*);

  // The registry handle of an engine object receiver (empty for other receivers): a new object
  // at a dead one's address is then a different receiver, and a dead one is never called.
  template <class R>
  static engine::ObjectHandle ObjectHandleOf(const R* receiver) {
    if (receiver == nullptr) return {};
    if constexpr (std::is_base_of_v<engine::Object, R>) {
      return static_cast<const engine::Object*>(receiver)->Handle();
    } else if constexpr (std::is_polymorphic_v<R>) {
      // Named through a class outside the object hierarchy: still the same receiver.
      if (auto* object = dynamic_cast<const engine::Object*>(receiver)) return object->Handle();
    }
    return {};
  }

  template <class M, class Method>
  static EventHandler MakeBound(M* receiver, Method method, engine::ObjectHandle object) {
    if (receiver == nullptr) throw std::invalid_argument("EventHandler::Bind: the receiver is null");
    if (method == nullptr) throw std::invalid_argument("EventHandler::Bind: the method is null");
    EventHandler h;
    h.receiver_ = const_cast<void*>(static_cast<const void*>(receiver));
    h.object_ = object;
    h.StoreMethod(method);
    h.invoke_ = &InvokeMember<M, Method>;
    return h;
  }

  template <class Method>
  void StoreMethod(Method method) {
    static_assert(sizeof(Method) <= kMethodSize, "member function pointer larger than expected");
    static_assert(std::is_trivially_copyable_v<Method>);
    std::memcpy(method_, &method, sizeof(Method));
    methodType_ = &typeid(Method);
    methodEquals_ = &SameMethod<Method>;
  }

  template <class Method>
  static Method LoadMethod(const EventHandler& h) {
    Method m;
    std::memcpy(&m, h.method_, sizeof(Method));
    return m;
  }

  template <class Method>
  static bool SameMethod(const EventHandler& a, const EventHandler& b) {
    return LoadMethod<Method>(a) == LoadMethod<Method>(b);
  }

  // The invokers read everything they need from the handler before the call: the handler's
  // storage may move while the call runs (a handler registering another one).
  template <class M, class Method>
  static void InvokeMember(const EventHandler& h, const E& e) {
    if (h.object_.generation != 0 && engine::ObjectRegistry::Get(h.object_) == nullptr) return;
    M* receiver = static_cast<M*>(h.receiver_);
    Method method = LoadMethod<Method>(h);
    (receiver->*method)(e);
  }
  static void InvokeFunction(const EventHandler& h, const E& e) {
    auto function = LoadMethod<void (*)(const E&)>(h);
    function(e);
  }
  static void InvokeCallable(const EventHandler& h, const E& e) {
    // The callable lives in its shared block, which the handler list keeps alive for the send.
    const Callback* fn = h.callable_.get();
    (*fn)(e);
  }

  void* receiver_ = nullptr;
  engine::ObjectHandle object_;
  unsigned char method_[kMethodSize] = {};
  Invoker invoke_ = nullptr;
  const std::type_info* methodType_ = nullptr;
  MethodEquals methodEquals_ = nullptr;
  std::shared_ptr<const Callback> callable_;
  uint64_t id_ = 0;
};

}  // namespace vorn
