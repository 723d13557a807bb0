/*
 * Fades the loading cover by tweening its canvas group's alpha, and lets a load wait for the fade.
 * The sequences in BaseWindow await the progress overrides, which end once FadeTo sees its tween
 * complete. The free functions start Appear or Disappear and then poll IsVisible, which changes
 * only near the end of a sequence.
 */
#include "game/ui/windows/loading_window.h"

#include <memory>

#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_tweens.h"

namespace vorn {

void LoadingWindow::Initialize() {
  if (auto* group = CanvasGroup()) group->SetAlpha(1.0f);
}

void LoadingWindow::OnPreAppear() {
  if (auto* group = CanvasGroup()) group->SetAlpha(0.0f);
}

engine::Task LoadingWindow::AppearProgress() { return FadeTo(1.0f); }

void LoadingWindow::OnPreDisappear() {
  if (auto* group = CanvasGroup()) group->SetAlpha(1.0f);
}

engine::Task LoadingWindow::DisappearProgress() {
  // Touches stay caught while the cover fades out; the sequence turns them off at its end.
  SetBlocksRaycasts(true);
  return FadeTo(0.0f);
}

engine::Task LoadingWindow::FadeTo(float alpha) {
  // Shared with the tween's callback, which may outlive this task if the window is deactivated.
  auto done = std::make_shared<bool>(false);
  engine::CanvasGroup* group = CanvasGroup();
  // Without a canvas group the task ends at once, so the sequence still completes, just without a
  // fade.
  if (!group) co_return;
  engine::DOFade(group, alpha, kFadeSeconds).SetEase(engine::Ease::Linear).OnComplete([done] { *done = true; });
  while (!*done) co_await engine::NextFrame();
}

engine::Task AppearLoadingWindowTask(engine::Ref<LoadingWindow> loadingWindow, LoadingType loadingType) {
  // InOnly passes here but ends at once in DisappearLoadingWindowTask, so the cover stays up after
  // such a load.
  if (!loadingWindow || (loadingType != LoadingType::InAndOut && loadingType != LoadingType::InOnly)) co_return;
  loadingWindow->Appear();
  while (loadingWindow && !loadingWindow->IsVisible()) co_await engine::NextFrame();
}

engine::Task DisappearLoadingWindowTask(engine::Ref<LoadingWindow> loadingWindow, LoadingType loadingType) {
  if (!loadingWindow || (loadingType != LoadingType::InAndOut && loadingType != LoadingType::OutOnly)) co_return;
  loadingWindow->Disappear(std::nullopt, std::nullopt, false);
  while (loadingWindow && loadingWindow->IsVisible()) co_await engine::NextFrame();
}

}  // namespace vorn
