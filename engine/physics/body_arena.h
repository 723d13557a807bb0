#pragma once
// BodyArena: keeps Bullet's rigid bodies side by side in memory. Bullet walks every body several
// times a step (integration, bounds, islands); bodies scattered among the scene's other
// allocations cost it a cache and TLB miss each time. Freed slots are reused first. Each body
// holds a share of its arena, so bodies that outlive the world are still freed safely.
#include <cstddef>
#include <memory>
#include <vector>

class btRigidBody;

namespace engine {

class BodyArena;

struct ArenaBodyDeleter {
  std::shared_ptr<BodyArena> arena;
  void operator()(btRigidBody* body) const;
};
using ArenaBody = std::unique_ptr<btRigidBody, ArenaBodyDeleter>;

class BodyArena : public std::enable_shared_from_this<BodyArena> {
 public:
  BodyArena();
  ~BodyArena();
  // A body made by construct(slot) (a placement new) in a slot of this arena; the slot comes
  // back to the arena when the pointer lets go of the body.
  template <class Construct>
  ArenaBody Make(Construct&& construct) {
    void* slot = Allocate();
    try {
      return ArenaBody(construct(slot), ArenaBodyDeleter{shared_from_this()});
    } catch (...) {
      Free(slot);
      throw;
    }
  }

 private:
  friend struct ArenaBodyDeleter;
  void* Allocate();
  void Free(void* slot);

  struct Chunk;
  std::vector<std::unique_ptr<Chunk>> chunks_;
  std::vector<void*> free_;
};

}  // namespace engine
