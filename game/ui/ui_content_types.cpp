#include "game/ui/ui_content_types.h"

#include "engine/content/content_types.h"
#include "engine/ui/ui_actions.h"
#include "game/ui/windows/loading_window.h"
#include "game/ui/windows/non_main_scene_canvas.h"
#include "game/ui/windows/safe_area.h"
#include "game/ui/windows/static_main_canvas.h"
#include "game/ui/windows/window_system.h"

namespace vorn {

namespace {

using engine::ContentTypes;

// Every window class carries the two authored fields of the base.
template <class W>
ContentTypes::Builder<W> Window(const char* name) {
  auto builder = ContentTypes::Component<W>(name);
  builder.template Property<engine::RenderMode>("cameraRenderMode",
                                                [](W& w, const engine::RenderMode& m) { w.SetCameraRenderMode(m); });
  builder.template Property<engine::SceneObject*>("blocker",
                                                  [](W& w, engine::SceneObject* const& o) { w.SetBlocker(o); });
  return builder;
}

void RegisterWindowFramework() {
  ContentTypes::Component<WindowSystem>("WindowSystem")
      .Property<std::vector<std::shared_ptr<engine::Prefab>>>(
          "windowPrefabs", [](WindowSystem& s, const std::vector<std::shared_ptr<engine::Prefab>>& v) { s.SetWindowPrefabs(v); });
  Window<StaticMainCanvas>("StaticMainCanvas");
  Window<LoadingWindow>("LoadingWindow");
  ContentTypes::Component<SafeArea>("SafeArea")
      .Field("ConformX", &SafeArea::ConformX)
      .Field("ConformY", &SafeArea::ConformY)
      .Field("Logging", &SafeArea::Logging);
  ContentTypes::Component<NonMainSceneCanvas>("NonMainSceneCanvas");
  ContentTypes::Component<NonDrawingGraphic>("NonDrawingGraphic")
      .Property<bool>("raycastTarget", [](NonDrawingGraphic& g, const bool& v) { g.SetRaycastTarget(v); });
}

}  // namespace

void RegisterUiContentTypes() {
  RegisterWindowFramework();
}

}  // namespace vorn
