#pragma once
#include <cstdint>

// What the broadphase filter needs to know about one Bullet collision object, kept
// up to date by the world so the filter never reaches into components.
namespace engine {

class Collider;
class RigidBody;

struct PhysicsProxy {
  enum class Kind { Static, Kinematic, Dynamic };
  RigidBody* body = nullptr;      // the body the object belongs to (its compound, or a trigger on it)
  Collider* collider = nullptr;   // null for a body's own (compound) object
  Kind kind = Kind::Static;
  bool trigger = false;
  bool empty = false;             // a body without solid colliders: collides with nothing
  // Two objects meet only when each one's group is in the other's mask.
  uint32_t group = 1;
  uint32_t mask = ~uint32_t(0);
};

}  // namespace engine
