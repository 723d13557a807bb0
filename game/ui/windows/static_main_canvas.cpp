/*
 * Sets the root canvas to the shared plane distance and finds the safe-area rectangle on demand.
 */
#include "game/ui/windows/static_main_canvas.h"

#include "game/ui/windows/safe_area.h"
#include "game/ui/windows/window_system.h"

namespace vorn {

void StaticMainCanvas::Initialize() {
  if (auto* canvas = Canvas()) canvas->SetPlaneDistance(static_cast<float>(WindowSystem::PLANE_DISTANCE));
}

engine::LayoutRect* StaticMainCanvas::SafeAreaContainer() {
  // A miss is not remembered, so later calls search again until a SafeArea is found.
  if (!safeAreaContainer_) {
    if (auto* area = gameObject().GetComponentInChildren<SafeArea>(false))
      safeAreaContainer_ = area->GetComponent<engine::LayoutRect>();
  }
  return safeAreaContainer_.Get();
}

}  // namespace vorn
