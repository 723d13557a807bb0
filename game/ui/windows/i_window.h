#pragma once
// IWindow: the contract every screen, pop-up, hand tutorial and feedback bubble keeps. A window
// shows through Appear and hides through Disappear; both run as resumable tasks on the window's
// own object, so they span several frames and end with the object.
#include <optional>
#include <vector>

#include "engine/ui/canvas.h"

namespace engine {
class CanvasGroup;
class LayoutRect;
}  // namespace engine

namespace vorn {

// Which half of the loading window's fade a load uses.
enum class LoadingType : int32_t { None = 0, InAndOut = 1, InOnly = 2, OutOnly = 3 };

class IWindow {
 public:
  virtual ~IWindow() = default;

  // How the window's canvas is to be rendered (authored).
  virtual engine::RenderMode CameraRenderMode() const = 0;
  virtual bool IsInitialized() const = 0;
  // The last appear sequence completed and no disappear sequence has completed since.
  virtual bool IsVisible() const = 0;
  virtual bool IsAppearing() const = 0;
  virtual bool IsDisappearing() const = 0;
  virtual engine::CanvasGroup* CanvasGroup() = 0;
  virtual engine::Canvas* Canvas() = 0;
  // The window's own layout rectangle (nullptr when its transform is no interface element).
  virtual engine::LayoutRect* RectTransform() = 0;
  // The window's descendant windows, built once on first use.
  virtual const std::vector<IWindow*>& Windows() = 0;
  virtual void SetActive(bool isActive) = 0;
  virtual void SetInteractible(bool isInteractible) = 0;
  // delay and duration are handed unchanged to the descendant windows.
  virtual void Appear(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt) = 0;
  virtual void Disappear(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt,
                         bool disactivate = false) = 0;
};

// Null-safe show and hide.
struct IWindowExtentions {
  static void Show(IWindow* iWindow, std::optional<float> delay = std::nullopt,
                   std::optional<float> duration = std::nullopt) {
    if (iWindow) iWindow->Appear(delay, duration);
  }
  static void Hide(IWindow* iWindow, std::optional<float> delay = std::nullopt,
                   std::optional<float> duration = std::nullopt) {
    if (iWindow) iWindow->Disappear(delay, duration, false);
  }
};

}  // namespace vorn
