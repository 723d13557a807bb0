#pragma once
// Every class the game's content may name: the engine's, then each game folder's. A folder that
// places classes in content adds its one line to RegisterGameContentTypes (game_content_types.cpp).
// Call once at start-up, before content loads; calling it again is harmless.

namespace vorn {

void RegisterGameContentTypes();

}  // namespace vorn
