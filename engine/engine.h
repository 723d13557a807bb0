#pragma once
// The whole engine for an executable or a test: every module's content classes, and every
// module installed into an Application.
//
//   engine::RegisterEngineContentTypes();            // before content loads
//   engine::Application app;
//   auto platform = engine::InstallEngine(app, headless);
//   if (!platform) return 1;                          // window or GL failed (logged)
//   ... run frames ...
//   engine::ShutdownEngine();                         // after the loop; platform dies before app
#include <memory>

namespace engine {

class Application;
namespace render {
class Platform;
}

// Registers the content classes of every engine module (each module's Register<Module>ContentTypes).
// Call before the content database loads; calling it again is harmless.
void RegisterEngineContentTypes();

// Tweens, interface, physics, audio (simulated when headless or without a device) and the window
// (or the null renderer when headless). Returns nullptr when the window cannot be made (logged).
std::unique_ptr<render::Platform> InstallEngine(Application& app, bool headless);

// Stops sounds and closes the audio device (after the loop has ended).
void ShutdownEngine();

}  // namespace engine
