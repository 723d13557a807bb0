#pragma once
// The engine's quality levels: an authored list of names and the selected index.
// Default list "Low", "Medium", "High" with "High" selected.
#include <string>
#include <vector>

namespace engine {

class QualitySettings {
 public:
  static const std::vector<std::string>& Names();
  // Replaces the list; the selection is clamped into it (or -1 for an empty list).
  static void SetNames(std::vector<std::string> names);
  // The selected index; -1 when none is valid.
  static int GetQualityLevel();
  // Selects a level by index. An index outside the list is invalid: it is refused with a
  // warning and the selection stays as it was.
  static void SetQualityLevel(int index);
  static void Reset();
};

}  // namespace engine
