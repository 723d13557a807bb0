#include "engine/physics/shape_cache.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <type_traits>

#include "engine/physics/bullet_math.h"

namespace engine {
using namespace physics_detail;

namespace {

std::shared_ptr<btCollisionShape> MakeShape(const Collider::ShapeDesc& d) {
  using K = Collider::ShapeDesc::Kind;
  switch (d.kind) {
    case K::Box: {
      auto box = std::make_shared<btBoxShape>(ToBt(d.halfExtents));
      // The margin sits inside the box; keep it well below the smallest half extent.
      float smallest = std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z});
      if (smallest * 0.5f < box->getMargin()) box->setMargin(smallest * 0.5f);
      return box;
    }
    case K::Sphere:
      return std::make_shared<btSphereShape>(d.radius);
    case K::Capsule: {
      float cylinder = std::max(d.height - 2.0f * d.radius, 0.0f);
      if (d.axis == 0) return std::make_shared<btCapsuleShapeX>(d.radius, cylinder);
      if (d.axis == 2) return std::make_shared<btCapsuleShapeZ>(d.radius, cylinder);
      return std::make_shared<btCapsuleShape>(d.radius, cylinder);
    }
  }
  return std::make_shared<btSphereShape>(d.radius);
}

template <class T>
bool IsNumber(const T& v) {
  if constexpr (std::is_floating_point_v<T>)
    return !std::isnan(v);
  else
    return true;
}

// A compound that owns shares of its parts' shapes (Bullet's compound only points at them).
struct OwningCompound {
  btCompoundShape compound;
  std::vector<std::shared_ptr<btCollisionShape>> parts;
};

// NaN has no place in an ordered map.
template <class Tuple>
bool Orderable(const Tuple& t) {
  return std::apply([](const auto&... v) { return (... && IsNumber(v)); }, t);
}

}  // namespace

// Only the fields a kind uses are in its key, so two equal volumes always share.
std::shared_ptr<btCollisionShape> ShapeCache::Shape(const Collider::ShapeDesc& d) {
  using K = Collider::ShapeDesc::Kind;
  ShapeKey key{int(d.kind), 0, 0, 0, 0, 0, 0};
  if (d.kind == K::Box) key = {int(d.kind), 0, d.halfExtents.x, d.halfExtents.y, d.halfExtents.z, 0, 0};
  if (d.kind == K::Sphere) key = {int(d.kind), 0, 0, 0, 0, d.radius, 0};
  if (d.kind == K::Capsule) key = {int(d.kind), d.axis, 0, 0, 0, d.radius, d.height};
  if (!Orderable(key)) return MakeShape(d);  // a broken size is nobody's to share
  std::weak_ptr<btCollisionShape>& entry = shapes_[key];
  if (auto shape = entry.lock()) return shape;
  auto shape = MakeShape(d);
  entry = shape;
  DropExpired(shapes_, shapeLimit_);
  return shape;
}

std::shared_ptr<btCompoundShape> ShapeCache::Compound(const std::vector<Part>& parts) {
  std::vector<PartKey> key;
  key.reserve(parts.size());
  for (const Part& p : parts) {
    const Quat q = glm::normalize(p.rotation);
    key.emplace_back(p.shape.get(), p.position.x, p.position.y, p.position.z, q.x, q.y, q.z, q.w);
  }
  auto build = [&] {
    auto owner = std::make_shared<OwningCompound>();
    for (const Part& p : parts) {
      owner->compound.addChildShape(MakeBt(p.position, p.rotation), p.shape.get());
      owner->parts.push_back(p.shape);
    }
    return std::shared_ptr<btCompoundShape>(owner, &owner->compound);
  };
  if (!std::all_of(key.begin(), key.end(), [](const PartKey& k) { return Orderable(k); })) return build();
  std::weak_ptr<btCompoundShape>& entry = compounds_[key];
  if (auto compound = entry.lock()) return compound;
  auto compound = build();
  entry = compound;
  DropExpired(compounds_, compoundLimit_);
  return compound;
}

// Entries of shapes nobody uses any more are swept once the map has doubled since the last sweep,
// so a scene that keeps resizing a collider does not grow the map without end.
template <class Map>
void ShapeCache::DropExpired(Map& map, size_t& limit) {
  if (map.size() <= limit) return;
  std::erase_if(map, [](const auto& e) { return e.second.expired(); });
  limit = std::max<size_t>(64, map.size() * 2);
}

}  // namespace engine
