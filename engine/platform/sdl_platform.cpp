/*
 * Connects SDL to the engine through two frame hooks: one drains the event queue, the other draws
 * and swaps. Create builds the object and lets Open acquire the library, window, context and
 * renderer in that order; when a step fails, the destructor releases whatever was acquired. Events
 * fan out from HandleEvent to the window, mouse and finger handlers, which update the cached sizes
 * and press state and push pointer events. The cached window and drawable sizes are shared by
 * input conversion and drawing, so they have to be refreshed whenever the window changes.
 */
#include "engine/platform/sdl_platform.h"

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_input.h"

namespace engine {

std::unique_ptr<SdlPlatform> SdlPlatform::Create(Application& app, const render::Options& options) {
  std::unique_ptr<SdlPlatform> p(new SdlPlatform(app, options));
  std::string error;
  // On failure p goes out of scope here, and the destructor undoes the part of Open that succeeded
  // by checking which members were set.
  if (!p->Open(&error)) {
    log::Error("Could not open the window: {}", error);
    return nullptr;
  }
  return p;
}

SdlPlatform::SdlPlatform(Application& app, const render::Options& options) : app_(app), options_(options) {}

bool SdlPlatform::Open(std::string* error) {
  std::optional<SdlLibrary> sdl = SdlLibrary::Load(*error);
  if (!sdl) return false;
  // Later SDL calls, those in the destructor included, go through this member copy of the function
  // table, so it is stored before anything is started.
  sdl_ = *sdl;
  // Touches arrive as touches only, and the mouse only as the mouse.
  sdl_.SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  sdl_.SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (sdl_.SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *error = sdl_.SDL_GetError();
    return false;
  }
  // Set only after the subsystem has started, so the destructor does not quit one that never
  // began.
  sdlStarted_ = true;
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  sdl_.SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  sdl_.SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  sdl_.SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  sdl_.SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  sdl_.SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  sdl_.SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  sdl_.SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  sdl_.SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  window_ = sdl_.SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                             options_.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    *error = sdl_.SDL_GetError();
    return false;
  }
  context_ = sdl_.SDL_GL_CreateContext(window_);
  if (!context_) {
    *error = std::string("OpenGL 3.3 core context: ") + sdl_.SDL_GetError();
    return false;
  }
  // The renderer loads its GL functions and initialises against the current context, so this has
  // to come before Initialize.
  sdl_.SDL_GL_MakeCurrent(window_, context_);
  sdl_.SDL_GL_SetSwapInterval(options_.vsync ? 1 : 0);
  renderer_ = std::make_unique<render::GlRenderer>();
  if (!renderer_->Initialize(sdl_.SDL_GL_GetProcAddress, error)) {
    renderer_.reset();
    return false;
  }
  // Fills the cached sizes and Screen before the first frame; the log line below and the first
  // events depend on them.
  UpdateScreenSize();
  const render::GlFunctions& gl = renderer_->Gl();
  log::Info("Window {}x{} (OpenGL {}, {})", drawW_, drawH_, reinterpret_cast<const char*>(gl.glGetString(GL_VERSION)),
            reinterpret_cast<const char*>(gl.glGetString(GL_RENDERER)));
  // Hooks are added last, so a failed Open leaves none behind. Both capture this, which is why the
  // destructor must remove them while the application lives. An id of 0 means no hook was added.
  beginHook_ = app_.AddPhaseHook(FramePhase::BeginFrame, [this] { PollEvents(); });
  endHook_ = app_.AddPhaseHook(FramePhase::EndFrame, [this] { DrawAndPresent(); });
  return true;
}

SdlPlatform::~SdlPlatform() {
  // The application may already be gone (it clears Current() when destroyed).
  if (Application::Current() == &app_) {
    if (beginHook_) app_.RemovePhaseHook(beginHook_);
    if (endHook_) app_.RemovePhaseHook(endHook_);
  }
  // Teardown runs in reverse order of Open: GL objects can be released only while their context
  // exists and is current, so the renderer goes before the context, and the context before its
  // window.
  if (context_) sdl_.SDL_GL_MakeCurrent(window_, context_);
  renderer_.reset();
  if (context_) sdl_.SDL_GL_DeleteContext(context_);
  if (window_) sdl_.SDL_DestroyWindow(window_);
  if (sdlStarted_) sdl_.SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Reads both sizes, because on a high-DPI display the drawable can have more pixels than the
// window has units. A zero drawable size stays in drawW_ and drawH_, where DrawAndPresent sees it
// and skips the frame, while Screen keeps its last usable size.
void SdlPlatform::UpdateScreenSize() {
  sdl_.SDL_GetWindowSize(window_, &winW_, &winH_);
  sdl_.SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
  if (drawW_ <= 0 || drawH_ <= 0) return;  // minimised on some window systems
  if (drawW_ != Screen::Width() || drawH_ != Screen::Height()) Screen::SetSize(drawW_, drawH_);
}

// Scales window units to drawable pixels. With an 800x600 window and a 1600x1200 drawable, the
// top-left position (0, 0) gives x = 0.5 * 2 = 1 and y = (600 - 0 - 0.5) * 2 = 1199. A window size
// of 0 falls back to a scale of 1 instead of dividing by zero.
Vec2 SdlPlatform::WindowToPixels(float x, float y) const {
  float sx = winW_ > 0 ? static_cast<float>(drawW_) / static_cast<float>(winW_) : 1.0f;
  float sy = winH_ > 0 ? static_cast<float>(drawH_) / static_cast<float>(winH_) : 1.0f;
  // Pixel centres, y flipped to the bottom-left origin.
  return Vec2((x + 0.5f) * sx, (static_cast<float>(winH_) - y - 0.5f) * sy);
}

// Resumes only a pause it made itself. If the game was already paused when the window was
// minimised, the flag stays false and restoring leaves the game paused. A second pause request,
// such as minimise followed by background, changes nothing.
void SdlPlatform::BackgroundPause(bool paused) {
  if (paused) {
    if (!app_.IsPaused()) {
      pausedByPlatform_ = true;
      app_.Pause(true);
    }
  } else if (pausedByPlatform_) {
    pausedByPlatform_ = false;
    app_.Pause(false);
  }
}

void SdlPlatform::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      CloseRequested();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      BackgroundPause(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      BackgroundPause(false);
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(e.window);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
      HandleMouseEvent(e);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      HandleFingerEvent(e.type, e.tfinger);
      break;
    default:
      break;
  }
}

