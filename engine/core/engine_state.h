#pragma once
// EngineState: the state of the engine's modules (scenes, hooks, tasks, tweens, canvases, cameras,
// the physics world...), one object per module state type, made on first use and destroyed with
// the EngineState in reverse order of making. The Application owns one and makes it current for its
// lifetime, so two applications one after the other in one process each start clean.
//
//   struct PoolState { ... };                              // a module's state, in its .cpp
//   PoolState& State() { return EngineState::Current().Get<PoolState>(); }
//
// Outside any application (a tool, a test that needs no loop) Current() makes a detached state on
// demand; the next Application discards it (see Application) and starts from nothing.
// Main thread only.
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class EngineState {
 public:
  EngineState() = default;
  ~EngineState();  // destroys the module states, last made first
  EngineState(const EngineState&) = delete;
  EngineState& operator=(const EngineState&) = delete;

  // The state of the running application (or the detached one). Inline: every module state
  // lookup starts here, and an event send or a task pass makes one.
  static EngineState& Current() { return current_ ? *current_ : CurrentOrDetached(); }
  // Makes `state` current and returns the one it replaces (nullptr when none, or only a detached
  // one, was current). The detached state, if any, is handed back through `detached`.
  static EngineState* Install(EngineState* state, std::unique_ptr<EngineState>* detached);
  // Makes `previous` current again (what Install returned), if `state` is still current.
  static void Uninstall(EngineState* state, EngineState* previous);
  // Whether a detached state exists (some engine state was touched outside any application).
  static bool HasDetached();

  // The module state of type S, default-constructed on first use.
  template <class S>
  S& Get() {
    const size_t id = SlotId<S>();
    if (id < pointers_.size() && pointers_[id]) return *static_cast<S*>(pointers_[id]);
    return *static_cast<S*>(Make(id, std::make_unique<Holder<S>>()));
  }

 private:
  struct Slot {
    virtual ~Slot() = default;
    virtual void* Pointer() = 0;
  };
  template <class S>
  struct Holder final : Slot {
    S value{};
    void* Pointer() override { return &value; }
  };
  // One id per module state type, the same for every EngineState.
  static size_t NextSlotId();
  template <class S>
  static size_t SlotId() {
    static const size_t id = NextSlotId();
    return id;
  }
  // Stores the slot and returns the state it holds.
  void* Make(size_t id, std::unique_ptr<Slot> slot);
  static EngineState& CurrentOrDetached();

  // The one process-wide pointer: which state is current. The states themselves are owned by
  // their applications (or, outside any, by the detached holder until an application discards it).
  static inline EngineState* current_ = nullptr;

  std::vector<std::unique_ptr<Slot>> slots_;  // by slot id
  std::vector<void*> pointers_;               // by slot id: each slot's state, so a lookup makes no call
  std::vector<size_t> madeOrder_;
};

}  // namespace engine
