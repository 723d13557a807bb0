#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/engine_state.h"

namespace engine {
namespace {
struct Renderers {
  std::vector<Renderer*> all;
};
std::vector<Renderer*>& Registry() { return EngineState::Current().Get<Renderers>().all; }
}  // namespace

const std::vector<Renderer*>& Renderer::AllVisible() { return Registry(); }

void Renderer::OnEnable() { Registry().push_back(this); }
void Renderer::OnDisable() { std::erase(Registry(), this); }

Lighting& Lighting::Scene() {
  return EngineState::Current().Get<Lighting>();
}

}  // namespace engine
