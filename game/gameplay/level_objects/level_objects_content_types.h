#pragma once

namespace vorn {

// Traps, ziplines, saws, the level end and the runner's belt-trap behaviour.
void RegisterLevelObjectsContentTypes();

}  // namespace vorn
