#pragma once
// ShapeCache: one Bullet shape for every collider of the same kind and size, and one compound for
// every body built of the same parts at the same places. A crowd of copies of one template then
// walks one shape (and one compound with its child tree) instead of a thousand scattered ones.
// Shapes are never changed once made: a collider that changes size or kind, or is scaled, asks
// for the shape of its new description and leaves the old one to the colliders still using it.
// Entries hold only weak references, so a shape lives exactly as long as something uses it;
// users may outlive the cache.
#include <cstddef>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "engine/math/math.h"
#include "engine/physics/collider.h"

class btCollisionShape;
class btCompoundShape;

namespace engine {

class ShapeCache {
 public:
  // The shape of d (made on first use).
  std::shared_ptr<btCollisionShape> Shape(const Collider::ShapeDesc& d);

  // One part of a compound: a shape at a pose relative to the body.
  struct Part {
    std::shared_ptr<btCollisionShape> shape;
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
  };
  // A compound of these parts, in this order (made on first use; it keeps its parts alive).
  std::shared_ptr<btCompoundShape> Compound(const std::vector<Part>& parts);

 private:
  using ShapeKey = std::tuple<int, int, float, float, float, float, float>;
  using PartKey = std::tuple<const btCollisionShape*, float, float, float, float, float, float, float>;
  template <class Map>
  static void DropExpired(Map& map, size_t& limit);

  std::map<ShapeKey, std::weak_ptr<btCollisionShape>> shapes_;
  std::map<std::vector<PartKey>, std::weak_ptr<btCompoundShape>> compounds_;
  size_t shapeLimit_ = 64;  // sweep expired entries when the map grows past this
  size_t compoundLimit_ = 64;
};

}  // namespace engine