// Closing pauses first, so pause-time saving runs before the quit, as on a phone.
void SdlPlatform::CloseRequested() {
  if (!app_.IsPaused()) app_.Pause(true);
  app_.Quit();
}

void SdlPlatform::HandleWindowEvent(const SDL_WindowEvent& w) {
  switch (w.event) {
    case SDL_WINDOWEVENT_CLOSE:
      CloseRequested();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimized_ = true;
      BackgroundPause(true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      // Restored also arrives when a maximised window returns to normal size, so the flag limits
      // the resume to a real return from minimised.
      if (minimized_) {
        minimized_ = false;
        BackgroundPause(false);
      }
      UpdateScreenSize();
      break;
    // One resize can deliver both events; the second is harmless, since UpdateScreenSize calls
    // SetSize only when the size differs from Screen's.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      UpdateScreenSize();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // A press must not stay stuck down when the window loses the mouse, nor click
      // what it was pressing.
      if (mouseDown_) {
        mouseDown_ = false;
        // Sent at the last known position, because a focus event carries no coordinates. The
        // release that may follow is then dropped by HandleMouseEvent, as mouseDown_ is already
        // false.
        PointerInput::PushFromDevice({PointerEventType::Cancel, lastMouse_, 0});
      }
      break;
    default:
      break;
  }
}

// The left button is pointer 0; touches SDL also reports as mouse events are left to the finger path.
void SdlPlatform::HandleMouseEvent(const SDL_Event& e) {
  if (e.type == SDL_MOUSEMOTION) {
    if (mouseDown_ && e.motion.which != SDL_TOUCH_MOUSEID) {
      lastMouse_ = WindowToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      PointerInput::PushFromDevice({PointerEventType::Move, lastMouse_, 0});
    }
    return;
  }
  if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID) return;
  const bool down = e.type == SDL_MOUSEBUTTONDOWN;
  // A release without a matching press is dropped, for instance after focus loss has cancelled the
  // press, so receivers do not get an Up for a pointer that is not down.
  if (!down && !mouseDown_) return;
  mouseDown_ = down;
  lastMouse_ = WindowToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
  PointerInput::PushFromDevice({down ? PointerEventType::Down : PointerEventType::Up, lastMouse_, 0});
}

// Fingers are pointers 1, 2, ...: a new finger takes the lowest free id.
void SdlPlatform::HandleFingerEvent(uint32_t type, const SDL_TouchFingerEvent& f) {
  // SDL gives finger positions as 0..1 fractions of the window from the top-left. On an 800x600
  // drawable, (0.25, 0.25) becomes (200, 450).
  const Vec2 pos(f.x * static_cast<float>(drawW_), (1.0f - f.y) * static_cast<float>(drawH_));
  if (type == SDL_FINGERDOWN) {
    int id = 1;
    // The map is ordered by SDL finger id, not by pointer id, so one pass is not enough. With
    // pointers 2 and 1 in map order, the first pass moves id from 1 to 2, the second moves it to
    // 3, and the third finds 3 free.
    for (bool taken = true; taken;) {
      taken = false;
      for (auto& [finger, pointer] : fingers_)
        if (pointer == id) {
          taken = true;
          ++id;
        }
    }
    fingers_[f.fingerId] = id;
    PointerInput::PushFromDevice({PointerEventType::Down, pos, id});
    return;
  }
  auto it = fingers_.find(f.fingerId);
  // Motion or release of a finger whose press was not recorded has no pointer id, so it is
  // ignored.
  if (it == fingers_.end()) return;
  const bool up = type == SDL_FINGERUP;
  PointerInput::PushFromDevice({up ? PointerEventType::Up : PointerEventType::Move, pos, it->second});
  // Erased after the Up is pushed, since the event reads its id from this entry; the id is then
  // free for the next finger.
  if (up) fingers_.erase(it);
}

void SdlPlatform::PollEvents() {
  SDL_Event e;
  while (sdl_.SDL_PollEvent(&e)) HandleEvent(e);
}

void SdlPlatform::DrawAndPresent() {
  UiDrawList& ui = ui::FrameDrawList();
  if (minimized_ || drawW_ <= 0 || drawH_ <= 0) {
    // The list is emptied even when nothing is drawn, otherwise quads would pile up for as long as
    // the window stays minimised.
    ui.Clear();
    return;
  }
  sdl_.SDL_GL_MakeCurrent(window_, context_);
  renderer_->DrawFrame(drawW_, drawH_, ui);
  ui.Clear();
  // Pixels are read before the swap, because the back buffer's contents are undefined afterwards.
  if (render::IsScreenshotRequested())
    render::KeepFrameForScreenshot(drawW_, drawH_, renderer_->ReadPixels(drawW_, drawH_));
  sdl_.SDL_GL_SwapWindow(window_);
  // Counts presented frames; those skipped above do not add to it.
  ++framesDrawn_;
}

}  // namespace engine
