#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/engine_state.h"

namespace engine {
namespace {
// In the order they were enabled. Switching one off leaves a hole (null) at its slot, so that
// unloading thousands of renderers costs O(1) each; the holes are closed when the list is next
// read, or sooner once they are half of it.
struct Renderers {
  std::vector<Renderer*> all;
  size_t holes = 0;
};
Renderers& State() { return EngineState::Current().Get<Renderers>(); }
}  // namespace

void Renderer::CloseHoles() {
  auto& s = State();
  size_t kept = 0;
  for (Renderer* r : s.all)
    if (r) {
      r->visibleSlot_ = kept;
      s.all[kept++] = r;
    }
  s.all.resize(kept);
  s.holes = 0;
}

const std::vector<Renderer*>& Renderer::AllVisible() {
  if (State().holes > 0) CloseHoles();
  return State().all;
}

void Renderer::OnEnable() {
  auto& s = State();
  visibleSlot_ = s.all.size();
  s.all.push_back(this);
}
void Renderer::OnDisable() {
  auto& s = State();
  if (visibleSlot_ >= s.all.size() || s.all[visibleSlot_] != this) return;
  s.all[visibleSlot_] = nullptr;
  if (++s.holes * 2 > s.all.size()) CloseHoles();
}

Lighting& Lighting::Scene() {
  return EngineState::Current().Get<Lighting>();
}

}  // namespace engine
