/*
 * Passes the engine's pointer callbacks on to the connected input service and sets up the canvas
 * that receives them. The service makes the link by calling SetCanvasProperties from
 * ConnectCanvas; until then the pointer handlers find an empty reference and drop the event. A
 * click position goes through in screen pixels, unlike the drag deltas.
 */
#include "game/input/input_canvas.h"

#include "engine/core/scene_object.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "game/framework/services/vorn.h"
#include "game/gameplay/camera/camera_system.h"
#include "game/input/input_system.h"

namespace vorn {

engine::Canvas* InputCanvas::canvas() {
  if (!_canvas.Get()) _canvas = GetComponent<engine::Canvas>();
  return _canvas.Get();
}

void InputCanvas::SetCanvasProperties(InputSystem* system) {
  // The service is stored before the canvas is looked up, so events are still forwarded when the
  // object has no Canvas component.
  inputSystem = system;
  engine::Canvas* c = canvas();
  if (!c) return;
  c->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
  if (auto* cameras = Vorn::GetSystem<CameraSystem>()) c->SetWorldCamera(cameras->UICamera());
  c->SetPlaneDistance(100.0f);
}

InputSystem* InputCanvas::ConnectedSystem() const { return inputSystem.Get(); }

engine::Vec2 InputCanvas::ToReferencePixels(engine::Vec2 screenDelta) {
  const int width = engine::Screen::Width();
  // A width of zero or less would break the division below. At a width of 540 the factor is 1080 /
  // 540 = 2, so (10, 4) becomes (20, 8); scaling both axes by width keeps the drag's direction.
  if (width <= 0) return screenDelta;
  return screenDelta * (engine::Canvas::kReferenceResolution.x / static_cast<float>(width));
}

// A canvas loaded after the input service has started connects itself.
void InputCanvas::OnStart() {
  if (auto* system = Vorn::GetSystem<InputSystem>()) system->ConnectCanvas();
}

void InputCanvas::OnPointerDown(const engine::PointerEventData&) {
  if (auto* s = inputSystem.Get()) s->PointerDown();
}

void InputCanvas::OnPointerUp(const engine::PointerEventData&) {
  if (auto* s = inputSystem.Get(); s && s->IsEnabled()) s->PointerUp();
}

void InputCanvas::OnPointerClick(const engine::PointerEventData& e) {
  if (auto* s = inputSystem.Get()) s->PointerClick(e.position);
}

void InputCanvas::OnBeginDrag(const engine::PointerEventData& e) {
  if (auto* s = inputSystem.Get()) s->DragStart(ToReferencePixels(e.delta));
}

void InputCanvas::OnDrag(const engine::PointerEventData& e) {
  if (auto* s = inputSystem.Get()) s->DragExecuting(ToReferencePixels(e.delta));
}

void InputCanvas::OnEndDrag(const engine::PointerEventData& e) {
  if (auto* s = inputSystem.Get()) s->DragEnd(ToReferencePixels(e.delta));
}

}  // namespace vorn
