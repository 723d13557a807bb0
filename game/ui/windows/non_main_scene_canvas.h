#pragma once
// Interface helpers: NonMainSceneCanvas sets up a canvas that lives in a scene other than the main
// one to render through the interface camera; NonDrawingGraphic draws nothing but catches touches.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace vorn {

class NonMainSceneCanvas : public engine::Component {
 public:
  engine::Canvas* Canvas();

 protected:
  void OnCreate() override;

 private:
  engine::Ref<engine::Canvas> _canvas;
};

class NonDrawingGraphic : public engine::Graphic {
 public:
  // Nothing to draw; the rectangle still catches touches.
  void Populate(engine::UiDrawContext&) override {}
};

}  // namespace vorn
