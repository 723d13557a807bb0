#pragma once
// Every class the project's content names, registered as the executable registers them, for
// tests that load the real content folder.
#include "game/game_content_types.h"

namespace testing_support {

inline void RegisterGameContentTypes() { vorn::RegisterGameContentTypes(); }

}  // namespace testing_support
