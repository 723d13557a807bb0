#pragma once
// What the level flow needs of the content beyond its format: every level the game can reach
// (entries 1 on of the level list) has a template, the scene service names at least one game
// scene, and every game scene is in the build's scene list. The scene service and the level
// system are looked for in the scenes of the build list and the templates they place.
#include <vector>

#include "engine/content/content_database.h"

namespace vorn {

void CheckFlowContent(engine::ContentDatabase& db, std::vector<engine::ContentError>& errors);

}  // namespace vorn
