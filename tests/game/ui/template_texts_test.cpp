// The project's interface templates: every text that does not wrap fits the width of its
// rectangle, so no label runs past the panel or button it sits on.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/text.h"
#include "game_fixture.h"

namespace uitest {
namespace {

class TemplateTextsTest : public GameTest {};

TEST_F(TemplateTextsTest, EveryTextFitsItsRectangle) {
  engine::Screen::SetSize(1080, 1920);
  const auto dir = std::filesystem::path(BELTRUNNER_SOURCE_DIR) / "content" / "prefabs" / "ui";
  int texts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".prefab") continue;
    const std::string path = "prefabs/ui/" + entry.path().filename().string();
    SCOPED_TRACE(path);
    engine::SceneObject* copy = content_->Instantiate(path);
    ASSERT_NE(copy, nullptr);
    for (engine::Text* text : copy->GetComponentsInChildren<engine::Text>(true)) {
      if (text->WordWrap() || text->GetText().empty() || !text->Rect()) continue;
      ++texts;
      const float width = text->Rect()->Rect().width;
      EXPECT_LE(text->Measure().size.x, width)
          << text->gameObject().Path() << " \"" << text->GetText() << "\" is wider than its rectangle";
    }
    engine::DestroyImmediate(copy);
  }
  EXPECT_GT(texts, 0);
}

}  // namespace
}  // namespace uitest
