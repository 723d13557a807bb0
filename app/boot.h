#pragma once
// What the executable sets up around the loop: content classes, the start-up scene, --dump-save.
// The engine modules are installed by engine::InstallEngine (engine/engine.h).

namespace beltrunner {

// Every engine and game class that content may name.
void RegisterContentTypes();
// Loads the first scene of the build list, the start-up scene. False (logged) when it cannot.
bool BootGame();
// Prints the save dictionary of the data folder: 0, or 1 with the reason when neither the
// file nor the backup can be read.
int DumpSave();

}  // namespace beltrunner
