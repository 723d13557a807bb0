#include "engine/render/renderer.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<Renderer*>& Registry() {
  static auto* all = new std::vector<Renderer*>;
  return *all;
}
}  // namespace

const std::vector<Renderer*>& Renderer::AllVisible() { return Registry(); }

void Renderer::OnEnable() { Registry().push_back(this); }
void Renderer::OnDisable() { std::erase(Registry(), this); }

Lighting& Lighting::Scene() {
  static Lighting l;
  return l;
}

}  // namespace engine
