#include "engine/core/engine_state.h"

#include <atomic>

namespace engine {
namespace {
// The one process-wide pointer: which state is current. The states themselves are owned by their
// applications (or, outside any, by the detached holder below until an application discards it).
EngineState* gCurrent = nullptr;
// Never freed at exit: module states may be touched by static destructors.
EngineState* gDetached = nullptr;
}  // namespace

EngineState::~EngineState() {
  // A state destroyed here may still look another up (a scene unregistering its objects); one
  // made again during the teardown is destroyed in turn.
  while (!madeOrder_.empty()) {
    const size_t id = madeOrder_.back();
    madeOrder_.pop_back();
    std::unique_ptr<Slot> doomed = std::move(slots_[id]);
    doomed.reset();
  }
}

EngineState& EngineState::Current() {
  if (gCurrent) return *gCurrent;
  if (!gDetached) gDetached = new EngineState;
  gCurrent = gDetached;
  return *gCurrent;
}

EngineState* EngineState::Install(EngineState* state, std::unique_ptr<EngineState>* detached) {
  EngineState* previous = gCurrent == gDetached ? nullptr : gCurrent;
  if (gDetached && detached) {
    detached->reset(gDetached);
    gDetached = nullptr;
  }
  gCurrent = state;
  return previous;
}

void EngineState::Uninstall(EngineState* state, EngineState* previous) {
  if (gCurrent == state) gCurrent = previous;
}

bool EngineState::HasDetached() { return gDetached != nullptr; }

size_t EngineState::NextSlotId() {
  static std::atomic<size_t> next{0};
  return next++;
}

EngineState::Slot* EngineState::Make(size_t id, std::unique_ptr<Slot> slot) {
  if (id >= slots_.size()) slots_.resize(id + 1);
  slots_[id] = std::move(slot);
  madeOrder_.push_back(id);
  return slots_[id].get();
}

}  // namespace engine
