#include "game/flow/scenes/loading_window_steps.h"

// PENDING: the window framework's LoadingWindow and WindowSystem.
namespace vorn {

LoadingWindow* ObtainLoadingWindow(LoadingType) { return nullptr; }
LoadingWindow* FindLoadingWindow() { return nullptr; }
engine::Task AppearLoadingWindowSteps(LoadingWindow*, LoadingType) { co_return; }
engine::Task DisappearLoadingWindowSteps(LoadingWindow*, LoadingType) { co_return; }
bool IsLoadingWindowVisible(const LoadingWindow*) { return false; }

}  // namespace vorn
