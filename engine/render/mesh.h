#pragma once
// Triangle meshes with per-vertex normals and optional blend shapes, built in code.
// Coordinates are the engine's left-handed, y-up local space. The renderer draws both
// faces of every triangle, so winding carries no meaning; normals point outwards.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/math.h"

namespace engine {

// A named target: per-vertex offsets reached at weight 100.
struct BlendShape {
  std::string name;
  std::vector<Vec3> positionDeltas;  // one per vertex
  std::vector<Vec3> normalDeltas;    // one per vertex, or empty
};

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane };

class Mesh {
 public:
  Mesh();
  // Copies are new meshes to the GPU cache: they get their own id.
  Mesh(const Mesh& other);
  Mesh& operator=(const Mesh& other);
  Mesh(Mesh&& other) noexcept;
  Mesh& operator=(Mesh&& other) noexcept;

  std::vector<Vec3> positions;
  std::vector<Vec3> normals;
  std::vector<uint32_t> indices;  // triangles
  std::vector<BlendShape> blendShapes;

  // Identifies the mesh to the GPU cache; Touch() after changing the arrays.
  uint64_t Id() const { return id_; }
  uint64_t Version() const { return version_; }
  void Touch() { ++version_; }

  // Whether the arrays agree (normals and deltas per vertex, indices in range, whole triangles).
  bool IsValid(std::string* why = nullptr) const;
  // Axis-aligned bounds of the positions (zero box when empty).
  void Bounds(Vec3* min, Vec3* max) const;

  // Shared, immutable primitives: box 1x1x1, sphere diameter 1, capsule and cylinder
  // 2 high and 1 across along y, plane 10x10 in x-z facing +y; all centred on the origin.
  static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);
  static Mesh MakeBox();
  static Mesh MakeSphere(int segments = 24, int rings = 16);
  static Mesh MakeCapsule(int segments = 24, int capRings = 8);
  static Mesh MakeCylinder(int segments = 24);
  static Mesh MakePlane();
  // A pair of trousers (hip band and two legs, y from 0 at the ankles to 1 at the waist)
  // with blend shape 0, "TrousersDown", that drops them into folds at the ankles.
  static Mesh MakeTrousers(int segments = 16);

 private:
  uint64_t id_;
  uint64_t version_ = 1;
};

}  // namespace engine
