/*
 * Moves a set of child shape objects by hand on each tick. Play tops up the pieces, resets the
 * clock and relaunches them; OnTick then applies velocity and gravity, and finally deactivates
 * them. The objects stay in the list after a burst, so the next Play reuses them.
 */
#include "game/pools/shape_burst.h"

#include <algorithm>

#include "engine/math/random.h"
#include "engine/render/shape_renderer.h"
#include "engine/time/time.h"

namespace vorn {

void ShapeBurst::MakePieces() {
  // Destroyed shapes are dropped first, so the loop below replaces them and Play can use each
  // object without a null test.
  std::erase_if(pieces_, [](const Piece& p) { return !p.object; });
  const int wanted = std::max(0, count);
  while (static_cast<int>(pieces_.size()) < wanted) {
    auto* piece = engine::SceneObject::Create("Shape", &transform());
    const engine::Color color =
        colors.empty() ? engine::Color(1, 1, 1, 1) : colors[pieces_.size() % colors.size()];
    piece->AddComponent<engine::ShapeRenderer>(shape, color);
    pieces_.push_back({piece, engine::Vec3(0.0f)});
  }
}

void ShapeBurst::Play() {
  MakePieces();
  elapsed_ = 0;
  for (Piece& p : pieces_) {
    engine::SceneObject* o = p.object.Get();
    // Mostly upwards and outwards, like confetti thrown into the air.
    engine::Vec3 direction = engine::Random::OnUnitSphere();
    direction.y = std::abs(direction.y) + 0.5f;
    p.velocity = glm::normalize(direction) * speed * engine::Random::Range(0.6f, 1.0f);
    o->transform().SetLocalPosition(engine::Vec3(0.0f));
    o->transform().SetLocalScale(engine::Vec3(size));
    o->SetActive(true);
  }
}

void ShapeBurst::OnTick() {
  if (!IsPlaying()) return;
  const float dt = engine::Time::DeltaTime();
  elapsed_ += dt;
  // With a lifetime of 1.2 and 0.3 elapsed, left is 1 - 0.25 = 0.75, so a size of 0.25 shrinks to
  // 0.1875.
  const float left = lifetime > 0 ? std::clamp(1.0f - elapsed_ / lifetime, 0.0f, 1.0f) : 0.0f;
  for (Piece& p : pieces_) {
    engine::SceneObject* o = p.object.Get();
    if (!o) continue;
    // IsPlaying was tested before the clock advanced, so the tick that crosses the lifetime still
    // gets here and hides the shapes.
    if (left <= 0) {
      o->SetActive(false);
      continue;
    }
    p.velocity.y -= gravity * dt;
    o->transform().SetLocalPosition(o->transform().LocalPosition() + p.velocity * dt);
    o->transform().SetLocalScale(engine::Vec3(size * left));
  }
}

std::vector<engine::SceneObject*> ShapeBurst::Shapes() const {
  std::vector<engine::SceneObject*> out;
  for (const Piece& p : pieces_)
    if (auto* o = p.object.Get()) out.push_back(o);
  return out;
}

}  // namespace vorn
