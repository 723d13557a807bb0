#pragma once
// Content registration of the game-flow classes, and of the framework services that the
// start-up scene ("scenes/Boot.scene") places. Call once at start-up, before the content database
// loads (engine::ContentDatabase::Load). Safe to call more than once.

namespace vorn {

// The states, GameStateSystem, the level assets, LevelSystem and the level controllers; also calls
// RegisterStartupContentTypes(). Registers the flow class names (RegisterFlowTypeNames) too.
void RegisterFlowContentTypes();

// Vorn, SaveSystem, TimeScaleSystem, AppSystem and AppSettings (with the enums of AppSettings), each only when its
// own module has not registered it already.
void RegisterStartupContentTypes();

}  // namespace vorn
