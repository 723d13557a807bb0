#pragma once
// What the executable sets up around the loop: content classes, the start-up scene, --dump-save.
// The engine modules are installed by engine::InstallEngine (engine/engine.h).
#include <cstdint>
#include <optional>

namespace engine {
class Application;
}

namespace beltrunner {

// Every engine and game class that content may name.
void RegisterContentTypes();
// Loads the first scene of the build list, the start-up scene. False (logged) when it cannot.
bool BootGame();
// After the start-up scene: --editor makes the publishing layer behave as inside the authoring
// editor; --grant-coins earns that many coins, with the icon flow, once the first level is ready.
void ApplyLaunchOptions(bool editor, std::optional<uint32_t> grantCoins);
// Prints the save dictionary of the data folder: 0, or 1 with the reason when neither the
// file nor the backup can be read. Changes nothing on disk.
int DumpSave();
// Sends the game to the background, as a phone does before it ends an app, which saves. False
// when that save reached no storage at all (neither the file nor the backup).
bool BackgroundForExit(engine::Application& app);
// Whether the game's last save reached storage (true while there is no save service).
bool LastSaveStored();

}  // namespace beltrunner
