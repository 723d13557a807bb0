#pragma once
// Renderer: the base of every component that draws a mesh through the main camera.
// Switching it off (SetEnabled(false), the component's own enabled flag) hides the
// mesh without touching the object, its children or its other components; a renderer
// is drawn when it is enabled and its object is active in the hierarchy.
#include <cstddef>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Mesh;

class Renderer : public Component {
 public:
  // The mesh to draw this frame, in the object's local space; nullptr draws nothing.
  virtual const Mesh* CurrentMesh() = 0;
  // Surface colour, lit by the scene's directional light and ambient term.
  const engine::Color& Color() const { return color_; }
  void SetColor(const engine::Color& c) { color_ = c; }

  // Drawn this frame: enabled and on an active object.
  bool IsVisible() const { return IsActiveAndEnabled(); }

  // Every renderer that is enabled on an active object, in the order they were enabled.
  static const std::vector<Renderer*>& AllVisible();

  // Final: they keep the visible list; subclasses react to switching through nothing else.
  void OnEnable() final;
  void OnDisable() final;

 private:
  static void CloseHoles();
  engine::Color color_{1, 1, 1, 1};
  size_t visibleSlot_ = 0;  // place in the visible list while enabled
};

// The scene's light: one directional light plus an ambient term (Lambert shading).
struct Lighting {
  Vec3 direction = Vec3(-0.32f, -0.77f, 0.55f);  // the way the light travels, world space
  Color lightColor{1.0f, 0.96f, 0.9f, 1.0f};
  float ambient = 0.38f;                            // fraction of the colour lit regardless of facing
  static Lighting& Scene();
};

}  // namespace engine
