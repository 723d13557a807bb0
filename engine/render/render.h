#pragma once
// What the frame is drawn on (a Platform, made by engine::platform::Install in
// engine/platform/platform.h), its options, and screenshots of drawn frames.
//
//   if (!shot.empty()) engine::render::RequestScreenshot(shot);
//   ... run frames ...
//   if (!shot.empty() && !engine::render::WriteScreenshot()) return 1;
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
