#pragma once
// The typed publish/subscribe bus of the running application. Main thread only.
//
// A handler registered for event class E is called for events sent as exactly E, never for
// another class (derived or base). Send calls every handler synchronously before it returns,
// the most recently registered first.
//
//   EventManager::RegisterHandler(this, &Receiver::OnGameWon);     // in the enable hook
//   EventManager::UnregisterHandler(this, &Receiver::OnGameWon);   // in the disable hook
//   EventManager::Send(GameWonEvent::Create(state));
//
// A lambda handler has no method to compare by: RegisterHandler returns its handler value,
// and that value (or a copy) unregisters it:
//   auto h = EventManager::RegisterHandler<FirstInputEvent>([&](const FirstInputEvent&) {...});
//   EventManager::UnregisterHandler(h);
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/engine_state.h"
#include "game/framework/events/custom_event.h"
#include "game/framework/events/event_handler.h"

namespace vorn {

template <class E>
concept EventClass = std::derived_from<E, CustomEvent>;

class EventManager {
 public:
  EventManager() = delete;

  // The handler list of one event class, made on first use and kept until the application ends.
  //
  // Re-entry: a handler may register or unregister handlers of its own class while a send of it
  // runs. A handler added during a send is first called on the next send. A handler removed during
  // a send is not called again in it (not even if it has not been reached yet); its entry stays in
  // place, marked, until the outermost send of this class returns, so the walk never shifts.
  //
  // Registering and unregistering find the handler through an index by hash instead of scanning
  // the list (every victim of a level registers on enable and unregisters on disable, so a scan
  // made loading and unloading a big level quadratic). Outside a send a removed entry is marked
  // too and the list is compacted once it is more than half marked, which keeps removal O(1)
  // amortised in whatever order handlers go.
  template <EventClass EventType>
  class EventHandlers {
   public:
    struct Entry {
      EventHandler<EventType> handler;
      uint64_t number = 0;  // registration number, increasing along the list
      bool removed = false;
    };

    // Appends handler unless an equal one is registered. Throws std::invalid_argument for an
    // empty handler.
    static void Register(const EventHandler<EventType>& handler) {
      if (!handler.IsValid()) throw std::invalid_argument("EventManager: cannot register an empty handler");
      EventHandlers& self = instance();
      const std::size_t hash = handler.Hash();
      if (self.FindLive(hash, handler) != self.index_.end()) return;
      const uint64_t number = self.nextNumber_++;
      self.handlers.push_back(Entry{handler, number, false});
      self.index_.emplace(hash, number);
      ++self.live_;
    }

    // Removes the equal handler; does nothing when there is none.
    static void Unregister(const EventHandler<EventType>& handler) {
      EventHandlers& self = instance();
      auto found = self.FindLive(handler.Hash(), handler);
      if (found == self.index_.end()) return;
      self.EntryOf(found->second)->removed = true;
      self.index_.erase(found);
      --self.live_;
      ++self.marked_;
      if (self.sending_ == 0 && self.marked_ * 2 > self.handlers.size()) self.Compact();
    }

    // Calls the handlers registered when the send starts, last registered first. An exception
    // from a handler ends the send (the earlier registered ones are not called) and propagates.
    static void Handle(const EventType& eventData) {
      EventHandlers& self = instance();
      SendScope scope(self);
      const std::size_t n = self.handlers.size();
      for (std::size_t index = n; index-- > 0;) {
        // Entries are never erased during a send, so index < size always holds here.
        const Entry& entry = self.handlers[index];
        if (entry.removed) continue;
        entry.handler(eventData);  // the entry may move while this runs; it is not touched after
      }
    }

    // Registered handlers (those removed during a running send not counted).
    static std::size_t Count() { return instance().live_; }

    // The registered handlers in registration order, with entries marked removed among them.
    std::vector<Entry> handlers;

   private:
    // The list belongs to the running application's engine state and ends with it.
    static EventHandlers& instance() { return engine::EngineState::Current().Get<EventHandlers>(); }

    using Index = std::unordered_multimap<std::size_t, uint64_t>;  // handler hash -> registration number

    Entry* EntryOf(uint64_t number) {
      auto it = std::lower_bound(handlers.begin(), handlers.end(), number,
                                 [](const Entry& e, uint64_t n) { return e.number < n; });
      return &*it;  // indexed entries are never compacted away
    }
    typename Index::iterator FindLive(std::size_t hash, const EventHandler<EventType>& handler) {
      auto [first, last] = index_.equal_range(hash);
      for (auto it = first; it != last; ++it)
        if (EntryOf(it->second)->handler == handler) return it;
      return index_.end();
    }
    void Compact() {
      std::erase_if(handlers, [](const Entry& e) { return e.removed; });
      marked_ = 0;
    }

    struct SendScope {
      explicit SendScope(EventHandlers& h) : self(h) { ++self.sending_; }
      ~SendScope() {
        if (--self.sending_ == 0 && self.marked_ > 0) self.Compact();
      }
      SendScope(const SendScope&) = delete;
      SendScope& operator=(const SendScope&) = delete;
      EventHandlers& self;
    };

    Index index_;  // the live entries only
    uint64_t nextNumber_ = 0;
    std::size_t live_ = 0;
    std::size_t marked_ = 0;  // entries marked removed, still in the list
    int sending_ = 0;         // nesting depth of sends of this class
  };

  template <EventClass EventType>
  static void RegisterHandler(const EventHandler<EventType>& handler) {
    EventHandlers<EventType>::Register(handler);
  }
  // Registers receiver->method; the same pair unregisters it.
  template <EventClass EventType, class R, class M>
    requires std::derived_from<R, M>
  static void RegisterHandler(R* receiver, void (M::*method)(const EventType&)) {
    EventHandlers<EventType>::Register(EventHandler<EventType>::Bind(receiver, method));
  }
  template <EventClass EventType, class R, class M>
    requires std::derived_from<R, M>
  static void RegisterHandler(const R* receiver, void (M::*method)(const EventType&) const) {
    EventHandlers<EventType>::Register(EventHandler<EventType>::Bind(receiver, method));
  }
  // Registers a lambda or other callable; returns the handler that unregisters it.
  template <EventClass EventType, class F>
    requires(std::invocable<F&, const EventType&> &&
             !std::same_as<std::remove_cvref_t<F>, EventHandler<EventType>>)
  [[nodiscard]] static EventHandler<EventType> RegisterHandler(F&& callable) {
    auto handler = EventHandler<EventType>::FromCallable(std::forward<F>(callable));
    EventHandlers<EventType>::Register(handler);
    return handler;
  }

  template <EventClass EventType>
  static void UnregisterHandler(const EventHandler<EventType>& handler) {
    EventHandlers<EventType>::Unregister(handler);
  }
  template <EventClass EventType, class R, class M>
    requires std::derived_from<R, M>
  static void UnregisterHandler(R* receiver, void (M::*method)(const EventType&)) {
    if (receiver == nullptr || method == nullptr) return;
    EventHandlers<EventType>::Unregister(EventHandler<EventType>::Bind(receiver, method));
  }
  template <EventClass EventType, class R, class M>
    requires std::derived_from<R, M>
  static void UnregisterHandler(const R* receiver, void (M::*method)(const EventType&) const) {
    if (receiver == nullptr || method == nullptr) return;
    EventHandlers<EventType>::Unregister(EventHandler<EventType>::Bind(receiver, method));
  }

  // Calls every handler registered for exactly EventType; with none registered, does nothing.
  template <EventClass EventType>
  static void Send(const EventType& eventData) {
    EventHandlers<EventType>::Handle(eventData);
  }
};

}  // namespace vorn
