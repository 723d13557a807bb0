#pragma once
// Renderer: the base of every component that draws a mesh through the main camera.
// Switching it off (SetEnabled(false), the component's own enabled flag) hides the
// mesh without touching the object, its children or its other components; a renderer
// is drawn when it is enabled and its object is active in the hierarchy.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class Renderer : public Component {
 public:
  // Drawn this frame: enabled and on an active object.
  bool IsVisible() const { return IsActiveAndEnabled(); }

  // Every renderer that is enabled on an active object, in the order they were enabled.
  static const std::vector<Renderer*>& AllVisible();

  // Final: they keep the visible list; subclasses react to switching through nothing else.
  void OnEnable() final;
  void OnDisable() final;
};

}  // namespace engine
