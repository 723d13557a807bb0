#pragma once
// ShapeBurst: a short burst of coloured shapes flung out from the object, falling and shrinking
// away over their lifetime — the game's stand-in for a particle system. It plays when its object
// becomes active (a pooled copy plays on every spawn) and again on Play().
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"
#include "engine/render/mesh.h"

namespace vorn {

class ShapeBurst : public engine::Component {
 public:
  // Restarts the burst: every shape back at the centre with a fresh random velocity.
  void Play();
  // True while any shape is still alive.
  bool IsPlaying() const { return elapsed_ < lifetime; }

  // Authored fields.
  int count = 24;
  float speed = 6.0f;          // initial speed, units per second
  float gravity = 9.0f;        // downward pull, units per second squared
  float lifetime = 1.2f;       // seconds of game time
  float size = 0.25f;          // shape scale at the start
  engine::PrimitiveType shape = engine::PrimitiveType::Box;
  std::vector<engine::Color> colors{{1.0f, 0.85f, 0.2f, 1.0f}, {0.95f, 0.3f, 0.35f, 1.0f},
                                    {0.3f, 0.8f, 0.95f, 1.0f}, {0.5f, 0.9f, 0.4f, 1.0f}};

  // The shape objects (children of this object), for inspection.
  std::vector<engine::SceneObject*> Shapes() const;

 protected:
  void OnEnable() override { Play(); }
  void OnTick() override;

 private:
  struct Piece {
    engine::Ref<engine::SceneObject> object;
    engine::Vec3 velocity{0.0f};
  };
  void MakePieces();

  std::vector<Piece> pieces_;
  float elapsed_ = 0;
};

}  // namespace vorn
