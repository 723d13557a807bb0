#pragma once
// Placement snapshots: a transform's position, rotation and scale at one moment, optionally
// with its directions. Plain values, safe to keep after the object is gone.
#include "engine/math/math.h"

namespace vorn {

// A half-line: origin and a unit direction (zero when built from a vector too short to normalise).
class Ray {
 public:
  Ray() = default;
  Ray(const engine::Vec3& origin, const engine::Vec3& direction)
      : origin_(origin), direction_(engine::Normalized(direction)) {}

  const engine::Vec3& Origin() const { return origin_; }
  const engine::Vec3& Direction() const { return direction_; }
  // The point distance units along the ray.
  engine::Vec3 GetPoint(float distance) const { return origin_ + direction_ * distance; }

  bool operator==(const Ray&) const = default;

 private:
  engine::Vec3 origin_{0.0f, 0.0f, 0.0f};
  engine::Vec3 direction_{0.0f, 0.0f, 1.0f};
};

class TransformData {
 public:
  // Origin, identity rotation, unit scale.
  TransformData() = default;
  TransformData(const engine::Vec3& position, const engine::Quat& rotation, const engine::Vec3& scale)
      : position_(position), rotation_(rotation), scale_(scale) {}

  const engine::Vec3& Position() const { return position_; }
  const engine::Quat& Rotation() const { return rotation_; }
  const engine::Vec3& Scale() const { return scale_; }

  bool operator==(const TransformData&) const = default;

 private:
  engine::Vec3 position_{0.0f, 0.0f, 0.0f};
  engine::Quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Vec3 scale_{1.0f, 1.0f, 1.0f};
};

// A snapshot with a ray, normally from the snapshot's position along the object's forward.
class TransformDataWithDirection {
 public:
  TransformDataWithDirection() = default;
  TransformDataWithDirection(const vorn::TransformData& transformData, const vorn::Ray& ray)
      : transformData_(transformData), ray_(ray) {}
  // The ray starts at the data's position and points along forward.
  TransformDataWithDirection(const vorn::TransformData& transformData, const engine::Vec3& forward)
      : transformData_(transformData), ray_(transformData.Position(), forward) {}
  TransformDataWithDirection(const engine::Vec3& position, const engine::Quat& rotation,
                             const engine::Vec3& localScale, const vorn::Ray& ray)
      : transformData_(position, rotation, localScale), ray_(ray) {}
  TransformDataWithDirection(const engine::Vec3& position, const engine::Quat& rotation,
                             const engine::Vec3& localScale, const engine::Vec3& forward)
      : transformData_(position, rotation, localScale), ray_(position, forward) {}

  const vorn::TransformData& TransformData() const { return transformData_; }
  const vorn::Ray& Ray() const { return ray_; }

  bool operator==(const TransformDataWithDirection&) const = default;

 private:
  vorn::TransformData transformData_;
  vorn::Ray ray_;
};

// A snapshot with the object's up, right and forward directions (stored as given).
class TransformDataWithDirections {
 public:
  TransformDataWithDirections() = default;
  TransformDataWithDirections(const vorn::TransformData& transformData, const engine::Vec3& up,
                              const engine::Vec3& right, const engine::Vec3& forward)
      : transformData_(transformData), up_(up), right_(right), forward_(forward) {}
  TransformDataWithDirections(const engine::Vec3& position, const engine::Quat& rotation,
                              const engine::Vec3& localScale, const engine::Vec3& up,
                              const engine::Vec3& right, const engine::Vec3& forward)
      : transformData_(position, rotation, localScale), up_(up), right_(right), forward_(forward) {}

  const vorn::TransformData& TransformData() const { return transformData_; }
  const engine::Vec3& Up() const { return up_; }
  const engine::Vec3& Right() const { return right_; }
  const engine::Vec3& Forward() const { return forward_; }

  bool operator==(const TransformDataWithDirections&) const = default;

 private:
  vorn::TransformData transformData_;
  engine::Vec3 up_{0.0f, 1.0f, 0.0f};
  engine::Vec3 right_{1.0f, 0.0f, 0.0f};
  engine::Vec3 forward_{0.0f, 0.0f, 1.0f};
};

}  // namespace vorn
