// Canvases through the interface camera, and the invisible touch target.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "game/ui/windows/non_main_scene_canvas.h"
#include "ui_fixture.h"

namespace uitest {
namespace {

// Checks that canvases meant for a camera are bound to the one tagged as the interface camera, and
// that an invisible graphic takes part in raycasts without being drawn. The camera is made first,
// so that it exists when a canvas or window is set up. Canvases made directly and windows made
// from templates go through the same checks of camera and plane distance.
class CanvasHelpersTest : public UiTest {
 protected:
  engine::Camera& MakeUiCamera() {
    auto* o = engine::SceneObject::Create("UI Camera");
    o->SetTag("UICamera");
    return o->AddComponent<engine::Camera>();
  }
};

TEST_F(CanvasHelpersTest, CameraCanvasesGetTheInterfaceCameraAtPlaneDistance100) {
  engine::Camera& camera = MakeUiCamera();
  // A canvas of another scene, set up when it is made.
  {
    // Holds the creation hooks back until the object has both components, so the helper finds a
    // finished canvas when it sets it up.
    engine::ActivationBatch batch;
    auto* o = engine::SceneObject::Create("Level Canvas");
    auto& canvas = o->AddComponent<engine::Canvas>();
    // Differs from the expected 100, so the check below shows that the helper overwrote it.
    canvas.SetPlaneDistance(7);
    o->AddComponent<vorn::NonMainSceneCanvas>();
  }
  auto* levelCanvas = engine::SceneManager::FindObjectByName("Level Canvas")->GetComponent<engine::Canvas>();
  EXPECT_EQ(levelCanvas->RenderMode(), engine::RenderMode::ScreenSpaceCamera);
  EXPECT_EQ(levelCanvas->WorldCamera(), &camera);
  EXPECT_EQ(levelCanvas->PlaneDistance(), 100.0f);
  // A window made from a template meant for the camera; one meant as an overlay is left alone.
  auto cameraWindow = WindowTemplate("CameraWindow", "ProbeWindow");
  // Registered by list, so Create() without an argument finds the template by its window class.
  // The overlay below is handed over directly instead.
  Windows().SetWindowPrefabs({cameraWindow});
  auto* w = Windows().Create<ProbeWindow>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Canvas()->WorldCamera(), &camera);
  // The distance of 5 would become 100 if the overlay were treated like a camera window.
  const std::string path = WriteContent("prefabs/Overlay.prefab", R"({ "name": "Overlay", "components": [
      { "type": "OtherWindow", "cameraRenderMode": "ScreenSpaceOverlay" },
      { "type": "Canvas", "renderMode": "ScreenSpaceOverlay", "planeDistance": 5 },
      { "type": "CanvasGroup" }, { "type": "LayoutRect" } ] })");
  auto* overlay = Windows().Create<OtherWindow>(Template(path));
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->Canvas()->RenderMode(), engine::RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(overlay->Canvas()->PlaneDistance(), 5.0f) << "kept as authored";
}

TEST_F(CanvasHelpersTest, TheInvisibleTargetCatchesTouchesAndDrawsNothing) {
  auto* root = engine::SceneObject::Create("Canvas");
  root->AddComponent<engine::Canvas>();
  auto* o = engine::SceneObject::Create("Target", &root->transform());
  auto& rect = o->AddComponent<engine::LayoutRect>();
  // Anchors from corner to corner with a zero size delta stretch the target over its whole parent,
  // so a touch anywhere on the canvas should reach it.
  rect.SetAnchors({0, 0}, {1, 1}, {0.5f, 0.5f});
  rect.SetSizeDelta({0, 0});
  auto& target = o->AddComponent<vorn::NonDrawingGraphic>();
  Frames(1);
  auto hits = engine::EventSystem::RaycastAll({540, 960});
  // Exactly one hit: the canvas itself does not count as a target.
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits.front(), &target);
  engine::UiDrawList list;
  engine::ui::BuildDrawList(list);
  // Checked together with the hit above, this shows that the target is active and still adds no
  // quads.
  EXPECT_TRUE(list.Quads().empty());
}

}  // namespace
}  // namespace uitest
