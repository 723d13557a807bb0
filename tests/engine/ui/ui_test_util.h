/*
 * Builds scene objects for interface tests and records the pointer events that reach them. Each
 * builder creates an object, gives it one component and returns a reference to that component; a
 * rect goes under the parent transform it is given, so a test builds its tree from the root down.
 * A recorder then writes one line per event into a vector that the test supplies and can compare
 * with the expected sequence.
 */
#pragma once
// Small builders shared by the interface tests.
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/pointer_events.h"

namespace uitest {

using namespace engine;

inline Canvas& MakeCanvas(const char* name = "Canvas", int sortOrder = 0) {
  SceneObject* o = SceneObject::Create(name);
  Canvas& c = o->AddComponent<Canvas>();
  c.SetSortingOrder(sortOrder);
  return c;
}

inline LayoutRect& MakeRect(const char* name, Transform& parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                            Vec2 sizeDelta) {
  SceneObject* o = SceneObject::Create(name, &parent);
  LayoutRect& r = o->AddComponent<LayoutRect>();
  r.SetAnchors(anchorMin, anchorMax, pivot);
  r.SetSizeDelta(sizeDelta);
  r.SetAnchoredPosition(pos);
  return r;
}

// Records every pointer event it receives as "Name:Kind(x,y)".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  // The log is borrowed, so the vector must outlive the recorder. Several recorders may share one
  // vector, which keeps the order of events across objects.
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  void OnPointerDown(const PointerEventData& e) override { Add("Down", e.position); }
  void OnPointerUp(const PointerEventData& e) override { Add("Up", e.position); }
  void OnPointerClick(const PointerEventData& e) override { Add("Click", e.position); }
  // The drag events log the delta where the press, release and click log the position, so the
  // numbers in "Knob:Drag(5,0)" are a movement, not a place.
  void OnBeginDrag(const PointerEventData& e) override { Add("BeginDrag", e.delta); }
  void OnDrag(const PointerEventData& e) override { Add("Drag", e.delta); }
  void OnEndDrag(const PointerEventData& e) override { Add("EndDrag", e.delta); }

 private:
  void Add(const char* kind, Vec2 v) { log_->push_back(fmt::format("{}:{}({},{})", Name(), kind, v.x, v.y)); }
  std::vector<std::string>* log_;
};

}  // namespace uitest
