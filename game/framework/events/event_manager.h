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
#include <concepts>
#include <cstddef>
#include <stdexcept>
#include <type_traits>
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
  template <EventClass EventType>
  class EventHandlers {
   public:
    struct Entry {
      EventHandler<EventType> handler;
      bool removed = false;
    };

    // Appends handler unless an equal one is registered. Throws std::invalid_argument for an
    // empty handler.
    static void Register(const EventHandler<EventType>& handler) {
      if (!handler.IsValid()) throw std::invalid_argument("EventManager: cannot register an empty handler");
      EventHandlers& self = instance();
      for (const Entry& e : self.handlers) {
        if (!e.removed && e.handler == handler) return;
      }
      self.handlers.push_back(Entry{handler, false});
    }

    // Removes the first equal handler; does nothing when there is none.
    static void Unregister(const EventHandler<EventType>& handler) {
      EventHandlers& self = instance();
      for (auto it = self.handlers.begin(); it != self.handlers.end(); ++it) {
        if (it->removed || !(it->handler == handler)) continue;
        if (self.sending_ > 0) {
          it->removed = true;
          self.sweepPending_ = true;
        } else {
          self.handlers.erase(it);
        }
        return;
      }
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
    static std::size_t Count() {
      std::size_t count = 0;
      for (const Entry& e : instance().handlers) count += e.removed ? 0 : 1;
      return count;
    }

    // The registered handlers in registration order.
    std::vector<Entry> handlers;

   private:
    // The list belongs to the running application's engine state and ends with it.
    static EventHandlers& instance() { return engine::EngineState::Current().Get<EventHandlers>(); }

    struct SendScope {
      explicit SendScope(EventHandlers& h) : self(h) { ++self.sending_; }
      ~SendScope() {
        if (--self.sending_ == 0 && self.sweepPending_) {
          self.sweepPending_ = false;
          std::erase_if(self.handlers, [](const Entry& e) { return e.removed; });
        }
      }
      SendScope(const SendScope&) = delete;
      SendScope& operator=(const SendScope&) = delete;
      EventHandlers& self;
    };

    int sending_ = 0;  // nesting depth of sends of this class
    bool sweepPending_ = false;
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
