#include "engine/physics/body_arena.h"

#include <btBulletDynamicsCommon.h>

#include <new>

namespace engine {

namespace {
constexpr size_t kSlotsPerChunk = 128;
// One slot per body, on its own cache lines.
struct alignas(64) Slot {
  std::byte bytes[sizeof(btRigidBody)];
};
}  // namespace

struct BodyArena::Chunk {
  Slot slots[kSlotsPerChunk];
};

BodyArena::BodyArena() = default;
BodyArena::~BodyArena() = default;

void* BodyArena::Allocate() {
  if (free_.empty()) {
    chunks_.push_back(std::make_unique<Chunk>());
    Chunk& chunk = *chunks_.back();
    // Handed out front to back.
    for (size_t i = kSlotsPerChunk; i-- > 0;) free_.push_back(&chunk.slots[i]);
  }
  void* slot = free_.back();
  free_.pop_back();
  return slot;
}

void BodyArena::Free(void* slot) { free_.push_back(slot); }

void ArenaBodyDeleter::operator()(btRigidBody* body) const {
  if (!body) return;
  body->~btRigidBody();
  arena->Free(body);
}

}  // namespace engine
