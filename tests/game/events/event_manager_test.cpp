// The event bus: calling order, registration rules, re-entry during a send, errors.
#include "game/framework/events/event_manager.h"

#include "engine/core/object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace vorn {
namespace {

class PingEvent : public CustomEvent {
 public:
  static PingEvent Create(int value) {
    PingEvent e;
    e.value_ = value;
    return e;
  }
  int Value() const { return value_; }

 protected:
  PingEvent() = default;

 private:
  int value_ = 0;
};

// Derives from PingEvent but is its own event class on the bus.
class LoudPingEvent : public PingEvent {
 public:
  static LoudPingEvent Create() { return LoudPingEvent(); }
};

class PongEvent : public CustomEvent {
 public:
  static PongEvent Create() { return PongEvent(); }
};

using Log = std::vector<std::string>;

// A receiver that records its name when called; optional reactions run inside the handler.
struct Receiver {
  Receiver(std::string n, Log& l) : name(std::move(n)), log(&l) {}
  // Leaves the bus clean for whatever runs next in this process.
  ~Receiver() {
    EventManager::UnregisterHandler(this, &Receiver::OnPing);
    EventManager::UnregisterHandler(this, &Receiver::OnOtherPing);
    EventManager::UnregisterHandler(this, &Receiver::OnLoudPing);
    EventManager::UnregisterHandler(this, &Receiver::OnPong);
  }
  void OnPing(const PingEvent&) {
    log->push_back(name);
    if (onPing) onPing();
  }
  void OnOtherPing(const PingEvent&) { log->push_back(name + ".other"); }
  void OnLoudPing(const LoudPingEvent&) { log->push_back(name + ".loud"); }
  void OnPong(const PongEvent&) { log->push_back(name + ".pong"); }
  void Register() { EventManager::RegisterHandler(this, &Receiver::OnPing); }
  void Unregister() { EventManager::UnregisterHandler(this, &Receiver::OnPing); }

