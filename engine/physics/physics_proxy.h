#pragma once
#include <cstdint>

// What the world needs to know about one Bullet collision object (its user pointer): whose it
// is, for trigger reports, and the group and mask it joined the broadphase with. The pair filter
// reads the collision objects themselves (see physics_world.cpp).
namespace engine {

class Collider;
class RigidBody;

struct PhysicsProxy {
  RigidBody* body = nullptr;      // the body the object belongs to (its compound, or a trigger on it)
  Collider* collider = nullptr;   // null for a body's own (compound) object
  bool trigger = false;
  // Two objects meet only when each one's group is in the other's mask.
  uint32_t group = 1;
  uint32_t mask = ~uint32_t(0);
};

}  // namespace engine
