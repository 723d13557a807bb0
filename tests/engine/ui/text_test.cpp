#include <gtest/gtest.h>

#include <algorithm>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_util.h"

using namespace engine;
using namespace uitest;

namespace {

struct TextScene {
  Application app;
  Canvas* canvas;
  Text* text;
  TextScene() {
    ui::Install(app);
    canvas = &MakeCanvas();
    LayoutRect& r = MakeRect("Label", canvas->transform(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {600, 200});
    text = &r.gameObject().AddComponent<Text>();
  }
  const std::vector<ScreenQuad>& Draw() {
    app.RunFrames(1);
    return ui::FrameDrawList().Quads();
  }
};

TEST(Text, DrawsOneGlyphQuadPerVisibleCharacter) {
  struct Case {
    const char* text;
    int glyphs, lines;
  };
  const Case cases[] = {
      {"", 0, 1}, {"Level 12", 7, 1}, {"  a  ", 1, 1}, {"a\nb\n\nc", 3, 4}, {"Grüße!", 6, 1}, {"\xff\xfe", 2, 1},
  };
  TextScene s;
  for (const Case& c : cases) {
    s.text->SetText(c.text);
    const auto& quads = s.Draw();
    EXPECT_EQ(static_cast<int>(quads.size()), c.glyphs) << c.text;
    TextMetrics m = s.text->Measure();
    EXPECT_EQ(m.visibleCharacters, c.glyphs) << c.text;
    EXPECT_EQ(m.lineCount, c.lines) << c.text;
    for (const auto& q : quads) {
      EXPECT_TRUE(q.alphaOnlyTexture);
      EXPECT_NE(q.texture.memoryId, 0u);
    }
  }
}

TEST(Text, GlyphsSampleInkFromTheAtlas) {
  TextScene s;
  s.text->SetText("W");
  const auto& quads = s.Draw();
  ASSERT_EQ(quads.size(), 1u);
  const MemoryTexture* tex = UiDrawList::FindMemoryTexture(quads[0].texture.memoryId);
  ASSERT_NE(tex, nullptr);
  ASSERT_EQ(tex->channels, 1);
  int x0 = static_cast<int>(quads[0].uvMin.x * tex->width), x1 = static_cast<int>(quads[0].uvMax.x * tex->width);
  int y0 = static_cast<int>(quads[0].uvMin.y * tex->height), y1 = static_cast<int>(quads[0].uvMax.y * tex->height);
  int ink = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) ink += tex->pixels[static_cast<size_t>(y) * tex->width + x] > 128;
  EXPECT_GT(ink, 20);
  // Quad size in pixels roughly matches the glyph at 36 units on a 1080x1920 screen.
  float h = quads[0].corners[1].y - quads[0].corners[0].y;
  EXPECT_GT(h, 20);
  EXPECT_LT(h, 40);
}

TEST(Text, MetricsFollowSizeSpacingAndAlignment) {
  TextScene s;
  s.text->SetText("WWW");
  float w = s.text->PreferredWidth();
  s.text->SetText("iii");
  float narrow = s.text->PreferredWidth();
  EXPECT_GT(narrow, 0);
  EXPECT_GT(w, 2 * narrow);
  s.text->SetText("WWW");
  s.text->SetFontSize(72);
  EXPECT_NEAR(s.text->PreferredWidth(), 2 * w, 1e-3f);
  s.text->SetFontSize(36);
  s.text->SetCharacterSpacing(50);  // half an em after each of the first two characters
  EXPECT_NEAR(s.text->PreferredWidth(), w + 2 * 18.0f, 1e-3f);
  s.text->SetCharacterSpacing(0);

  // Centred text sits around the rectangle's centre; right-aligned ends at its right edge.
  s.text->SetAlignment(HorizontalAlignment::Center, VerticalAlignment::Middle);
  auto quads = s.Draw();
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (auto& q : quads)
    for (auto& c : q.corners) {
      minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
      minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
  EXPECT_NEAR((minX + maxX) / 2, 540, 4);
  EXPECT_NEAR((minY + maxY) / 2, 960, 8);
  s.text->SetAlignment(HorizontalAlignment::Right, VerticalAlignment::Top);
  quads = s.Draw();
  float right = 0, top = 0;
  for (auto& q : quads) right = std::max(right, q.corners[2].x), top = std::max(top, q.corners[2].y);
  EXPECT_NEAR(right, 840, 4);
  EXPECT_LE(top, 1060);
  EXPECT_GT(top, 1030);
}

TEST(Text, WordWrapBreaksAtSpacesToFitTheWidth) {
  TextScene s;
  s.text->SetText("one two three four five six seven eight nine ten");
  EXPECT_EQ(s.text->Measure().lineCount, 1);
  s.text->SetWordWrap(true);
  TextMetrics m = s.text->Measure();
  EXPECT_GT(m.lineCount, 1);
  EXPECT_LE(m.size.x, 600.0f);
  EXPECT_EQ(m.visibleCharacters, 39);
}

TEST(Text, MissingOrBrokenFontIsLoggedOnceAndDrawsNothing) {
  LogCapture capture;
  TextScene s;
  s.text->SetFont("fonts/NoSuchFont.ttf");
  s.text->SetText("Hello");
  EXPECT_TRUE(s.Draw().empty());
  s.Draw();
  EXPECT_EQ(capture.Count("Font 'fonts/NoSuchFont.ttf' cannot be loaded"), 1);
  EXPECT_EQ(s.text->Measure().visibleCharacters, 0);
  // A file that exists but is no font.
  s.text->SetFont("fonts/README");
  EXPECT_TRUE(s.Draw().empty());
  EXPECT_TRUE(capture.Contains(LogType::Error, "Font 'fonts/README' cannot be loaded: the file is not a TrueType font."));
}

}  // namespace
