/*
 * Keeps the list of registered windows and prepares newly created ones for display. Create
 * instantiates a template and passes the window to PlaceCreated; the window joins the list later,
 * when its own OnStart calls Add. Entries are references that are checked on each read, so a
 * destroyed window drops out of Windows() even before it is erased.
 */
#include "game/ui/windows/window_system.h"

#include <algorithm>

#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/ui/layout_rect.h"
#include "game/gameplay/camera/camera_system.h"

namespace vorn {

engine::Camera* FindUiCamera() {
  auto* cameras = Vorn::GetSystem<CameraSystem>();
  return cameras ? cameras->UICamera() : nullptr;
}

std::vector<IWindow*> WindowSystem::Windows() const {
  std::vector<IWindow*> live;
  for (const auto& ref : windows)
    if (auto* c = ref.Get(); c && !c->IsBeingDestroyed()) live.push_back(dynamic_cast<IWindow*>(c));
  return live;
}

void WindowSystem::Add(IWindow* panel) {
  auto* c = dynamic_cast<engine::Component*>(panel);
  if (!c) return;
  // Forget destroyed entries while here so the list never grows with dead ones.
  std::erase_if(windows, [](const engine::Ref<engine::Component>& r) { return !r.Get(); });
  // A repeated Add keeps the original position, which matters because Get prefers the window
  // registered last.
  for (const auto& ref : windows)
    if (ref.Get() == c) return;
  windows.emplace_back(c);
}

void WindowSystem::Remove(IWindow* panel) {
  auto* c = dynamic_cast<engine::Component*>(panel);
  auto it = std::find_if(windows.begin(), windows.end(), [c](const engine::Ref<engine::Component>& r) { return r.Get() == c; });
  if (it != windows.end()) windows.erase(it);
}

engine::SceneObject* WindowSystem::Instantiate(const engine::Prefab& prefab) {
  // The prefab's own database comes first; the main one serves prefabs that have none.
  engine::ContentDatabase* db = prefab.Database();
  if (!db) db = &engine::ContentDatabase::Main();
  return db->Instantiate(prefab, engine::Placement::Own());
}

void WindowSystem::PlaceCreated(IWindow& window) {
  if (auto* rect = window.RectTransform()) rect->transform().SetAsLastSibling();
  engine::Canvas* canvas = window.Canvas();
  // Windows authored with another render mode keep their canvas settings.
  if (canvas && window.CameraRenderMode() == engine::RenderMode::ScreenSpaceCamera) {
    canvas->SetRenderMode(engine::RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(FindUiCamera());
    canvas->SetPlaneDistance(static_cast<float>(PLANE_DISTANCE));
  }
}

}  // namespace vorn
