#pragma once
// Pointer handler interfaces. A component implements the ones it wants; the event goes
// to the first object, from the touched element up through its parents, that has an
// active and enabled component implementing the interface, and to every such component
// on that object.
#include "engine/math/math.h"

namespace engine {

struct PointerEventData {
  Vec2 position{0, 0};       // pixels, origin bottom-left
  Vec2 delta{0, 0};          // movement since this pointer's previous event, pixels
  Vec2 pressPosition{0, 0};  // where the pointer went down
  int pointerId = 0;
  bool dragging = false;     // a drag has begun since the press
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
// Sent to the element that received the press, wherever the pointer is released.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
// Released over the same element that was pressed, with no drag begun in between.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& e) = 0;
};
// Once the pointer has moved the drag threshold from its press position.
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& e) = 0;
};

}  // namespace engine