  std::string name;
  Log* log;
  std::function<void()> onPing;
};

TEST(EventManager, CallsLastRegisteredFirstAndKeepsOrderAfterRemoval) {
  Log log;
  Receiver a("A", log), b("B", log), c("C", log);
  a.Register();
  b.Register();
  c.Register();
  EventManager::Send(PingEvent::Create(1));
  EXPECT_EQ(log, (Log{"C", "B", "A"}));

  log.clear();
  b.Unregister();
  EventManager::Send(PingEvent::Create(2));
  EXPECT_EQ(log, (Log{"C", "A"}));
}

TEST(EventManager, HandlerReceivesTheSentEvent) {
  std::vector<int> seen;
  auto h = EventManager::RegisterHandler<PingEvent>([&](const PingEvent& e) { seen.push_back(e.Value()); });
  EventManager::Send(PingEvent::Create(7));
  EventManager::Send(PingEvent::Create(9));
  EXPECT_EQ(seen, (std::vector<int>{7, 9}));
  EventManager::UnregisterHandler(h);
}

TEST(EventManager, SendWithoutHandlersAndUnknownUnregistrationDoNothing) {
  Log log;
  Receiver a("A", log);
  EventManager::Send(PingEvent::Create(1));  // class never used before
  a.Unregister();                            // never registered
  a.Register();
  EventManager::UnregisterHandler(&a, &Receiver::OnOtherPing);  // other method: no match
  EventManager::Send(PingEvent::Create(1));
  EXPECT_EQ(log, (Log{"A"}));
  EXPECT_EQ(EventManager::EventHandlers<PingEvent>::Count(), 1u);
}

TEST(EventManager, DoubleRegistrationIsCalledOnceAndOneUnregistrationRemovesIt) {
  Log log;
  Receiver a("A", log);
  a.Register();
  a.Register();
  EventManager::RegisterHandler(EventHandler<PingEvent>::Bind(&a, &Receiver::OnPing));
  EventManager::Send(PingEvent::Create(1));
  EXPECT_EQ(log, (Log{"A"}));

  log.clear();
  a.Unregister();
  EventManager::Send(PingEvent::Create(1));
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(EventManager::EventHandlers<PingEvent>::Count(), 0u);
}

TEST(EventManager, HandlerEqualityIsReceiverPlusMethod) {
  Log log;
  Receiver a("A", log), b("B", log);
  using H = EventHandler<PingEvent>;
  EXPECT_EQ(H::Bind(&a, &Receiver::OnPing), H::Bind(&a, &Receiver::OnPing));
  EXPECT_FALSE(H::Bind(&a, &Receiver::OnPing) == H::Bind(&b, &Receiver::OnPing));
  EXPECT_FALSE(H::Bind(&a, &Receiver::OnPing) == H::Bind(&a, &Receiver::OnOtherPing));

  // Both methods of one receiver are separate handlers; a fresh value removes exactly one.
  EventManager::RegisterHandler(&a, &Receiver::OnPing);
  EventManager::RegisterHandler(&a, &Receiver::OnOtherPing);
  EventManager::RegisterHandler(&b, &Receiver::OnPing);
  EventManager::UnregisterHandler(H::Bind(&a, &Receiver::OnPing));
  EventManager::Send(PingEvent::Create(1));
  EXPECT_EQ(log, (Log{"B", "A.other"}));
}

TEST(EventManager, SelfUnregistrationDuringSendCallsEveryOtherHandlerOnce) {
  Log log;
  Receiver a("A", log), b("B", log), c("C", log), d("D", log);
  for (Receiver* r : {&a, &b, &c, &d}) r->Register();
  b.onPing = [&] { b.Unregister(); };
  d.onPing = [&] { d.Unregister(); };  // the first one called
  EventManager::Send(PingEvent::Create(1));
  EXPECT_EQ(log, (Log{"D", "C", "B", "A"}));

  log.clear();
  EventManager::Send(PingEvent::Create(2));
  EXPECT_EQ(log, (Log{"C", "A"}));
}

TEST(EventManager, HandlerRegisteredDuringSendIsFirstCalledOnTheNextSend) {
  Log log;
  Receiver a("A", log), b("B", log), late("Late", log);
  a.Register();
  b.Register();
  a.onPing = [&] { late.Register(); };
  b.onPing = [&] { EventManager::RegisterHandler(&late, &Receiver::OnOtherPing); };
  EventManager::Send(PingEvent::Create(1));
  EXPECT_EQ(log, (Log{"B", "A"}));

  log.clear();
  a.onPing = nullptr;
  b.onPing = nullptr;
  EventManager::Send(PingEvent::Create(2));
  EXPECT_EQ(log, (Log{"Late", "Late.other", "B", "A"}));
}

TEST(EventManager, UnregisterAndReregisterSelfDuringSend) {
  Log log;
  Receiver a("A", log), b("B", log), c("C", log);
  for (Receiver* r : {&a, &b, &c}) r->Register();
  b.onPing = [&] {
    b.Unregister();
    b.Register();  // now the most recent registration
  };
  EventManager::Send(PingEvent::Create(1));
  EXPECT_EQ(log, (Log{"C", "B", "A"}));
  log.clear();
  b.onPing = nullptr;
  EventManager::Send(PingEvent::Create(2));
  EXPECT_EQ(log, (Log{"B", "C", "A"}));
  EXPECT_EQ(EventManager::EventHandlers<PingEvent>::Count(), 3u);
}

// Removing handlers that have not been reached yet: they are skipped, the running handler is not
// reached a second time, and removing several never walks past the list.
TEST(EventManager, UnregisteringOthersDuringSendSkipsThem) {
  Log log;
  Receiver a("A", log), b("B", log), c("C", log), d("D", log);
  for (Receiver* r : {&a, &b, &c, &d}) r->Register();
  d.onPing = [&] {
    a.Unregister();
    b.Unregister();
  };
  EventManager::Send(PingEvent::Create(1));
  EXPECT_EQ(log, (Log{"D", "C"}));
  log.clear();
  EventManager::Send(PingEvent::Create(2));
  EXPECT_EQ(log, (Log{"D", "C"}));
}

// A level's worth of receivers leaving in any order, some coming back, some registered twice:
// after each removal and at the end the bus calls exactly the registered ones, the most recent
// first, as a plain list of them would. (Removed entries are compacted away in batches, so this
// crosses several compactions, inside and outside a send.)
TEST(EventManager, ManyHandlersRemovedInAnyOrderKeepTheOrderOfTheRest) {
  constexpr int kCount = 40;
  struct Order {
    const char* name;
    std::vector<int> removed;  // receiver indices, in removal order
  };
  std::vector<int> firstToLast, lastToFirst, oddThenEven, scattered;
  for (int i = 0; i < kCount; ++i) {
    firstToLast.push_back(i);
    lastToFirst.push_back(kCount - 1 - i);
    scattered.push_back((i * 17 + 5) % kCount);
  }
  for (int i = 1; i < kCount; i += 2) oddThenEven.push_back(i);
  for (int i = 0; i < kCount; i += 2) oddThenEven.push_back(i);
  const Order orders[] = {{"first to last", firstToLast},
                          {"last to first", lastToFirst},
                          {"odd ones, then even ones", oddThenEven},
                          {"scattered", scattered}};
  for (const Order& order : orders)
    for (bool insideASend : {false, true}) {
      SCOPED_TRACE(std::string(order.name) + (insideASend ? ", inside a send" : ", between sends"));
      Log log;
      std::vector<std::unique_ptr<Receiver>> receivers;
      std::vector<int> model;  // registration order
      for (int i = 0; i < kCount; ++i) {
        receivers.push_back(std::make_unique<Receiver>("R" + std::to_string(i), log));
        receivers.back()->Register();
        model.push_back(i);
      }
      auto expectModel = [&](const char* when) {
        SCOPED_TRACE(when);
        log.clear();
        EventManager::Send(PingEvent::Create(0));
        Log want;
        for (auto it = model.rbegin(); it != model.rend(); ++it) want.push_back("R" + std::to_string(*it));
        EXPECT_EQ(log, want);
        EXPECT_EQ(EventManager::EventHandlers<PingEvent>::Count(), model.size());
      };
      // Every third removal brings back a receiver removed earlier (now the most recent) and
      // registers a present one a second time (refused).
      std::vector<int> gone, returned;
      auto removeNext = [&](size_t step) {
        const int r = order.removed[step];
        if (std::find(model.begin(), model.end(), r) == model.end()) return;
        receivers[r]->Unregister();
        std::erase(model, r);
        gone.push_back(r);
        if (step % 3 == 2) {
          const int back = gone[gone.size() / 2];
          gone.erase(gone.begin() + static_cast<long>(gone.size() / 2));
          receivers[back]->Register();
          model.push_back(back);
          returned.push_back(back);
          if (!model.empty()) receivers[model.front()]->Register();
        }
      };
      if (insideASend) {
        // The first receiver called removes three quarters (most of the list, so more than half of
        // it is marked while the send walks it): the rest of the send skips the removed.
        size_t step = 0;
        receivers[kCount - 1]->onPing = [&] {
          for (; step < order.removed.size() * 3 / 4; ++step) removeNext(step);
        };
        const std::vector<int> before = model;
        log.clear();
        EventManager::Send(PingEvent::Create(0));
        receivers[kCount - 1]->onPing = nullptr;
        // Called: those registered when the send began and never removed before being reached (one
        // removed and registered again is a new registration, first called on the next send).
        Log want;
        for (auto it = before.rbegin(); it != before.rend(); ++it)
          if (*it == kCount - 1 || (std::find(gone.begin(), gone.end(), *it) == gone.end() &&
                                    std::find(returned.begin(), returned.end(), *it) == returned.end()))
            want.push_back("R" + std::to_string(*it));
        EXPECT_EQ(log, want);
        expectModel("after the send");
        for (; step < order.removed.size(); ++step) removeNext(step);
      } else {
        for (size_t step = 0; step < order.removed.size(); ++step) {
          removeNext(step);
          if (step % 7 == 0) expectModel("midway");
        }
      }
      expectModel("at the end");
    }
}

TEST(EventManager, DifferentClassesNeverCrossEvenWhenDerived) {
  Log log;
  Receiver a("A", log);
  a.Register();
  EventManager::RegisterHandler(&a, &Receiver::OnLoudPing);
  EventManager::RegisterHandler(&a, &Receiver::OnPong);

  EventManager::Send(LoudPingEvent::Create());
  EXPECT_EQ(log, (Log{"A.loud"}));
  log.clear();
  EventManager::Send(PingEvent::Create(1));
  EXPECT_EQ(log, (Log{"A"}));
  log.clear();
  EventManager::Send(PongEvent::Create());
  EXPECT_EQ(log, (Log{"A.pong"}));

  // Unregistering from one class leaves the others alone.
  a.Unregister();
  log.clear();
  EventManager::Send(LoudPingEvent::Create());
  EventManager::Send(PongEvent::Create());
  EXPECT_EQ(log, (Log{"A.loud", "A.pong"}));
}

TEST(EventManager, ThrowingHandlerEndsTheSendAndReachesTheSender) {
  Log log;
  Receiver a("A", log), b("B", log), c("C", log);
  for (Receiver* r : {&a, &b, &c}) r->Register();
  b.onPing = [&] {
    c.Unregister();  // a removal pending when the exception leaves the send
    throw std::runtime_error("boom");
  };
  EXPECT_THROW(
      {
        try {
          EventManager::Send(PingEvent::Create(1));
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "boom");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_EQ(log, (Log{"C", "B"}));  // A, registered before B, not called

  // The bus is usable afterwards and the removal made inside the failed send took effect.
  log.clear();
  b.onPing = nullptr;
  EventManager::Send(PingEvent::Create(2));
  EXPECT_EQ(log, (Log{"B", "A"}));
}

TEST(EventManager, NestedSendRunsInsideTheHandler) {
  Log log;
  Receiver a("A", log), b("B", log);
  a.Register();
  b.Register();
  EventManager::RegisterHandler(&a, &Receiver::OnPong);
  b.onPing = [&] { EventManager::Send(PongEvent::Create()); };
  EventManager::Send(PingEvent::Create(1));
  EXPECT_EQ(log, (Log{"B", "A.pong", "A"}));
}

TEST(EventManager, NestedSendOfTheSameClass) {
  Log log;
  Receiver a("A", log), b("B", log), c("C", log);
  for (Receiver* r : {&a, &b, &c}) r->Register();
  int depth = 0;
  b.onPing = [&] {
    if (depth++ == 0) {
      c.Unregister();  // removed inside the outer send: the inner send skips it
      EventManager::Send(PingEvent::Create(2));
    }
  };
  EventManager::Send(PingEvent::Create(1));
  EXPECT_EQ(log, (Log{"C", "B", "B", "A", "A"}));
  EXPECT_EQ(EventManager::EventHandlers<PingEvent>::Count(), 2u);
}

TEST(EventManager, LambdaHandlersUnregisterThroughTheirReturnedValue) {
  Log log;
  auto make = [&](std::string name) {
    return EventManager::RegisterHandler<PingEvent>([&log, name](const PingEvent&) { log.push_back(name); });
  };
  EventHandler<PingEvent> first = make("first");
  EventHandler<PingEvent> second = make("second");  // same code, still a separate handler
  EXPECT_FALSE(first == second);
  EventHandler<PingEvent> copy = first;
  EXPECT_EQ(copy, first);

  EventManager::Send(PingEvent::Create(1));
  EXPECT_EQ(log, (Log{"second", "first"}));
  log.clear();
  EventManager::UnregisterHandler(copy);
  EventManager::Send(PingEvent::Create(1));
  EXPECT_EQ(log, (Log{"second"}));
  EventManager::UnregisterHandler(second);
}

TEST(EventManager, LambdaHandlerUnregisteringItselfStaysAliveForItsCall) {
  Log log;
  EventHandler<PingEvent> self;
  std::string name = "self-removing";
  self = EventManager::RegisterHandler<PingEvent>([&log, &self, name](const PingEvent&) {
    EventManager::UnregisterHandler(self);
    self = {};            // drops the caller's copy too
    log.push_back(name);  // the capture is still alive
  });
  EventManager::Send(PingEvent::Create(1));
  EventManager::Send(PingEvent::Create(1));
  EXPECT_EQ(log, (Log{"self-removing"}));
}

struct BaseReceiver {
  virtual ~BaseReceiver() { EventManager::UnregisterHandler(this, &BaseReceiver::OnPing); }
  virtual void OnPing(const PingEvent&) { log.push_back("base"); }
  Log log;
};
struct DerivedReceiver : BaseReceiver {
  ~DerivedReceiver() override { EventManager::UnregisterHandler(this, &DerivedReceiver::OnPing); }
  void OnPing(const PingEvent&) override { log.push_back("derived"); }
};

// The receiver may be named through any class on its way to the method's class; the member
// function expression itself is the identity, so register and unregister with the same one.
TEST(EventManager, MethodsOfABaseClassBindThroughEitherPointer) {
  DerivedReceiver r;
  EventManager::RegisterHandler(&r, &BaseReceiver::OnPing);
  EventManager::RegisterHandler(static_cast<BaseReceiver*>(&r), &BaseReceiver::OnPing);  // the same handler
  EventManager::Send(PingEvent::Create(1));
  EXPECT_EQ(r.log, (Log{"derived"}));  // virtual dispatch
  EventManager::UnregisterHandler(static_cast<BaseReceiver*>(&r), &BaseReceiver::OnPing);
  EXPECT_EQ(EventManager::EventHandlers<PingEvent>::Count(), 0u);
}

Log g_freeLog;
void FreeOnPing(const PingEvent&) { g_freeLog.push_back("free"); }

TEST(EventManager, FreeFunctionHandlersCompareByFunction) {
  g_freeLog.clear();
  EventManager::RegisterHandler(EventHandler<PingEvent>::Bind(&FreeOnPing));
  EventManager::RegisterHandler(EventHandler<PingEvent>::Bind(&FreeOnPing));
  EventManager::Send(PingEvent::Create(1));
  EXPECT_EQ(g_freeLog, (Log{"free"}));
  EventManager::UnregisterHandler(EventHandler<PingEvent>::Bind(&FreeOnPing));
  EXPECT_EQ(EventManager::EventHandlers<PingEvent>::Count(), 0u);
}

TEST(EventManager, EmptyHandlersAreRejected) {
  Receiver* none = nullptr;
  EXPECT_THROW(EventManager::RegisterHandler(EventHandler<PingEvent>{}), std::invalid_argument);
  EXPECT_THROW(EventManager::RegisterHandler(none, &Receiver::OnPing), std::invalid_argument);
  EXPECT_THROW((void)EventManager::RegisterHandler<PingEvent>(std::function<void(const PingEvent&)>{}),
               std::invalid_argument);
  EXPECT_THROW(EventHandler<PingEvent>{}(PingEvent::Create(1)), std::bad_function_call);
  EventManager::UnregisterHandler(none, &Receiver::OnPing);  // harmless
  EXPECT_EQ(EventManager::EventHandlers<PingEvent>::Count(), 0u);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

struct IPingListener {
  virtual ~IPingListener() = default;
  virtual void OnPing(const PingEvent&) = 0;
};

// An engine object receiver, as components are.
struct ObjectReceiver : engine::Object, IPingListener {
  explicit ObjectReceiver(Log& l) : log(&l) {}
  void OnPing(const PingEvent&) override { log->push_back("object"); }
  Log* log;
};

// A destroyed engine object that never unregistered is skipped instead of called through a
// dangling pointer; a new object at the same address is a new receiver.
TEST(EventManager, DestroyedEngineObjectsAreNotCalled) {
  Log log;
  alignas(ObjectReceiver) unsigned char storage[sizeof(ObjectReceiver)];
  auto* first = new (storage) ObjectReceiver(log);
  EventManager::RegisterHandler(first, &ObjectReceiver::OnPing);
  EventManager::Send(PingEvent::Create(1));
  EXPECT_EQ(log, (Log{"object"}));
  first->~ObjectReceiver();

  log.clear();
  EventManager::Send(PingEvent::Create(2));
  EXPECT_TRUE(log.empty());

  auto* second = new (storage) ObjectReceiver(log);
  EventManager::RegisterHandler(second, &IPingListener::OnPing);  // not mistaken for the dead one
  EventManager::Send(PingEvent::Create(3));
  EXPECT_EQ(log, (Log{"object"}));
  // Named through the interface, outside the object hierarchy: still the same receiver.
  EventManager::UnregisterHandler(static_cast<IPingListener*>(second), &IPingListener::OnPing);
  log.clear();
  EventManager::Send(PingEvent::Create(4));
  EXPECT_TRUE(log.empty());
  second->~ObjectReceiver();
}

}  // namespace
}  // namespace vorn
