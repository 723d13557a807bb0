#pragma once
// What the executable sets up around the loop: content classes, engine modules, the start-up scene.
#include <memory>
#include <optional>

namespace engine {
class Application;
namespace render {
class Platform;
}
}  // namespace engine

namespace beltrunner {

// Every engine and game class that content may name.
void RegisterContentTypes();
// Tweens, interface, physics, audio and the window (or the null renderer when headless).
// Returns nullptr when the window cannot be made (logged).
std::unique_ptr<engine::render::Platform> InstallEngine(engine::Application& app, bool headless);
// Stops sounds and closes the audio device (after the loop has ended).
void ShutdownEngine();
// Loads the first scene of the build list, the start-up scene. False (logged) when it cannot.
bool BootGame();
// After the start-up scene: --editor makes the publishing layer behave as inside the authoring
// editor; --grant-coins earns that many coins, with the icon flow, once the first level is ready.
void ApplyLaunchOptions(bool editor, std::optional<double> grantCoins);
// Prints the save dictionary of the data folder: 0, or 1 with the reason when neither the
// file nor the backup can be read.
int DumpSave();

}  // namespace beltrunner
