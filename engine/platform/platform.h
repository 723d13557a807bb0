#pragma once
// The platform behind the frame, installed into an Application:
//
//   engine::Application app;
//   auto platform = engine::platform::Install(app, headless);   // after engine::ui::Install
//   if (!platform) return 1;                                     // window or GL failed (logged)
//   ... run frames ...
//   // destroy platform before app (stack order does it)
//
// With a window (SDL2 + OpenGL 3.3 core, engine/platform/sdl_platform.h): the BeginFrame phase
// polls SDL events (mouse and touch become PointerInput events; resizes set the Screen; minimise
// pauses, restore resumes; closing pauses then quits), and the EndFrame phase draws the main
// camera's view and the interface list (engine/render/draw_list.h) and presents.
// Headless: the null renderer, which draws nothing and makes no GL calls.
#include <memory>

#include "engine/render/render.h"

namespace engine {
class Application;
}

namespace engine::platform {

// Returns nullptr, with an error in the log, when the window or its OpenGL context cannot be made.
std::unique_ptr<render::Platform> Install(Application& app, bool headless);
std::unique_ptr<render::Platform> Install(Application& app, const render::Options& options);

}  // namespace engine::platform
