/*
 * Looks up the loading window through the window system, creating one only for loads that bring it
 * up.
 */
#include "game/flow/scenes/loading_window_steps.h"

#include "game/framework/services/vorn.h"
#include "game/ui/windows/window_system.h"

namespace vorn {

LoadingWindow* ObtainLoadingWindow(LoadingType loadingType) {
  // None and OutOnly take this branch, so a fade-out alone gets nullptr when no window exists.
  if (loadingType != LoadingType::InAndOut && loadingType != LoadingType::InOnly) return FindLoadingWindow();
  auto* windows = Vorn::GetSystem<WindowSystem>();
  return windows ? windows->ForceGet<LoadingWindow>() : nullptr;
}

LoadingWindow* FindLoadingWindow() {
  if (!Vorn::IsRegistered<WindowSystem>()) return nullptr;
  auto* windows = Vorn::GetSystem<WindowSystem>();
  return windows ? windows->Get<LoadingWindow>() : nullptr;
}

}  // namespace vorn
