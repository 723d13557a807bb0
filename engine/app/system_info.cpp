#include "engine/app/system_info.h"

#include <SDL.h>

#include <algorithm>
#include <thread>

namespace engine {

namespace {
std::optional<int>& Override() {
  static std::optional<int> value;
  return value;
}
}  // namespace

int SystemInfo::ProcessorCount() {
  if (Override()) return *Override();
  int count = SDL_GetCPUCount();  // needs no SDL_Init
  if (count <= 0) count = static_cast<int>(std::thread::hardware_concurrency());
  return std::max(count, 1);
}

void SystemInfo::SetProcessorCountOverride(std::optional<int> count) { Override() = count; }

}  // namespace engine
