#pragma once
// Pop-ups: windows that open over the current screen inside the main canvas's safe-area
// container, close when their background is tapped, and destroy themselves once closed.
// PopUpSystem creates and finds them; it keeps no list of its own (the window registry does).
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/selectable.h"
#include "game/framework/services/base_system.h"
#include "game/ui/windows/base_window.h"
#include "game/ui/windows/window_system.h"

namespace vorn {

class IPopUp : public virtual IWindow {
 public:
  virtual void OnBackgroundTap() = 0;
};

class BasePopUp : public BaseWindow, public IPopUp {
 public:
  // The pop-up's contents: the root's first child.
  engine::LayoutRect* Contents();
  // The first active button under the root (the template puts the full-area background first).
  engine::Button* backgroundButton();
  // Closes the pop-up (not deactivated); it is destroyed once hidden.
  void OnBackgroundTap() override;
  bool IsDestructionPending() const { return pendingDestruction_.IsValid(); }

 protected:
  void Initialize() override;
  void OnDisappearingComplete() override;

 private:
  engine::Task DestroyAtEndOfFrame();

  engine::Ref<engine::LayoutRect> contents_;
  engine::Ref<engine::Button> _backgroundButton;
  engine::TaskHandle pendingDestruction_;
};

class PopUpSystem : public BaseSystem<PopUpSystem> {
 public:
  const std::vector<std::shared_ptr<engine::Prefab>>& PopupPrefabs() const { return popupPrefabs; }
  void SetPopupPrefabs(std::vector<std::shared_ptr<engine::Prefab>> prefabs) { popupPrefabs = std::move(prefabs); }

  // The main canvas's safe-area container (the main canvas is made if needed).
  engine::LayoutRect* SafeAreaContainer();
  // The registered pop-ups, in registration order (a new list each call).
  std::vector<IPopUp*> popUps() const;

  template <class T>
  T* Create(std::shared_ptr<engine::Prefab> prefab = nullptr) {
    if (!prefab) prefab = FirstTemplateOf<T>(popupPrefabs);
    if (!prefab) {
      LogMissingTemplate();
      return nullptr;
    }
    engine::SceneObject* copy = Instantiate(*prefab);
    if (!copy) return nullptr;
    T* popUp = dynamic_cast<T*>(copy->GetComponent<IPopUp>());
    copy->transform().SetAsLastSibling();
    return popUp;
  }
  template <class T>
  T* Get() const {
    auto list = popUps();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      if (auto* t = dynamic_cast<T*>(*it)) return t;
    return nullptr;
  }
  template <class T>
  T* ForceGet(std::shared_ptr<engine::Prefab> prefab = nullptr) {
    if (T* t = Get<T>()) return t;
    return Create<T>(std::move(prefab));
  }
  // Unlike the window registry's Show, this creates a missing pop-up.
  template <class T>
  void Show(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt) {
    if (T* t = ForceGet<T>()) t->Appear(delay, duration);
  }
  template <class T>
  void Hide(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt) {
    if (T* t = Get<T>()) t->Disappear(delay, duration, false);
  }
  template <class T>
  bool IsVisible() const {
    T* t = Get<T>();
    return t && t->IsVisible();
  }
  void HideAll(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt);

 private:
  static void LogMissingTemplate();
  // A copy under the safe-area container, keeping the template's local placement.
  engine::SceneObject* Instantiate(const engine::Prefab& prefab);

  std::vector<std::shared_ptr<engine::Prefab>> popupPrefabs;
};

}  // namespace vorn
