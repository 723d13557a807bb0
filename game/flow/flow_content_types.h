#pragma once
// The game-flow content classes: the states, GameStateSystem, the level assets, LevelSystem and the
// level controllers; registers the flow class names (RegisterFlowTypeNames) too. Call once at
// start-up, before content loads (app/boot.cpp lists every folder's registration); calling it
// again is harmless.

namespace vorn {

void RegisterFlowContentTypes();

}  // namespace vorn
