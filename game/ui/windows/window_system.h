#pragma once
// WindowSystem: the window registry. Creates windows from the authored templates, keeps the live
// windows in registration order and finds them by class. A window registers itself at its start
// step (the frame after it was made), so Get does not find a window created in the same frame.
#include <memory>
#include <optional>
#include <vector>

#include "engine/content/content_database.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/ui/canvas.h"
#include "game/framework/services/base_system.h"
#include "game/framework/services/string_extentions.h"
#include "game/ui/windows/i_window.h"
#include "game/ui/windows/window_templates.h"

namespace vorn {

// The camera interface canvases render through: the camera service's interface camera (nullptr
// when there is none; camera canvases then draw as overlays).
engine::Camera* FindUiCamera();

class WindowSystem : public BaseSystem<WindowSystem> {
 public:
  static constexpr int PLANE_DISTANCE = 100;

  const std::vector<std::shared_ptr<engine::Prefab>>& WindowPrefabs() const { return windowPrefabs; }
  void SetWindowPrefabs(std::vector<std::shared_ptr<engine::Prefab>> prefabs) { windowPrefabs = std::move(prefabs); }
  // The live windows in registration order (destroyed ones left out).
  std::vector<IWindow*> Windows() const;

  void Add(IWindow* panel);
  void Remove(IWindow* panel);

  // The window of class T registered last, or nullptr.
  template <class T>
  T* Get() const {
    auto live = Windows();
    for (auto it = live.rbegin(); it != live.rend(); ++it)
      if (auto* t = dynamic_cast<T*>(*it)) return t;
    return nullptr;
  }

  // A new window copied from the template (by default the first template whose root is a T).
  template <class T>
  T* Create(std::shared_ptr<engine::Prefab> prefab = nullptr) {
    if (!prefab) prefab = FirstTemplateOf<T>(windowPrefabs);
    if (!prefab) {
      engine::log::Error("Window prefab for {} can not be found on windowPrefabs List. Please add prefab to list on WindowSystem!",
                         StringExtentions::GetLastType(FullTypeName<T>()));
      return nullptr;
    }
    engine::SceneObject* copy = Instantiate(*prefab);
    if (!copy) return nullptr;
    T* window = dynamic_cast<T*>(copy->GetComponent<IWindow>());
    if (!window) return nullptr;
    PlaceCreated(*window);
    return window;
  }

  template <class T>
  T* ForceGet(std::shared_ptr<engine::Prefab> prefab = nullptr) {
    if (T* found = Get<T>()) return found;
    return Create<T>(std::move(prefab));
  }

  template <class T>
  void Show(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt) {
    if (T* w = Get<T>()) w->Appear(delay, duration);
  }
  template <class T>
  void Hide(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt) {
    if (T* w = Get<T>()) w->Disappear(delay, duration, false);
  }
  template <class T>
  bool IsVisible() const {
    T* w = Get<T>();
    return w && w->IsVisible();
  }

 private:
  friend void RegisterUiContentTypes();
  static engine::SceneObject* Instantiate(const engine::Prefab& prefab);
  // Last among its siblings; a camera canvas gets the interface camera.
  static void PlaceCreated(IWindow& window);

  std::vector<std::shared_ptr<engine::Prefab>> windowPrefabs;
  std::vector<engine::Ref<engine::Component>> windows;
};

}  // namespace vorn
