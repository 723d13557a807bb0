#pragma once
// Base of everything that lives in a scene. Each live object owns a slot in the
// object registry; a handle to it carries the slot's generation, so a stale handle
// reads as empty instead of pointing at freed memory.
#include <cstdint>
#include <string>

namespace engine {

struct ObjectHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0 = never valid
  bool operator==(const ObjectHandle&) const = default;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectHandle Handle() const { return handle_; }
  // True once destruction has begun (Destroy queued or DestroyImmediate running).
  bool IsBeingDestroyed() const { return beingDestroyed_; }

 protected:
  friend class Lifecycle;
  bool beingDestroyed_ = false;
  bool destroyQueued_ = false;

 private:
  ObjectHandle handle_;
};

// Slot map of live objects. Objects register in their constructor and leave in their destructor.
class ObjectRegistry {
 public:
  static ObjectHandle Add(Object* object);
  static void Remove(ObjectHandle handle);
  static Object* Get(ObjectHandle handle);
  static size_t LiveCount();
  // How many objects have left so far. While it stands still, every handle still names the object
  // it named at the last look-up (a slot changes its object only by a removal), so a caller that
  // looks the same target up every frame can keep what it found (see CachedRef).
  static uint64_t RemovalCount() { return removals_; }

 private:
  // Beside the class rather than in the slot table: every cached reference reads it on every
  // look, so the read is inline and touches one word.
  static inline uint64_t removals_ = 0;
};

}  // namespace engine
