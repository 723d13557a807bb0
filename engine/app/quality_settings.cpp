/*
 * Stores the level names and the selected index in the current EngineState rather than in a
 * global. The setters keep the index inside the list, or at -1 when it is empty.
 */
#include "engine/app/quality_settings.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/core/engine_state.h"

namespace engine {

namespace {
struct State {
  std::vector<std::string> names{"Low", "Medium", "High"};
  int current = 2;
};
State& S() {
  return EngineState::Current().Get<State>();
}
}  // namespace

const std::vector<std::string>& QualitySettings::Names() { return S().names; }

void QualitySettings::SetNames(std::vector<std::string> names) {
  S().names = std::move(names);
  const int count = static_cast<int>(S().names.size());
  // The position is kept, not the name: index 2 becomes 1 in a two-name list, and -1 becomes 0
  // once names return.
  S().current = count == 0 ? -1 : std::clamp(S().current, 0, count - 1);
}

int QualitySettings::GetQualityLevel() { return S().current; }

void QualitySettings::SetQualityLevel(int index) {
  if (index < 0 || index >= static_cast<int>(S().names.size())) {
    log::Warning("Quality level {} is not one of the {} levels; keeping {}", index, S().names.size(), S().current);
    return;
  }
  S().current = index;
}

void QualitySettings::Reset() { S() = State{}; }

}  // namespace engine
