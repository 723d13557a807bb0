#pragma once
// Raw pointer events, the one path every pointer takes into the game: the platform (SDL mouse
// and touch), a replayed recording, the autoplayer and tests all push here. Events are queued as
// they arrive and routed to interface elements in the frame's Input phase (engine::ui::Install
// adds that hook), in the order they were pushed.
//
// Two controls make scripted input exact:
//  - device input can be switched off, so a replay or the autoplayer is not disturbed by a
//    mouse that happens to move over the window (PushFromDevice drops events then);
//  - observers see every event at the moment the router takes it, with the frame it is routed
//    in, which is what a recording needs to feed it back into the same frame.
#include <cstdint>
#include <functional>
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
  using Observer = std::function<void(const PointerEvent&)>;

  // Queues an event for the next Input phase. Main thread only.
  static void Push(const PointerEvent& event);
  // What the platform's mouse and touch handling calls: queued like Push unless device input is off.
  static void PushFromDevice(const PointerEvent& event);
  static bool DeviceInputEnabled();
  static void SetDeviceInputEnabled(bool enabled);

  // Takes and clears the queued events (the router calls this once per frame); every observer
  // sees each taken event, in order, before this returns.
  static std::vector<PointerEvent> TakeQueued();
  static size_t QueuedCount();
  // Drops the queued events (observers see nothing).
  static void Clear();

  // Observers are called in the order added. Returns an id for RemoveObserver.
  static int AddObserver(Observer observer);
  static void RemoveObserver(int id);
};

const char* PointerEventTypeName(PointerEventType type);

}  // namespace engine
