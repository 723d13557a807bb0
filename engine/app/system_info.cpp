#include "engine/app/system_info.h"

#include <algorithm>
#include <fstream>
#include <thread>

#include <unistd.h>

#include "engine/core/engine_state.h"

namespace engine {

namespace {
// A processor count set by a test, until the application ends.
struct ProcessorCountOverride {
  std::optional<int> value;
};
std::optional<int>& Override() { return EngineState::Current().Get<ProcessorCountOverride>().value; }
}  // namespace

int SystemInfo::ProcessorCount() {
  if (Override()) return *Override();
  // The processors online, as SDL_GetCPUCount counts them on Linux; asked here so that a run
  // without a window need not load SDL.
  int count = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
  if (count <= 0) count = static_cast<int>(std::thread::hardware_concurrency());
  return std::max(count, 1);
}

void SystemInfo::SetProcessorCountOverride(std::optional<int> count) { Override() = count; }

std::optional<long long> SystemInfo::ResidentMemoryBytes() {
  std::ifstream statm("/proc/self/statm");
  long long sizePages = 0, residentPages = 0;
  if (!(statm >> sizePages >> residentPages)) return std::nullopt;
  long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return std::nullopt;
  return residentPages * page;
}

}  // namespace engine
