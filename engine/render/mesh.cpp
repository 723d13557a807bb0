/*
 * Builds triangle meshes from formulas and gives them the identity a GPU cache keys on. Round
 * shapes are described as a profile of rows, bottom to top, which Lathe revolves into vertices and
 * joins with triangles; Disc adds flat ends. These helpers append to a mesh that may already hold
 * parts, so they offset their indices by its vertex count. A constructed mesh takes a new id,
 * while an assigned one keeps its id and raises its version.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include <fmt/format.h>

namespace engine {
namespace {
// Atomic, so meshes made on different threads cannot get the same id.
std::atomic<uint64_t> g_nextMeshId{1};

// One row of a surface of revolution about y: radius, height and the (radial, y) normal.
struct ProfilePoint {
  float radius, y, nr, ny;
};

// Revolves the profile about the y axis through `centre`, appending to `m`.
void Lathe(Mesh& m, const std::vector<ProfilePoint>& profile, int segments, Vec3 centre = Vec3(0)) {
  uint32_t base = static_cast<uint32_t>(m.positions.size());
  int cols = segments + 1;  // the seam is duplicated so every row closes
  for (const ProfilePoint& p : profile) {
    for (int j = 0; j < cols; ++j) {
      float a = 2.0f * Pi * static_cast<float>(j) / static_cast<float>(segments);
      float c = std::cos(a), s = std::sin(a);
      m.positions.push_back(centre + Vec3(p.radius * c, p.y, p.radius * s));
      m.normals.push_back(Normalized(Vec3(p.nr * c, p.ny, p.nr * s)));
    }
  }
  for (size_t i = 0; i + 1 < profile.size(); ++i) {
    for (int j = 0; j < segments; ++j) {
      // `a` and `b` are neighbours in row i, `c` and `d` the ones above them in the next row. With
      // 4 segments a row has 5 vertices, so i = 1, j = 2 gives a = 7, b = 8, c = 12, d = 13, plus
      // base.
      uint32_t a = base + static_cast<uint32_t>(i * cols + j);
      uint32_t b = a + 1;
      uint32_t c = a + static_cast<uint32_t>(cols);
      uint32_t d = c + 1;
      m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
  }
}

// A flat disc at height y facing up (+1) or down (-1).
void Disc(Mesh& m, float radius, float y, float facing, int segments) {
  // The disc has its own vertices even where it meets a wall, because its normals differ and the
  // edge has to stay sharp.
  uint32_t centre = static_cast<uint32_t>(m.positions.size());
  m.positions.push_back(Vec3(0, y, 0));
  m.normals.push_back(Vec3(0, facing, 0));
  for (int j = 0; j <= segments; ++j) {
    float a = 2.0f * Pi * static_cast<float>(j) / static_cast<float>(segments);
    m.positions.push_back(Vec3(radius * std::cos(a), y, radius * std::sin(a)));
    m.normals.push_back(Vec3(0, facing, 0));
  }
  for (int j = 0; j < segments; ++j) {
    uint32_t a = centre + 1 + static_cast<uint32_t>(j);
    if (facing > 0)
      m.indices.insert(m.indices.end(), {centre, a + 1, a});
    else
      m.indices.insert(m.indices.end(), {centre, a, a + 1});
  }
}

// Quarter-circle rows from angle phi0 to phi1 (radians, -pi/2 = bottom pole) of a sphere
// of radius r centred at height cy.
void SphereRows(std::vector<ProfilePoint>& out, float r, float cy, float phi0, float phi1, int rows) {
  // Adds rows + 1 points, both ends included. `rows` must be at least 1, or the division below is
  // 0 / 0; the callers clamp it.
  for (int i = 0; i <= rows; ++i) {
    float phi = phi0 + (phi1 - phi0) * static_cast<float>(i) / static_cast<float>(rows);
    out.push_back({r * std::cos(phi), cy + r * std::sin(phi), std::cos(phi), std::sin(phi)});
  }
}
}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}
// The version is not copied: the new id starts at version 1.
Mesh::Mesh(const Mesh& o)
    : positions(o.positions), normals(o.normals), indices(o.indices), blendShapes(o.blendShapes),
      id_(g_nextMeshId++) {}
Mesh& Mesh::operator=(const Mesh& o) {
  if (this != &o) {
    positions = o.positions;
    normals = o.normals;
    indices = o.indices;
    blendShapes = o.blendShapes;
    // The id stays, so the raised version is what makes the renderer upload the new arrays.
    Touch();
  }
  return *this;
}
Mesh::Mesh(Mesh&& o) noexcept
    : positions(std::move(o.positions)), normals(std::move(o.normals)), indices(std::move(o.indices)),
      blendShapes(std::move(o.blendShapes)), id_(g_nextMeshId++) {}
Mesh& Mesh::operator=(Mesh&& o) noexcept {
  positions = std::move(o.positions);
  normals = std::move(o.normals);
  indices = std::move(o.indices);
  blendShapes = std::move(o.blendShapes);
  Touch();
  return *this;
}

// Stops at the first disagreement and describes it in `why` if given. A mesh with no vertices and
// no indices passes.
bool Mesh::IsValid(std::string* why) const {
  auto fail = [&](std::string msg) {
    if (why) *why = std::move(msg);
    return false;
  };
  if (normals.size() != positions.size())
    return fail(fmt::format("{} normals for {} vertices", normals.size(), positions.size()));
  if (indices.size() % 3 != 0) return fail(fmt::format("{} indices is not whole triangles", indices.size()));
  for (uint32_t i : indices)
    if (i >= positions.size()) return fail(fmt::format("index {} out of range of {} vertices", i, positions.size()));
  for (const BlendShape& b : blendShapes) {
    if (b.positionDeltas.size() != positions.size())
      return fail(fmt::format("blend shape \"{}\" has {} deltas for {} vertices", b.name, b.positionDeltas.size(),
                              positions.size()));
    if (!b.normalDeltas.empty() && b.normalDeltas.size() != positions.size())
      return fail(fmt::format("blend shape \"{}\" has {} normal deltas for {} vertices", b.name,
                              b.normalDeltas.size(), positions.size()));
  }
  return true;
}

void Mesh::Bounds(Vec3* min, Vec3* max) const {
  Vec3 lo(0), hi(0);
  // Starts from a real vertex; starting from zero would stretch the box to the origin for a mesh
  // lying between x = 3 and x = 5.
  if (!positions.empty()) lo = hi = positions[0];
  for (const Vec3& p : positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  *min = lo;
  *max = hi;
}

Mesh Mesh::MakeBox() {
  Mesh m;
  const Vec3 faces[6] = {Vec3Right, Vec3Left, Vec3Up, Vec3Down, Vec3Forward, Vec3Back};
  for (const Vec3& n : faces) {
    // Two axes spanning the face.
    Vec3 u = std::abs(n.y) > 0.5f ? Vec3Right : Vec3Up;
    Vec3 v = glm::cross(n, u);
    // Each face has four vertices of its own, 24 in all, because corners shared between faces
    // could not hold three different normals.
    uint32_t base = static_cast<uint32_t>(m.positions.size());
    const float s[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (auto& c : s) {
      // With n along +x, u along +y and v along +z, the first corner is 0.5 * (1, -1, -1) = (0.5,
      // -0.5, -0.5).
      m.positions.push_back(0.5f * (n + c[0] * u + c[1] * v));
      m.normals.push_back(n);
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  return m;
}

Mesh Mesh::MakeSphere(int segments, int rings) {
  Mesh m;
  std::vector<ProfilePoint> profile;
  // Fewer than 2 rings or 3 segments would enclose no volume, so smaller arguments are raised.
  SphereRows(profile, 0.5f, 0.0f, -Pi / 2, Pi / 2, std::max(2, rings));
  Lathe(m, profile, std::max(3, segments));
  return m;
}

Mesh Mesh::MakeCapsule(int segments, int capRings) {
  Mesh m;
  std::vector<ProfilePoint> profile;
  // The lower cap ends at y = -0.5 and the upper one starts at y = 0.5, both at full radius, so
  // Lathe joins those two rows into the straight wall.
  SphereRows(profile, 0.5f, -0.5f, -Pi / 2, 0.0f, std::max(1, capRings));
  SphereRows(profile, 0.5f, 0.5f, 0.0f, Pi / 2, std::max(1, capRings));
  Lathe(m, profile, std::max(3, segments));
  return m;
}

Mesh Mesh::MakeCylinder(int segments) {
  Mesh m;
  segments = std::max(3, segments);
  Lathe(m, {{0.5f, -1.0f, 1, 0}, {0.5f, 1.0f, 1, 0}}, segments);
  Disc(m, 0.5f, 1.0f, 1.0f, segments);
  Disc(m, 0.5f, -1.0f, -1.0f, segments);
  return m;
}

Mesh Mesh::MakePlane() {
  Mesh m;
  m.positions = {Vec3(-5, 0, -5), Vec3(5, 0, -5), Vec3(5, 0, 5), Vec3(-5, 0, 5)};
  m.normals.assign(4, Vec3Up);
  m.indices = {0, 2, 1, 0, 3, 2};
  return m;
}

Mesh Mesh::MakeTrousers(int segments) {
  Mesh m;
  segments = std::max(3, segments);
  struct Tube {
    Vec3 centre;
    float radius, y0, y1;
  };
  const Tube tubes[] = {{Vec3(0), 0.30f, 0.72f, 1.0f}, {Vec3(-0.15f, 0, 0), 0.14f, 0.0f, 0.75f},
                        {Vec3(0.15f, 0, 0), 0.14f, 0.0f, 0.75f}};
  BlendShape down{"TrousersDown", {}, {}};
  for (const Tube& t : tubes) {
    size_t first = m.positions.size();
    // Three rows per tube, with one halfway up; for a leg they lie at 0, 0.375 and 0.75.
    Lathe(m, {{t.radius, t.y0, 1, 0}, {t.radius, (t.y0 + t.y1) * 0.5f, 1, 0}, {t.radius, t.y1, 1, 0}}, segments,
          t.centre);
    // Dropped: every ring falls to ankle height and bunches outwards into folds.
    for (size_t i = first; i < m.positions.size(); ++i) {
      Vec3 p = m.positions[i];
      Vec3 radial = Vec3(p.x - t.centre.x, 0, p.z - t.centre.z);
      // Height shrinks to a tenth and the tube widens by 1.35: a waist vertex at y = 1 drops to
      // 0.12 while its radius grows from 0.30 to 0.405.
      Vec3 target = Vec3(t.centre.x, 0.02f + 0.1f * p.y, t.centre.z) + radial * 1.35f;
      // Added in vertex order across all tubes, which gives the one delta per vertex that IsValid
      // demands.
      down.positionDeltas.push_back(target - p);
    }
  }
  m.blendShapes.push_back(std::move(down));
  return m;
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
  // The order has to match PrimitiveType, whose value is the index below. All five are built on
  // the first call and shared afterwards.
  static const std::shared_ptr<const Mesh> meshes[] = {
      std::make_shared<const Mesh>(MakeBox()),      std::make_shared<const Mesh>(MakeSphere()),
      std::make_shared<const Mesh>(MakeCapsule()),  std::make_shared<const Mesh>(MakeCylinder()),
      std::make_shared<const Mesh>(MakePlane()),
  };
  return meshes[static_cast<int>(type)];
}

}  // namespace engine
