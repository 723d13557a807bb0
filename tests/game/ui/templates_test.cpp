// The project's interface templates: only buttons, toggles and full-area covers catch touches
// (pictures and texts let them through to the input canvas), and the main canvas's safe-area
// container moves under a notch.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/selectable.h"
#include "game_fixture.h"

namespace uitest {
namespace {

// Each test builds real templates through content_, so a change to a prefab in the content folder
// can fail these tests without a code change.
class TemplatesTest : public GameTest {};

// Anchors at (0, 0) and (1, 1) with no size delta give a rectangle exactly as large as its parent.
// A missing rectangle counts as not covering.
bool CoversItsParent(engine::LayoutRect* r) {
  return r && r->AnchorMin() == engine::Vec2(0, 0) && r->AnchorMax() == engine::Vec2(1, 1) &&
         r->SizeDelta() == engine::Vec2(0, 0);
}

TEST_F(TemplatesTest, OnlyControlsAndFullAreaCoversCatchTouches) {
  PlaceGame();
  const auto dir = std::filesystem::path(BELTRUNNER_SOURCE_DIR) / "content" / "prefabs" / "ui";
  int templates = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".prefab") continue;
    ++templates;
    const std::string path = "prefabs/ui/" + entry.path().filename().string();
    SCOPED_TRACE(path);
    engine::SceneObject* copy = content_->Instantiate(path);
    ASSERT_NE(copy, nullptr);
    for (engine::Graphic* g : copy->GetComponentsInChildren<engine::Graphic>(true)) {
      if (!g->RaycastTarget()) continue;
      // The control must sit on the same object as the graphic, so a touch-catching label on a
      // child of a button is still reported.
      const bool control = g->GetComponent<engine::Selectable>() != nullptr;
      EXPECT_TRUE(control || CoversItsParent(g->Rect())) << g->gameObject().Path() << " catches touches";
    }
    engine::DestroyImmediate(copy);
  }
  // Without a minimum, an empty or moved folder would pass, as the loop would check nothing.
  EXPECT_GE(templates, 10);
}

TEST_F(TemplatesTest, ANotchMovesTheMainCanvasContainers) {
  engine::Screen::SetSize(1080, 1920);
  engine::SceneObject* systems = content_->Instantiate("prefabs/systems/UISystems.prefab");
  ASSERT_NE(systems, nullptr);
  Frames(2);
  auto* main = Windows().Get<vorn::StaticMainCanvas>();
  ASSERT_NE(main, nullptr);
  engine::LayoutRect* area = main->SafeAreaContainer();
  ASSERT_NE(area, nullptr);
  const float top = area->GetWorldCorners()[1].y;
  // The safe area starts at the bottom and is 1840 high on a 1920 screen, so the top 80 pixels are
  // cut off.
  engine::Screen::SetSafeArea({0, 0, 1080, 1840});
  Frames(1);
  EXPECT_NEAR(top - area->GetWorldCorners()[1].y, 80.0f, 0.5f) << "80 px lower, in screen pixels of an overlay canvas";
}

}  // namespace
}  // namespace uitest
