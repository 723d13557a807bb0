/*
 * Makes a canvas render through the interface camera on creation, at the same plane distance that
 * WindowSystem gives the camera windows it creates.
 */
#include "game/ui/windows/non_main_scene_canvas.h"

#include "game/ui/windows/window_system.h"

namespace vorn {

engine::Canvas* NonMainSceneCanvas::Canvas() {
  if (!_canvas) _canvas = GetComponent<engine::Canvas>();
  return _canvas.Get();
}

void NonMainSceneCanvas::OnCreate() {
  engine::Canvas* canvas = Canvas();
  if (!canvas) return;
  canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(FindUiCamera());
  canvas->SetPlaneDistance(static_cast<float>(WindowSystem::PLANE_DISTANCE));
}

}  // namespace vorn
