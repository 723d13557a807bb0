#pragma once
// The loading window as every loader (the scene service, the level controllers) drives it.
#include "engine/tasks/task.h"
#include "game/flow/scenes/loading_type.h"

namespace vorn {

class LoadingWindow;

// The loading window for a load of this type. A load that shows the window finds or creates
// it; any other load only finds one that exists already (nullptr when there is none), so a
// load that never shows the window does not bring one into being.
LoadingWindow* ObtainLoadingWindow(LoadingType loadingType);
// The live loading window, never created by asking (nullptr when there is none).
LoadingWindow* FindLoadingWindow();

// InAndOut or InOnly: fades the window in and ends once it reports itself visible. Otherwise,
// or without a window, ends at once. Ends early if the window is destroyed meanwhile.
engine::Task AppearLoadingWindowSteps(LoadingWindow* loadingWindow, LoadingType loadingType);
// InAndOut or OutOnly: fades the window out (leaving it active) and ends once it reports itself
// hidden. Otherwise, or without a window, ends at once.
engine::Task DisappearLoadingWindowSteps(LoadingWindow* loadingWindow, LoadingType loadingType);

// Whether the window is up (false without one).
bool IsLoadingWindowVisible(const LoadingWindow* loadingWindow);

}  // namespace vorn
