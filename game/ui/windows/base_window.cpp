/*
 * Runs a window's show and hide as tasks that span several frames and carry the descendant windows
 * along. Appear and Disappear make sure Initialize has run, then start a sequence that raises its
 * flag, calls the subclass hooks, forwards to the descendants, and waits for its own progress and
 * for theirs before it changes isVisible. Those flags are the shared state: they refuse repeated
 * calls, a parent polls them on its descendants, and OnDisable clears the in-progress ones when
 * the object goes inactive.
 */
#include "game/ui/windows/base_window.h"

#include "engine/core/transform.h"
#include "engine/tasks/task_system.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_rect.h"
#include "game/framework/services/vorn.h"
#include "game/ui/windows/window_system.h"

namespace vorn {

engine::CanvasGroup* BaseWindow::CanvasGroup() {
  if (!canvasGroup_) canvasGroup_ = GetComponent<engine::CanvasGroup>();
  return canvasGroup_.Get();
}

engine::Canvas* BaseWindow::Canvas() {
  if (!canvas_) canvas_ = GetComponent<engine::Canvas>();
  return canvas_.Get();
}

engine::LayoutRect* BaseWindow::RectTransform() {
  // A separate flag, because finding no layout rectangle is a valid result; testing the reference
  // would repeat the search on every call.
  if (!rectLooked_) {
    rectLooked_ = true;
    rect_ = GetComponent<engine::LayoutRect>();
  }
  return rect_.Get();
}

const std::vector<IWindow*>& BaseWindow::Windows() {
  // The hierarchy is searched only once, so a window parented under this one after the first call
  // is not picked up.
  if (!windowsBuilt_) {
    windowsBuilt_ = true;
    // Depth first, inactive ones included; the window itself is not its own descendant.
    for (IWindow* w : gameObject().GetComponentsInChildren<IWindow>(true)) {
      auto* c = dynamic_cast<engine::Component*>(w);
      // The search also returns windows on this object. Left in, AppearSequence would wait for its
      // own isAppearing to clear and never finish.
      if (!c || &c->gameObject() == &gameObject()) continue;
      windowRefs_.emplace_back(c);
    }
  }
  // The list is refilled on every call, so the returned reference changes under anyone still
  // iterating it.
  windows_.clear();
  for (const auto& ref : windowRefs_)
    if (auto* c = ref.Get(); c && !c->IsBeingDestroyed()) windows_.push_back(dynamic_cast<IWindow*>(c));
  return windows_;
}

void BaseWindow::SetActive(bool isActive) { gameObject().SetActive(isActive); }

void BaseWindow::SetInteractible(bool isInteractible) {
  if (auto* group = CanvasGroup()) group->SetInteractable(isInteractible);
}

void BaseWindow::SetBlocksRaycasts(bool blocksRaycasts) {
  if (auto* group = CanvasGroup()) group->SetBlocksRaycasts(blocksRaycasts);
}

void BaseWindow::SetActiveBlocker(bool activate) {
  if (auto* object = blocker.Get()) object->SetActive(activate);
}

void BaseWindow::EnsureInitialized() {
  if (isInitialized) return;
  // Set before the call, so an Initialize that leads back here does not run twice.
  isInitialized = true;
  Initialize();
}

void BaseWindow::Appear(std::optional<float> delay, std::optional<float> duration) {
  if (isAppearing) return;
  EnsureInitialized();
  // Must come before StartTask, since a task cannot run on an inactive object.
  SetActive(true);
  // Activating may have run the creation hook only now; either way Initialize ran once.
  appearTask_ = StartTask(AppearSequence(delay, duration));
}

void BaseWindow::Disappear(std::optional<float> delay, std::optional<float> duration, bool disactivate) {
  if (isDisappearing) return;
  EnsureInitialized();
  if (!gameObject().ActiveInHierarchy()) {
    // No task can run on an inactive object: the sequence's outcome is reached at once.
    isDisappearing = true;
    // Follows the hooks and flags of DisappearSequence, but skips DisappearProgress and does not
    // call the descendants.
    OnPreDisappear();
    SetBlocksRaycasts(false);
    isDisappearing = false;
    isVisible = false;
    OnDisappearingComplete();
    SetBlocksRaycasts(false);
    if (disactivate) SetActive(false);
    return;
  }
  disappearTask_ = StartTask(DisappearSequence(delay, duration, disactivate));
}

engine::Task BaseWindow::AppearSequence(std::optional<float> delay, std::optional<float> duration) {
  isAppearing = true;
  OnPreAppear();
  SetBlocksRaycasts(true);
  // Iterates over a copy, because a descendant's hooks may call Windows() and refill the shared
  // list.
  for (IWindow* w : std::vector<IWindow*>(Windows())) w->Appear(delay, duration);
  co_await engine::NextFrame();
  co_await AppearProgress();
  while (AnyDescendantAppearing()) co_await engine::NextFrame();
  SetBlocksRaycasts(true);
  isVisible = true;
  isAppearing = false;
  OnAppearingComplete();
}

engine::Task BaseWindow::DisappearSequence(std::optional<float> delay, std::optional<float> duration,
                                           bool disactivate) {
  isDisappearing = true;
  OnPreDisappear();
  // Passes false so that the descendants stay active; disactivate applies to this object alone.
  for (IWindow* w : std::vector<IWindow*>(Windows())) w->Disappear(delay, duration, false);
  SetBlocksRaycasts(false);
  co_await engine::NextFrame();
  co_await DisappearProgress();
  while (AnyDescendantDisappearing()) co_await engine::NextFrame();
  isDisappearing = false;
  isVisible = false;
  OnDisappearingComplete();
  // Repeated because a DisappearProgress override may have turned touches back on, as
  // LoadingWindow does.
  SetBlocksRaycasts(false);
  // Comes last: deactivating the object reaches OnDisable, which stops this very task.
  if (disactivate) SetActive(false);
}

engine::Task BaseWindow::AppearProgress() { co_await engine::NextFrame(); }

engine::Task BaseWindow::DisappearProgress() { co_await engine::NextFrame(); }

bool BaseWindow::AnyDescendantAppearing() {
  for (IWindow* w : Windows())
    if (w->IsAppearing()) return true;
  return false;
}

bool BaseWindow::AnyDescendantDisappearing() {
  for (IWindow* w : Windows())
    if (w->IsDisappearing()) return true;
  return false;
}

void BaseWindow::OnCreate() { EnsureInitialized(); }

void BaseWindow::OnStart() {
  if (auto* system = Vorn::GetSystem<WindowSystem>()) system->Add(this);
}

void BaseWindow::OnDisable() {
  // While the object is still active in the hierarchy the sequences keep running. isVisible is not
  // touched here, so it keeps the result of the last completed sequence.
  if (!gameObject().ActiveInHierarchy()) {
    // Deactivation ends the sequences' tasks; a flag left set would refuse every later call.
    engine::TaskSystem::Stop(appearTask_);
    engine::TaskSystem::Stop(disappearTask_);
    isAppearing = false;
    isDisappearing = false;
  }
  OnWindowDisabled();
}

void BaseWindow::OnDestroyed() {
  // Both checks precede GetSystem, so a window destroyed after the services are gone simply
  // returns.
  if (!SingletonScriptlet<Vorn>::HasInstance()) return;
  if (!Vorn::IsRegistered<WindowSystem>()) return;
  if (auto* system = Vorn::GetSystem<WindowSystem>()) system->Remove(this);
}

}  // namespace vorn
