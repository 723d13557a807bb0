#pragma once
// The interface's per-frame work: routing queued pointer events to elements (Input
// phase) and filling the frame's draw list (Render phase). engine::ui::Install adds both.
//
// Routing. Each event hits the top-most element that catches touches under the pointer:
// canvases in draw order (see Canvas), then hierarchy order, later drawn = on top. An
// element catches touches when it is an active, enabled Graphic with raycastTarget on a
// visible canvas and no CanvasGroup above it has blocksRaycasts off. A press sends
// pointer-down; moving the drag threshold (pixels) away from the press begins a drag
// (begin-drag then drag on that move, drag on every later move, end-drag on release);
// the release sends pointer-up to what was pressed and, when no drag began and the
// pointer is still over the pressed element, a click.
#include <span>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/draw_list.h"

namespace engine {

class Application;
class Canvas;
class Graphic;
struct GroupState;

class EventSystem {
 public:
  // Pixels the pointer must move from its press before a drag begins (default 10).
  static float DragThreshold();
  static void SetDragThreshold(float pixels);

  // Routes every queued PointerInput event now (the Input phase calls this).
  static void ProcessQueuedEvents();
  // Elements that catch touches at a screen point, top-most first.
  static std::vector<Graphic*> RaycastAll(Vec2 screen);
  // The element a touch at the point reaches, the first of RaycastAll (nullptr when none),
  // without testing the elements beneath it.
  static Graphic* RaycastTop(Vec2 screen);
  // The same for several points from one collection of the interface: [i] is points[i]'s.
  static std::vector<Graphic*> RaycastTopEach(std::span<const Vec2> points);
  // Whether a pointer is down and has begun a drag.
  static bool IsPressed(int pointerId = 0);
  static bool IsDragging(int pointerId = 0);
  // Forgets every pointer's press state (no events are sent).
  static void Reset();
};

// One drawable element in draw order, with its canvas and combined group state.
struct UiDrawItem {
  Graphic* graphic = nullptr;
  Canvas* canvas = nullptr;
  float groupAlpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

namespace ui {

// Adds the Input-phase pointer routing and the Render-phase draw-list fill to app.
void Install(Application& app);
// Every active, enabled Graphic under a visible canvas, in draw order (first = bottom).
std::vector<UiDrawItem> CollectDrawItems();
// Clears out and fills it with this frame's interface quads.
void BuildDrawList(UiDrawList& out);
// The draw list the Render phase fills each frame (unless the list is not wanted, below).
UiDrawList& FrameDrawList();
// Whether the Render phase builds the draw list. The null renderer never draws it and turns it
// off for its lifetime, so headless frames do not lay out the interface for nothing.
void SetDrawListWanted(bool wanted);
bool DrawListWanted();

}  // namespace ui
}  // namespace engine
