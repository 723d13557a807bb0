#pragma once
// The desktop platform: an SDL2 window with an OpenGL 3.3 core context, drawing through
// render::GlRenderer. Made by engine::platform::Install (engine/platform/platform.h).
//
// Per frame: BeginFrame polls SDL events; EndFrame draws and presents.
//  - Mouse (left button) and touch become PointerInput events in pixels with the origin
//    at the bottom-left; the mouse is pointer 0, fingers 1, 2, ... while they are down.
//    Mouse moves are sent only while the button is held (a finger has no hover).
//  - The window's drawable size is the Screen size; the safe area is the whole window.
//  - Minimising (or the OS backgrounding the app) pauses the application; restoring
//    resumes it. Closing the window pauses it, if it is not paused yet, then quits, so
//    pause-time saving runs before the quit, as on a phone.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/math/math.h"
#include "engine/io/sdl_library.h"
#include "engine/render/render.h"

namespace engine {

class Application;
namespace render {
class GlRenderer;
}

class SdlPlatform final : public render::Platform {
 public:
  // nullptr with an error in the log when SDL (loaded here, engine/io/sdl_library.h), the
  // window or the GL context fails.
  static std::unique_ptr<SdlPlatform> Create(Application& app, const render::Options& options);
  ~SdlPlatform() override;

  bool HasWindow() const override { return true; }
  int64_t FramesDrawn() const override { return framesDrawn_; }
  render::GlRenderer& Renderer() { return *renderer_; }
  SDL_Window* Window() const { return window_; }

  // Handles one SDL event (public so tests can feed synthetic ones).
  void HandleEvent(const SDL_Event& e);
  // Polls and handles every pending SDL event (the BeginFrame hook).
  void PollEvents();
  // Draws the frame and presents it (the EndFrame hook).
  void DrawAndPresent();

 private:
  SdlPlatform(Application& app, const render::Options& options);
  bool Open(std::string* error);
  void UpdateScreenSize();
  Vec2 WindowToPixels(float x, float y) const;
  void BackgroundPause(bool paused);
  void CloseRequested();
  void HandleWindowEvent(const SDL_WindowEvent& w);
  void HandleMouseEvent(const SDL_Event& e);
  void HandleFingerEvent(uint32_t type, const SDL_TouchFingerEvent& f);

  Application& app_;
  render::Options options_;
  SdlLibrary sdl_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::unique_ptr<render::GlRenderer> renderer_;
  int beginHook_ = 0, endHook_ = 0;
  int drawW_ = 0, drawH_ = 0;  // pixels
  int winW_ = 0, winH_ = 0;    // screen coordinates
  bool minimized_ = false;
  bool pausedByPlatform_ = false;
  bool mouseDown_ = false;
  Vec2 lastMouse_{0, 0};
  std::map<int64_t, int> fingers_;  // SDL finger id -> pointer id
  int64_t framesDrawn_ = 0;
  bool sdlStarted_ = false;
};

}  // namespace engine
