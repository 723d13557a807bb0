#pragma once
// InputCanvas: the full-screen canvas that receives the pointer callbacks and forwards them to
// the input system. Drag deltas are scaled from screen pixels to the 1080-wide reference pixels of
// the canvases, so a drag across the whole screen is the same steering in the 540x960 window and
// on a 1080x1920 phone.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/ui/pointer_events.h"

namespace engine {
class Canvas;
}

namespace vorn {

class InputSystem;

class InputCanvas final : public engine::Component,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler,
                          public engine::IPointerClickHandler,
                          public engine::IBeginDragHandler,
                          public engine::IDragHandler,
                          public engine::IEndDragHandler {
 public:
  // The canvas on the same object, found on first use.
  engine::Canvas* canvas();
  // Stores the service; the canvas renders in screen space through the interface camera at
  // plane distance 100.
  void SetCanvasProperties(InputSystem* inputSystem);
  InputSystem* ConnectedSystem() const;

  // Screen pixels -> reference pixels (reference width over screen width).
  static engine::Vec2 ToReferencePixels(engine::Vec2 screenDelta);

  void OnPointerDown(const engine::PointerEventData& e) override;
  void OnPointerUp(const engine::PointerEventData& e) override;
  void OnPointerClick(const engine::PointerEventData& e) override;
  void OnBeginDrag(const engine::PointerEventData& e) override;
  void OnDrag(const engine::PointerEventData& e) override;
  void OnEndDrag(const engine::PointerEventData& e) override;

 protected:
  void OnStart() override;

 private:
  engine::Ref<engine::Canvas> _canvas;
  engine::Ref<InputSystem> inputSystem;
};

}  // namespace vorn
