/*
 * Hands out generation-checked handles: constructing an object takes a slot, destroying it gives
 * the slot back, and a look-up compares the handle's generation with the slot's. The slot table
 * and free list are shared by all objects and have no lock, so calls must not overlap across
 * threads.
 */
#include "engine/core/object.h"

#include <vector>

namespace engine {
namespace {
struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
struct RegistryState {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used
  std::vector<uint32_t> freeList;
  size_t live = 0;
};
RegistryState& State() {
  static RegistryState* state = new RegistryState;  // never freed: outlives every static that may touch it
  return *state;
}
}  // namespace

Object::Object() : handle_(ObjectRegistry::Add(this)) {}
Object::~Object() { ObjectRegistry::Remove(handle_); }

ObjectHandle ObjectRegistry::Add(Object* object) {
  auto& s = State();
  uint32_t index;
  if (!s.freeList.empty()) {
    index = s.freeList.back();
    s.freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(s.slots.size());
    s.slots.push_back(Slot{});
  }
  s.slots[index].object = object;
  ++s.live;
  return ObjectHandle{index, s.slots[index].generation};
}

void ObjectRegistry::Remove(ObjectHandle handle) {
  auto& s = State();
  if (handle.index == 0 || handle.index >= s.slots.size()) return;
  Slot& slot = s.slots[handle.index];
  if (slot.generation != handle.generation) return;
  slot.object = nullptr;
  // After {5, 1} is removed, slot 5 holds generation 2, so Get({5, 1}) returns nullptr even once
  // the slot is reused. Zero is skipped on wrap because it marks a handle that was never valid.
  ++slot.generation;
  if (slot.generation == 0) slot.generation = 1;
  s.freeList.push_back(handle.index);
  --s.live;
  ++removals_;
}

Object* ObjectRegistry::Get(ObjectHandle handle) {
  auto& s = State();
  if (handle.index == 0 || handle.index >= s.slots.size()) return nullptr;
  const Slot& slot = s.slots[handle.index];
  return slot.generation == handle.generation ? slot.object : nullptr;
}

size_t ObjectRegistry::LiveCount() { return State().live; }

}  // namespace engine
