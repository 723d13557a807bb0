#pragma once
// Raw pointer events from the platform (SDL mouse and touch) or from tests. Events are
// queued as they arrive and routed to interface elements in the frame's Input phase
// (engine::ui::Install adds that hook), in the order they were pushed.
#include <vector>

#include "engine/math/math.h"

namespace engine {

// Cancel ends a press the platform took away (the window lost focus): like Up, but it never clicks.
enum class PointerEventType { Down, Up, Move, Cancel };

struct PointerEvent {
  PointerEventType type = PointerEventType::Move;
  Vec2 position{0, 0};  // pixels, origin bottom-left of the screen
  int pointerId = 0;    // mouse: 0; touches: the finger id
};

class PointerInput {
 public:
  // Queues an event for the next Input phase. Main thread only.
  static void Push(const PointerEvent& event);
  // Takes and clears the queued events (the router calls this once per frame).
  static std::vector<PointerEvent> TakeQueued();
  static size_t QueuedCount();
  static void Clear();
};

}  // namespace engine
