#pragma once
// Rendering entry points for the executable and tests.
//
//   engine::Application app;
//   auto platform = engine::render::Install(app, headless);   // after engine::ui::Install
//   if (!platform) return 1;                                   // window or GL failed (logged)
//   if (!shot.empty()) engine::render::RequestScreenshot(shot);
//   ... run frames ...
//   if (!shot.empty() && !engine::render::WriteScreenshot()) return 1;
//   // destroy platform before app (stack order does it)
//
// With a window (SDL2 + OpenGL 3.3 core): the BeginFrame phase polls SDL events
// (mouse and touch become PointerInput events; resizes set the Screen; minimise pauses,
// restore resumes; closing pauses then quits), and the EndFrame phase draws the main
// camera's view and the interface list (engine/render/draw_list.h) and presents.
// Headless: the null renderer, which draws nothing and makes no GL calls.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Application;
}

namespace engine::render {

struct Options {
  bool headless = false;
  int width = 540;   // window size in screen coordinates
  int height = 960;
  std::string title = "BeltRunner";
  bool vsync = true;
};

// The platform behind the frame: the SDL window and its renderer, or the null renderer.
// Must be destroyed before the Application it was installed into (it removes its hooks).
class Platform {
 public:
  virtual ~Platform() = default;
  virtual bool HasWindow() const = 0;
  // Frames drawn and presented so far (0 for the null renderer).
  virtual int64_t FramesDrawn() const = 0;
};

// Installs the window platform (or the null renderer when headless) into app. Returns
// nullptr, with an error in the log, when the window or its OpenGL context cannot be made.
std::unique_ptr<Platform> Install(Application& app, bool headless);
std::unique_ptr<Platform> Install(Application& app, const Options& options);

// The blend-shape meshes content can name.
enum class ProceduralMesh { Trousers };

// From now on every drawn frame is kept; WriteScreenshot writes the last one to path as PNG.
void RequestScreenshot(const std::string& path);
// Writes the last frame drawn since RequestScreenshot. False, with an error in the log,
// when no frame was drawn (headless runs draw none) or the file cannot be written.
// The request is cleared either way.
bool WriteScreenshot();
bool IsScreenshotRequested();

// ---- used by the window platform ----
// Keeps a drawn frame (RGBA8, rows top-down) for WriteScreenshot.
void KeepFrameForScreenshot(int width, int height, std::vector<uint8_t> rgbaTopDown);
// Encodes RGBA8 rows (top-down) as PNG and replaces path with it; false and a reason on failure.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaTopDown,
              std::string* error);

}  // namespace engine::render
