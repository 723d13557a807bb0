#pragma once
// Facts about the device the game runs on. Tests can override them.
#include <optional>

namespace engine {

class SystemInfo {
 public:
  // Logical processors online (at least 1), or the override.
  static int ProcessorCount();
  // Replaces the device's count until cleared with nullopt.
  static void SetProcessorCountOverride(std::optional<int> count);
  // The process's resident memory in bytes (Linux /proc/self/statm); nullopt where unknown.
  static std::optional<long long> ResidentMemoryBytes();
};

}  // namespace engine
