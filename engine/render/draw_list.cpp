/*
 * Keeps images made in memory in a table held by the current EngineState, so a quad can name one
 * by number and the renderer can find its pixels.
 */
#include "engine/render/draw_list.h"

#include <map>
#include <memory>

#include "engine/core/engine_state.h"

namespace engine {
namespace {
struct MemoryTextures {
  std::map<uint32_t, std::unique_ptr<MemoryTexture>> byId;
};
std::map<uint32_t, std::unique_ptr<MemoryTexture>>& Textures() { return EngineState::Current().Get<MemoryTextures>().byId; }
}  // namespace

MemoryTexture& UiDrawList::CreateMemoryTexture(int width, int height, int channels) {
  auto t = std::make_unique<MemoryTexture>();
  // Ids run 1, 2, 3 and so on, which stays unique because entries are not removed; 0 is left to
  // mean no texture.
  t->id = static_cast<uint32_t>(Textures().size() + 1);
  t->width = width;
  t->height = height;
  t->channels = channels;
  // The cast comes first, so the product is computed in size_t and not in int.
  t->pixels.assign(static_cast<size_t>(width) * height * channels, 0);
  MemoryTexture& ref = *t;
  Textures()[t->id] = std::move(t);
  return ref;
}

const MemoryTexture* UiDrawList::FindMemoryTexture(uint32_t id) {
  auto it = Textures().find(id);
  return it == Textures().end() ? nullptr : it->second.get();
}

}  // namespace engine
