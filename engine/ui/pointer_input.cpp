/*
 * Holds the pointer event queue, the device switch and the observer list in one state object per
 * EngineState. Push appends events, and TakeQueued hands over the whole batch after showing it to
 * the observers.
 */
#include "engine/ui/pointer_input.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine_state.h"

namespace engine {
namespace {
struct PointerInputState {
  std::vector<PointerEvent> queue;
  bool deviceEnabled = true;
  std::vector<std::pair<int, PointerInput::Observer>> observers;
  int nextObserverId = 1;
};

PointerInputState& S() {
  return EngineState::Current().Get<PointerInputState>();
}
}  // namespace

void PointerInput::Push(const PointerEvent& event) { S().queue.push_back(event); }

void PointerInput::PushFromDevice(const PointerEvent& event) {
  if (S().deviceEnabled) Push(event);
}

bool PointerInput::DeviceInputEnabled() { return S().deviceEnabled; }
void PointerInput::SetDeviceInputEnabled(bool enabled) { S().deviceEnabled = enabled; }

std::vector<PointerEvent> PointerInput::TakeQueued() {
  std::vector<PointerEvent> out;
  // The queue is emptied before observers run, so an event pushed by an observer waits for the
  // next take.
  out.swap(S().queue);
  if (!S().observers.empty()) {
    // A copy: an observer may add or remove observers.
    auto observers = S().observers;
    // An observer removed during this loop still receives the rest of the batch from the copy.
    for (const PointerEvent& e : out)
      for (auto& [id, fn] : observers) fn(e);
  }
  return out;
}

size_t PointerInput::QueuedCount() { return S().queue.size(); }

void PointerInput::Clear() { S().queue.clear(); }

int PointerInput::AddObserver(Observer observer) {
  // Ids start at 1, which leaves 0 free for "not registered", as PointerRecorder uses it.
  int id = S().nextObserverId++;
  S().observers.emplace_back(id, std::move(observer));
  return id;
}

void PointerInput::RemoveObserver(int id) {
  auto& obs = S().observers;
  obs.erase(std::remove_if(obs.begin(), obs.end(), [id](const auto& o) { return o.first == id; }), obs.end());
}

const char* PointerEventTypeName(PointerEventType type) {
  switch (type) {
    case PointerEventType::Down: return "down";
    case PointerEventType::Up: return "up";
    case PointerEventType::Move: return "move";
    case PointerEventType::Cancel: return "cancel";
  }
  // Reached only by a value outside the enumeration.
  return "?";
}

}  // namespace engine
