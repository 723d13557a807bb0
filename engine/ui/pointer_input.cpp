#include "engine/ui/pointer_input.h"

#include <utility>

namespace engine {
namespace {
std::vector<PointerEvent>& Queue() {
  static auto* queue = new std::vector<PointerEvent>;
  return *queue;
}
}  // namespace

void PointerInput::Push(const PointerEvent& event) { Queue().push_back(event); }

std::vector<PointerEvent> PointerInput::TakeQueued() {
  std::vector<PointerEvent> out;
  out.swap(Queue());
  return out;
}

size_t PointerInput::QueuedCount() { return Queue().size(); }

void PointerInput::Clear() { Queue().clear(); }

}  // namespace engine
