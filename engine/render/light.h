#pragma once
// DirectionalLight: an authored sun. While enabled on an active object it sets the scene's
// lighting (Lighting::Scene()): light travels along the object's forward axis with its colour and
// ambient term, following the object's rotation every frame. With several, the last one enabled
// wins; when the last one goes, the lighting returns to the engine's default.
#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class DirectionalLight final : public Component {
 public:
  const engine::Color& Color() const { return color_; }
  void SetColor(const engine::Color& c) { color_ = c; }
  // Fraction of a surface's colour lit whatever its facing, clamped to 0..1.
  float Ambient() const { return ambient_; }
  void SetAmbient(float ambient) { ambient_ = Clamp01(ambient); }

  void OnEnable() override;
  void OnLateTick() override;
  void OnDisable() override;

 private:
  void Apply();

  engine::Color color_{1.0f, 0.96f, 0.9f, 1.0f};
  float ambient_ = 0.38f;
  bool lighting_ = false;  // this light is the one lighting the scene
};

}  // namespace engine
