#pragma once
// BodyArena: keeps Bullet's rigid bodies side by side in memory, and the collision objects of
// static colliders and triggers side by side in a second run of slots. Bullet walks every object
// several times a step (bounds, pairs, integration, islands); objects scattered among the scene's
// other allocations cost it a cache and TLB miss each time. Freed slots are reused first. Each
// object holds a share of its arena, so objects that outlive the world are still freed safely.
#include <cstddef>
#include <memory>
#include <vector>

class btRigidBody;
class btCollisionObject;

namespace engine {

class BodyArena;

template <class T>
struct ArenaDeleter {
  std::shared_ptr<BodyArena> arena;
  void operator()(T* object) const;
};
template <class T>
using ArenaPtr = std::unique_ptr<T, ArenaDeleter<T>>;
using ArenaBody = ArenaPtr<btRigidBody>;
using ArenaObject = ArenaPtr<btCollisionObject>;

class BodyArena : public std::enable_shared_from_this<BodyArena> {
 public:
  BodyArena();
  ~BodyArena();
  // An object made by construct(slot) (a placement new of a T) in a slot of this arena; the slot
  // comes back to the arena when the pointer lets go of the object.
  template <class T, class Construct>
  ArenaPtr<T> Make(Construct&& construct) {
    Pool& pool = PoolOf(static_cast<T*>(nullptr));
    void* slot = pool.Allocate();
    try {
      return ArenaPtr<T>(construct(slot), ArenaDeleter<T>{shared_from_this()});
    } catch (...) {
      pool.Free(slot);
      throw;
    }
  }

 private:
  template <class T>
  friend struct ArenaDeleter;
  // Fixed-size slots, each on its own cache lines, in chunks that never move.
  class Pool {
   public:
    explicit Pool(size_t slotBytes) : slotBytes_(slotBytes) {}
    void* Allocate();
    void Free(void* slot) { free_.push_back(slot); }

   private:
    size_t slotBytes_;
    std::vector<std::unique_ptr<std::byte[]>> chunks_;
    std::vector<void*> free_;
  };
  Pool& PoolOf(const btRigidBody*) { return bodies_; }
  Pool& PoolOf(const btCollisionObject*) { return objects_; }

  Pool bodies_;
  Pool objects_;
};

}  // namespace engine
