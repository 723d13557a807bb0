#pragma once
// BaseWindow: the one implementation of IWindow. Subclasses put their animations into
// AppearProgress / DisappearProgress and their set-up into the OnPre... hooks.
//
// Appear: IsAppearing at once, OnPreAppear, touches on, the descendant windows appear, one frame,
// AppearProgress, then wait for every descendant; then IsVisible and not IsAppearing together,
// and OnAppearingComplete (base: blocker off).
// Disappear: IsDisappearing at once, OnPreDisappear, the descendants disappear, touches off, one
// frame, DisappearProgress, wait for the descendants; then not IsDisappearing and not IsVisible,
// OnDisappearingComplete, and with disactivate the object is deactivated.
//
// A sequence cut short by the object being deactivated clears its in-progress flag, so the
// window can appear (or disappear) again later. Initialize runs once per window object, at the
// first of its creation, Appear and Disappear.
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/ui/windows/i_window.h"

namespace vorn {

class BaseWindow : public engine::Component, public virtual IWindow {
 public:
  engine::RenderMode CameraRenderMode() const override { return cameraRenderMode; }
  bool IsInitialized() const override { return isInitialized; }
  bool IsVisible() const override { return isVisible; }
  bool IsAppearing() const override { return isAppearing; }
  bool IsDisappearing() const override { return isDisappearing; }
  engine::CanvasGroup* CanvasGroup() override;
  engine::Canvas* Canvas() override;
  engine::LayoutRect* RectTransform() override;
  const std::vector<IWindow*>& Windows() override;
  void SetActive(bool isActive) override;
  void SetInteractible(bool isInteractible) override;
  void Appear(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt) override;
  void Disappear(std::optional<float> delay = std::nullopt, std::optional<float> duration = std::nullopt,
                 bool disactivate = false) override;

  // Whether the window's elements catch touches at all.
  void SetBlocksRaycasts(bool blocksRaycasts);
  // Switches the authored blocker object on or off; nothing when none is assigned.
  void SetActiveBlocker(bool activate);
  engine::SceneObject* Blocker() const { return blocker.Get(); }

  // Authoring in code (content sets these fields).
  void SetCameraRenderMode(engine::RenderMode mode) { cameraRenderMode = mode; }
  void SetBlocker(engine::SceneObject* object) { blocker = object; }

 protected:
  // One-time set-up of the window object.
  virtual void Initialize() {}
  virtual void OnPreAppear() {}
  // Base: waits one frame.
  virtual engine::Task AppearProgress();
  // Base: the blocker goes off.
  virtual void OnAppearingComplete() { SetActiveBlocker(false); }
  virtual void OnPreDisappear() {}
  // Base: waits one frame.
  virtual engine::Task DisappearProgress();
  virtual void OnDisappearingComplete() {}
  // Called when the window's object stops being active (after the sequences' flags are cleared).
  virtual void OnWindowDisabled() {}

  // Runs Initialize unless it has run.
  void EnsureInitialized();

  // Engine hooks: creation initialises, start registers with WindowSystem, destruction unregisters.
  void OnCreate() override;
  void OnStart() override;
  void OnDisable() final;
  void OnDestroyed() override;

 private:
  friend void RegisterUiContentTypes();

  engine::Task AppearSequence(std::optional<float> delay, std::optional<float> duration);
  engine::Task DisappearSequence(std::optional<float> delay, std::optional<float> duration, bool disactivate);
  bool AnyDescendantAppearing();
  bool AnyDescendantDisappearing();

  engine::RenderMode cameraRenderMode = engine::RenderMode::ScreenSpaceCamera;
  engine::Ref<engine::SceneObject> blocker;
  bool isInitialized = false;
  bool isVisible = false;
  bool isAppearing = false;
  bool isDisappearing = false;
  engine::Ref<engine::CanvasGroup> canvasGroup_;
  engine::Ref<engine::Canvas> canvas_;
  engine::Ref<engine::LayoutRect> rect_;
  bool rectLooked_ = false;
  bool windowsBuilt_ = false;
  std::vector<engine::Ref<engine::Component>> windowRefs_;  // the descendants, found once
  std::vector<IWindow*> windows_;                           // the live ones among them
  engine::TaskHandle appearTask_;
  engine::TaskHandle disappearTask_;
};

}  // namespace vorn
