/*
 * Covers a pop-up from its creation under the safe area to its destruction after hiding. A
 * background tap calls Disappear, and OnDisappearingComplete then starts a task that destroys the
 * object at the end of the frame. PopUpSystem filters the window registry at each request, so its
 * answers follow whatever is registered at that moment.
 */
#include "game/ui/popups/pop_up_system.h"

#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "game/ui/windows/static_main_canvas.h"

namespace vorn {

engine::LayoutRect* BasePopUp::Contents() {
  // Looked up on first use and kept. With no children the result is null and the next call
  // searches again.
  if (!contents_) {
    const auto& children = transform().Children();
    if (!children.empty()) contents_ = children.front()->gameObject().GetComponent<engine::LayoutRect>();
  }
  return contents_.Get();
}

engine::Button* BasePopUp::backgroundButton() {
  if (!_backgroundButton) _backgroundButton = gameObject().GetComponentInChildren<engine::Button>(false);
  return _backgroundButton.Get();
}

// Overrides must call this one, or the background tap will not close the pop-up.
void BasePopUp::Initialize() {
  if (engine::Button* button = backgroundButton()) {
    button->onClick.Add([this] { OnBackgroundTap(); });
  } else {
    engine::log::Warning("{} on '{}' has no background button: it can only be closed from code.",
                         StringExtentions::GetLastType(FullTypeName(typeid(*this))), gameObject().Name());
  }
}

void BasePopUp::OnBackgroundTap() { Disappear(std::nullopt, std::nullopt, false); }

void BasePopUp::OnDisappearingComplete() {
  // A second completion before the frame ends must not start a second destruction task.
  if (pendingDestruction_.IsValid()) return;
  pendingDestruction_ = StartTask(DestroyAtEndOfFrame());
}

engine::Task BasePopUp::DestroyAtEndOfFrame() {
  // Waiting lets the code that is still finishing the hide use the object for the rest of this
  // frame.
  co_await engine::EndOfFrame();
  pendingDestruction_ = {};
  // Destroyed by other means meanwhile, the task would have ended with the object.
  if (!gameObject().IsBeingDestroyed()) engine::Destroy(&gameObject());
}

engine::LayoutRect* PopUpSystem::SafeAreaContainer() {
  auto* windows = Vorn::GetSystem<WindowSystem>();
  auto* main = windows ? windows->ForceGet<StaticMainCanvas>() : nullptr;
  return main ? main->SafeAreaContainer() : nullptr;
}

std::vector<IPopUp*> PopUpSystem::popUps() const {
  std::vector<IPopUp*> out;
  if (!Vorn::IsRegistered<WindowSystem>()) return out;
  // IPopUp inherits IWindow virtually, so only dynamic_cast can go down from one to the other.
  for (IWindow* w : Vorn::GetSystem<WindowSystem>()->Windows())
    if (auto* p = dynamic_cast<IPopUp*>(w)) out.push_back(p);
  return out;
}

void PopUpSystem::HideAll(std::optional<float> delay, std::optional<float> duration) {
  // The loop walks a separate list, so registry changes made during Disappear cannot upset it.
  for (IPopUp* p : popUps()) p->Disappear(delay, duration, false);
}

void PopUpSystem::LogMissingTemplate() {
  engine::log::Error("Popup prefab can not be found on popupPrefabs List. Please add prefab to list on PopupService!");
}

engine::SceneObject* PopUpSystem::Instantiate(const engine::Prefab& prefab) {
  // The prefab's own database takes precedence, with the main one as fallback. If there is no
  // container, the copy is placed without a parent.
  engine::ContentDatabase* db = prefab.Database() ? prefab.Database() : &engine::ContentDatabase::Main();
  engine::LayoutRect* container = SafeAreaContainer();
  return db->Instantiate(prefab, engine::Placement::Under(container ? &container->transform() : nullptr, false));
}

}  // namespace vorn
