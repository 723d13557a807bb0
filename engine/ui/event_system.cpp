/*
 * Turns queued pointer events into handler calls and the canvas trees into a draw list. Both rest
 * on CollectDrawItems, which sorts the canvases and walks each tree: drawing takes the items
 * forwards and hit tests take them backwards, so what is drawn last is hit first. Route remembers
 * each pointer's press between events in a RouterState held by the current EngineState. Install
 * ties routing to the Input phase and drawing to the Render phase.
 */
#include "engine/ui/event_system.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <typeinfo>

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/final_component.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/pointer_input.h"
#include "engine/core/engine_state.h"

namespace engine {
namespace {

// What one pointer id remembers between events. The targets are found once, at the press, and each
// by its own search, so they may be four different objects; drags keep going to dragTarget
// wherever the pointer moves.
struct PointerState {
  bool pressed = false;
  bool dragging = false;
  Vec2 pressPosition{0, 0};
  Vec2 lastPosition{0, 0};
  Ref<SceneObject> downTarget;   // got pointer-down
  Ref<SceneObject> upTarget;     // gets pointer-up
  Ref<SceneObject> clickTarget;  // the click handler under the press
  Ref<SceneObject> dragTarget;   // gets the drag events
};

struct RouterState {
  float dragThreshold = 10.0f;
  std::map<int, PointerState> pointers;
};

RouterState& R() {
  return EngineState::Current().Get<RouterState>();
}

// The enabled canvas groups of an object, one after another (most objects have none, so no list
// is built for them).
template <typename Fn>
void ForEachEnabledGroup(const SceneObject& obj, Fn fn) {
  for (auto& c : obj.Components())
    if (!c->IsBeingDestroyed() && typeid(*c) == typeid(CanvasGroup))  // a final class: exact type
      if (auto* g = static_cast<CanvasGroup*>(c.get()); g->Enabled()) fn(*g);
}

// One downward step of what ComputeGroupState works out upwards. With 0.5 from above, a group of
// alpha 0.4 gives 0.2, or 0.4 if it ignores its parents.
GroupState Combine(GroupState s, const SceneObject& obj) {
  bool any = false, ignoreParents = false;
  ForEachEnabledGroup(obj, [&](CanvasGroup& g) {
    any = true;
    ignoreParents = ignoreParents || g.IgnoreParentGroups();
  });
  if (!any) return s;
  // The reset needs its own pass before the multiplying: done midway, it would also drop the
  // groups already counted on this same object.
  if (ignoreParents) s = GroupState{};
  ForEachEnabledGroup(obj, [&](CanvasGroup& g) {
    s.alpha *= g.Alpha();
    s.interactable = s.interactable && g.Interactable();
    s.blocksRaycasts = s.blocksRaycasts && g.BlocksRaycasts();
  });
  return s;
}

// Adds an object's graphics before its children's, so children are drawn over their parent. The
// state is passed by value, which keeps one branch's groups from affecting its siblings.
void Traverse(Transform& t, GroupState state, Canvas& batch, std::vector<UiDrawItem>& out) {
  SceneObject& obj = t.gameObject();
  if (!obj.ActiveInHierarchy()) return;
  // The batch's own canvas is let through; otherwise a canvas with its own sorting would return
  // here and draw nothing.
  if (auto* c = FinalComponent<Canvas>(obj); c && c != &batch) {
    if (!c->Enabled()) return;            // a switched-off nested canvas hides its tree
    if (c->OverrideSorting()) return;     // drawn as its own batch
  }
  state = Combine(state, obj);
  for (auto& c : obj.Components()) {
    if (c->IsBeingDestroyed()) continue;
    // Every element carries a Transform and a LayoutRect (final classes, never graphics): an
    // exact-type test spares them the cast.
    const std::type_info& type = typeid(*c);
    if (type == typeid(Transform) || type == typeid(LayoutRect)) continue;
    auto* g = dynamic_cast<Graphic*>(c.get());
    // Later code dereferences Rect() without a test, so a graphic lacking one must not enter the
    // list.
    if (!g || !g->Enabled() || !g->Rect()) continue;
    out.push_back(UiDrawItem{g, &batch, state.alpha, state.interactable, state.blocksRaycasts});
  }
  // Nothing in this walk adds or removes children; indexing keeps it sound even so, without a copy.
  const std::vector<Transform*>& children = t.Children();
  for (size_t i = 0; i < children.size(); ++i) Traverse(*children[i], state, batch, out);
}

// Climbs from the hit object to the nearest one with an active handler of type I, so a press on a
// label inside a button reaches the button. A null start gives nullptr.
template <typename I>
SceneObject* FindHandler(SceneObject* start) {
  for (Transform* t = start ? &start->transform() : nullptr; t; t = t->Parent()) {
    for (auto& c : t->gameObject().Components())
      if (!c->IsBeingDestroyed() && c->IsActiveAndEnabled() && dynamic_cast<I*>(c.get())) return &t->gameObject();
  }
  return nullptr;
}

template <typename I, typename Fn>
void Execute(SceneObject* target, Fn fn) {
  if (!target) return;
  // Handlers are gathered before any is called, because a call may change the object's components;
  // each is checked again just before its turn.
  std::vector<Ref<Component>> handlers;
  for (auto& c : target->Components())
    if (dynamic_cast<I*>(c.get())) handlers.emplace_back(c.get());
  for (auto& ref : handlers) {
    Component* c = ref.Get();
    if (!c || !c->IsActiveAndEnabled()) continue;
    Guarded("pointer handler", [&] { fn(*dynamic_cast<I*>(c)); });
  }
}

SceneObject* TopHit(Vec2 position) {
  Graphic* top = EventSystem::RaycastTop(position);
  return top ? &top->gameObject() : nullptr;
}

void Route(const PointerEvent& ev) {
  PointerState& p = R().pointers[ev.pointerId];
  PointerEventData data;
  data.position = ev.position;
  data.pointerId = ev.pointerId;
  switch (ev.type) {
    case PointerEventType::Down: {
      if (p.pressed) {
        // A release we never heard of: end the old press quietly before the new one.
        p = PointerState{};
      }
      SceneObject* hit = TopHit(ev.position);
      p.pressed = true;
      p.dragging = false;
      p.pressPosition = p.lastPosition = ev.position;
      // All four targets are settled before OnPointerDown runs, so whatever that handler changes
      // cannot alter them.
      p.downTarget = FindHandler<IPointerDownHandler>(hit);
      p.upTarget = FindHandler<IPointerUpHandler>(hit);
      p.clickTarget = FindHandler<IPointerClickHandler>(hit);
      p.dragTarget = FindHandler<IDragHandler>(hit);
      data.pressPosition = ev.position;
      Execute<IPointerDownHandler>(p.downTarget.Get(), [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
      break;
    }
    case PointerEventType::Move: {
      data.delta = ev.position - p.lastPosition;
      data.pressPosition = p.pressPosition;
      // Updated even when nothing is pressed, so the next delta counts from the last event.
      p.lastPosition = ev.position;
      if (!p.pressed || !p.dragTarget) break;
      // Distance is measured from the press, not the last event. With threshold 10, a press at x
      // 100 and moves to 106 and 112 begin the drag at 112, and the first OnDrag gets a delta of
      // 6.
      if (!p.dragging && glm::length(ev.position - p.pressPosition) >= R().dragThreshold) {
        p.dragging = true;
        data.dragging = true;
        Execute<IBeginDragHandler>(p.dragTarget.Get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
      }
      data.dragging = p.dragging;
      if (p.dragging && data.delta != Vec2(0.0f))
        Execute<IDragHandler>(p.dragTarget.Get(), [&](IDragHandler& h) { h.OnDrag(data); });
      break;
    }
    case PointerEventType::Up:
    case PointerEventType::Cancel: {
      data.delta = ev.position - p.lastPosition;
      data.pressPosition = p.pressPosition;
      data.dragging = p.dragging;
      p.lastPosition = ev.position;
      if (!p.pressed) break;
      // Handlers run from a copy with the live state already cleared, so IsPressed and IsDragging
      // answer false inside them.
      PointerState done = p;
      p.pressed = false;
      p.dragging = false;
      Execute<IPointerUpHandler>(done.upTarget.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
      if (ev.type == PointerEventType::Up && !done.dragging && done.clickTarget) {
        // Hit-tested again after OnPointerUp, so changes made there count. Comparing click
        // handlers rather than graphics lets a press on a button's label and a release on its icon
        // still click.
        SceneObject* under = FindHandler<IPointerClickHandler>(TopHit(ev.position));
        if (under && under == done.clickTarget.Get())
          Execute<IPointerClickHandler>(under, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
      }
      // Sent last, and for Cancel as well, so a drag that began is also ended when the pointer is
      // cancelled.
      if (done.dragging)
        Execute<IEndDragHandler>(done.dragTarget.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
      break;
    }
  }
}

}  // namespace

float EventSystem::DragThreshold() { return R().dragThreshold; }
// Negative values become 0, at which the first move after a press begins a drag.
void EventSystem::SetDragThreshold(float pixels) { R().dragThreshold = std::max(0.0f, pixels); }
bool EventSystem::IsPressed(int pointerId) {
  // Uses find, since indexing would create an entry for a pointer that was merely asked about.
  auto it = R().pointers.find(pointerId);
  return it != R().pointers.end() && it->second.pressed;
}
bool EventSystem::IsDragging(int pointerId) {
  auto it = R().pointers.find(pointerId);
  return it != R().pointers.end() && it->second.dragging;
}
// A release arriving afterwards finds no press and sends nothing.
void EventSystem::Reset() { R().pointers.clear(); }

void EventSystem::ProcessQueuedEvents() {
  for (const PointerEvent& ev : PointerInput::TakeQueued()) Route(ev);
}

std::vector<Graphic*> EventSystem::RaycastAll(Vec2 screen) {
  std::vector<Graphic*> hits;
  auto items = ui::CollectDrawItems();
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->graphic->RaycastTarget() || !it->blocksRaycasts) continue;
    if (it->graphic->Rect()->ContainsScreenPoint(screen)) hits.push_back(it->graphic);
  }
  return hits;
}

// One point gives exactly one entry, so front() is valid even when nothing is hit.
Graphic* EventSystem::RaycastTop(Vec2 screen) { return RaycastTopEach(std::span<const Vec2>(&screen, 1)).front(); }

std::vector<Graphic*> EventSystem::RaycastTopEach(std::span<const Vec2> points) {
  std::vector<Graphic*> top(points.size(), nullptr);
  size_t open = points.size();
  const auto items = ui::CollectDrawItems();
  // Stops as soon as every point has its element; open counts those still without one.
  for (auto it = items.rbegin(); it != items.rend() && open > 0; ++it) {
    if (!it->graphic->RaycastTarget() || !it->blocksRaycasts) continue;
    for (size_t i = 0; i < points.size(); ++i) {
      if (top[i] || !it->graphic->Rect()->ContainsScreenPoint(points[i])) continue;
      top[i] = it->graphic;
      --open;
    }
  }
  return top;
}

namespace ui {

std::vector<UiDrawItem> CollectDrawItems() {
  std::vector<Canvas*> batches;
  // Other nested canvases are left out because Traverse reaches them from the canvas above.
  for (Canvas* c : Canvas::All())
    if (c->IsActiveAndEnabled() && (c->IsRootCanvas() || c->OverrideSorting())) batches.push_back(c);
  // Overlay canvases sort after all others whatever their order: an overlay with order 0 is drawn
  // over a non-overlay with order 50. EnableSeq settles equal orders.
  auto key = [](Canvas* c) {
    return std::make_tuple(c->EffectiveMode() == RenderMode::ScreenSpaceOverlay ? 1 : 0, c->SortingOrder(),
                           c->EnableSeq());
  };
  std::stable_sort(batches.begin(), batches.end(), [&](Canvas* a, Canvas* b) { return key(a) < key(b); });
  std::vector<UiDrawItem> items;
  for (Canvas* c : batches) {
    Transform* parent = c->transform().Parent();
    // Starts at the parent because Traverse adds the canvas's own groups; starting at the canvas
    // would count an alpha of 0.5 twice, as 0.25.
    GroupState above = parent ? ComputeGroupState(*parent) : GroupState{};
    Traverse(c->transform(), above, *c, items);
  }
  return items;
}

void BuildDrawList(UiDrawList& out) {
  out.Clear();
  // Items come batch by batch; finding how a canvas reaches the screen walks up to its root,
  // so it is done once per batch rather than once per element.
  Canvas* projected = nullptr;
  CanvasProjection projection;
  for (const UiDrawItem& item : CollectDrawItems()) {
    // Only drawing skips fully faded elements; hit tests ignore alpha, so these can still catch
    // touches.
    if (item.groupAlpha <= 0.0f) continue;
    if (item.canvas != projected) {
      projected = item.canvas;
      projection = projected->Projection();
    }
    UiDrawContext ctx(*item.canvas, projection, *item.graphic->Rect(), item.groupAlpha, out);
    Guarded("interface drawing", [&] { item.graphic->Populate(ctx); });
  }
}

UiDrawList& FrameDrawList() {
  return EngineState::Current().Get<UiDrawList>();
}

namespace {
struct DrawListDemand {
  bool wanted = true;
};
}  // namespace

void SetDrawListWanted(bool wanted) { EngineState::Current().Get<DrawListDemand>().wanted = wanted; }
bool DrawListWanted() { return EngineState::Current().Get<DrawListDemand>().wanted; }

void Install(Application& app) {
  app.AddPhaseHook(FramePhase::Input, [] { EventSystem::ProcessQueuedEvents(); });
  app.AddPhaseHook(FramePhase::Render, [] {
    // When the list is not wanted it is not cleared either, and keeps its earlier contents.
    if (DrawListWanted()) BuildDrawList(FrameDrawList());
  });
}

}  // namespace ui
}  // namespace engine
