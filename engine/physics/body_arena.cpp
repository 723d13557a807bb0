/*
 * Hands out cache-line-aligned slots from pools that grow a chunk at a time, and destroys objects
 * by returning their slots to the pool's free list.
 */
#include "engine/physics/body_arena.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <new>

namespace engine {

namespace {
constexpr size_t kSlotsPerChunk = 128;
constexpr size_t kLine = 64;
// Rounds up to whole cache lines: 65 bytes take 128.
constexpr size_t SlotBytes(size_t size) { return (size + kLine - 1) / kLine * kLine; }
}  // namespace

BodyArena::BodyArena() : bodies_(SlotBytes(sizeof(btRigidBody))), objects_(SlotBytes(sizeof(btCollisionObject))) {}
BodyArena::~BodyArena() = default;

void* BodyArena::Pool::Allocate() {
  if (free_.empty()) {
    // Bytes enough to start the first slot on a cache line.
    chunks_.push_back(std::make_unique<std::byte[]>(slotBytes_ * kSlotsPerChunk + kLine));
    auto base = reinterpret_cast<uintptr_t>(chunks_.back().get());
    auto* first = reinterpret_cast<std::byte*>((base + kLine - 1) / kLine * kLine);
    // Handed out front to back.
    for (size_t i = kSlotsPerChunk; i-- > 0;) free_.push_back(first + i * slotBytes_);
  }
  // The list is a stack, so the most recently freed slot goes out first.
  void* slot = free_.back();
  free_.pop_back();
  return slot;
}

template <class T>
void ArenaDeleter<T>::operator()(T* object) const {
  if (!object) return;
  object->~T();
  // The static type T selects the pool, so it must be the type given to Make.
  arena->PoolOf(static_cast<const T*>(object)).Free(object);
}
template struct ArenaDeleter<btRigidBody>;
template struct ArenaDeleter<btCollisionObject>;

}  // namespace engine
