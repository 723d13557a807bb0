#pragma once
// How the loaders (the scene service, the level controllers) obtain the loading window.
#include "game/ui/windows/loading_window.h"

namespace vorn {

// The loading window for a load of this type. A load that shows the window (InAndOut, InOnly)
// finds or creates it; any other load only finds one that exists already (nullptr when there is
// none), so a load that never shows the window does not bring one into being.
LoadingWindow* ObtainLoadingWindow(LoadingType loadingType);
// The live loading window, never created by asking (nullptr when there is none).
LoadingWindow* FindLoadingWindow();

}  // namespace vorn
