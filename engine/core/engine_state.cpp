#include "engine/core/engine_state.h"

#include <atomic>

namespace engine {
namespace {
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
    pointers_[id] = nullptr;
    doomed.reset();
  }
}

EngineState& EngineState::CurrentOrDetached() {
  if (!gDetached) gDetached = new EngineState;
  current_ = gDetached;
  return *current_;
}

EngineState* EngineState::Install(EngineState* state, std::unique_ptr<EngineState>* detached) {
  EngineState* previous = current_ == gDetached ? nullptr : current_;
  if (gDetached && detached) {
    detached->reset(gDetached);
    gDetached = nullptr;
  }
  current_ = state;
  return previous;
}

void EngineState::Uninstall(EngineState* state, EngineState* previous) {
  if (current_ == state) current_ = previous;
}

bool EngineState::HasDetached() { return gDetached != nullptr; }

size_t EngineState::NextSlotId() {
  static std::atomic<size_t> next{0};
  return next++;
}

void* EngineState::Make(size_t id, std::unique_ptr<Slot> slot) {
  if (id >= slots_.size()) {
    slots_.resize(id + 1);
    pointers_.resize(id + 1, nullptr);
  }
  slots_[id] = std::move(slot);
  pointers_[id] = slots_[id]->Pointer();
  madeOrder_.push_back(id);
  return pointers_[id];
}

}  // namespace engine
