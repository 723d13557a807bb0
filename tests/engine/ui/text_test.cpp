/*
 * Runs text through whole frames and checks the glyph quads, atlas pixels and measurements that
 * come out. Both scenes install the UI, place one Text and, when drawn, run a frame and read the
 * quads of that frame's draw list; Measure and PreferredWidth answer without a frame. The first
 * tests look at one property at a time. The last compares a label changed after it was laid out
 * with one that had the change from the start, so a kept layout that misses a change shows up as a
 * difference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/render/screen.h"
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
  // The reference leads to the draw list itself, not to a copy, so a caller that runs another
  // frame must copy the quads first if it still needs them.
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
  // Spaces and line breaks draw nothing, so "Level 12" gives 7 glyphs. Lines are counted even when
  // empty: four in "a\nb\n\nc", and one for no text at all. "Grüße!" counts 6 characters, not its
  // 8 bytes in UTF-8, and the two bytes that are not valid UTF-8 still give a glyph each.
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
  // Atlas coordinates run from 0 to 1, so multiplying by the atlas size gives the glyph's box in
  // pixels.
  int x0 = static_cast<int>(quads[0].uvMin.x * tex->width), x1 = static_cast<int>(quads[0].uvMax.x * tex->width);
  int y0 = static_cast<int>(quads[0].uvMin.y * tex->height), y1 = static_cast<int>(quads[0].uvMax.y * tex->height);
  // Counts pixels that are more than half covered; with one byte a pixel, row * width + x finds
  // each one.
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
  // 36 is the size the label starts with, so w was measured at half of 72 and must double.
  EXPECT_NEAR(s.text->PreferredWidth(), 2 * w, 1e-3f);
  s.text->SetFontSize(36);
  s.text->SetCharacterSpacing(50);  // half an em after each of the first two characters
  // The spacing counts in hundredths of an em: 0.5 * 36 = 18 a gap, and three letters have two
  // gaps.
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
  // The label is 600 by 200 around (540,960), so its right edge is at 540 + 300 = 840 and its top
  // at 960 + 100 = 1060.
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
  // The letters alone add up to 39; the nine spaces between the words are not counted.
  EXPECT_EQ(m.visibleCharacters, 39);
}

TEST(Text, MissingOrBrokenFontIsLoggedOnceAndDrawsNothing) {
  LogCapture capture;
  TextScene s;
  s.text->SetFont("fonts/NoSuchFont.ttf");
  s.text->SetText("Hello");
  EXPECT_TRUE(s.Draw().empty());
  // A second frame with the same font must not log the error again.
  s.Draw();
  EXPECT_EQ(capture.Count("Font 'fonts/NoSuchFont.ttf' cannot be loaded"), 1);
  EXPECT_EQ(s.text->Measure().visibleCharacters, 0);
  // A file that exists but is no font.
  s.text->SetFont("fonts/README");
  EXPECT_TRUE(s.Draw().empty());
  EXPECT_TRUE(capture.Contains(LogType::Error, "Font 'fonts/README' cannot be loaded: the file is not a TrueType font."));
}

}  // namespace

namespace engine_text_cache {

// A label stretched inside a panel, so that it can change through its own settings, its own
// rectangle, its parent's rectangle or the screen's scale.
struct LabelScene {
  Application app;
  LayoutRect* panel;
  LayoutRect* label;
  Text* text;
  LabelScene() {
    ui::Install(app);
    // The screen size is static and outlives an application. A case below raises it, so every
    // scene puts it back.
    Screen::SetSize(1080, 1920);
    Canvas& canvas = MakeCanvas();
    panel = &MakeRect("Panel", canvas.transform(), {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 100}, {640, 300});
    label = &MakeRect("Label", panel->transform(), {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -40});
    text = &label->gameObject().AddComponent<Text>();
    text->SetText("one two three four five six seven eight nine");
    text->SetColor(Color(1, 0.5f, 0.25f, 1));
  }
  // The quads and the pixel size of each one's atlas (texture ids differ between applications).
  struct Drawn {
    // Held by value, because the result is compared after the scene that drew it is gone.
    std::vector<ScreenQuad> quads;
    std::vector<Vec2> atlasSizes;
    TextMetrics metrics;
  };
  Drawn Draw() {
    app.RunFrames(1);
    Drawn d{ui::FrameDrawList().Quads(), {}, text->Measure()};
    for (const ScreenQuad& q : d.quads) {
      const MemoryTexture* t = UiDrawList::FindMemoryTexture(q.texture.memoryId);
      d.atlasSizes.push_back(t ? Vec2(t->width, t->height) : Vec2(0));
    }
    return d;
  }
};

// Corners may differ by a thousandth of a pixel, while atlas sizes, atlas coordinates and colours
// must match exactly. Quads are compared by index, so the order of the glyphs counts too.
void ExpectSameQuads(const LabelScene::Drawn& gotDrawn, const LabelScene::Drawn& wantDrawn) {
  const std::vector<ScreenQuad>& got = gotDrawn.quads;
  const std::vector<ScreenQuad>& want = wantDrawn.quads;
  EXPECT_EQ(gotDrawn.metrics.size, wantDrawn.metrics.size);
  EXPECT_EQ(gotDrawn.metrics.lineCount, wantDrawn.metrics.lineCount);
  EXPECT_EQ(gotDrawn.metrics.visibleCharacters, wantDrawn.metrics.visibleCharacters);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(gotDrawn.atlasSizes[i], wantDrawn.atlasSizes[i]);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(got[i].corners[k].x, want[i].corners[k].x, 1e-3f);
      EXPECT_NEAR(got[i].corners[k].y, want[i].corners[k].y, 1e-3f);
    }
    EXPECT_EQ(got[i].uvMin, want[i].uvMin);
    EXPECT_EQ(got[i].uvMax, want[i].uvMax);
    EXPECT_EQ(got[i].color, want[i].color);
  }
}

// The layout is kept between frames: after each kind of change the label must draw exactly what
// a label set up that way from the start draws.
TEST(Text, DrawsAsAFreshLayoutAfterEachKindOfChange) {
  struct Case {
    const char* name;
    std::function<void(LabelScene&)> change;
    // Applied to both labels before their first layout. The case for a narrower rectangle turns
    // wrapping on here, since without it a new width would not move any line break.
    std::function<void(LabelScene&)> setup = [](LabelScene&) {};  // before the first layout
  };
  const std::vector<Case> cases = {
      {"nothing", [](LabelScene&) {}},
      {"the same text again", [](LabelScene& s) { s.text->SetText("one two three four five six seven eight nine"); }},
      {"other text", [](LabelScene& s) { s.text->SetText("Level 12\nBest 40"); }},
      {"font size", [](LabelScene& s) { s.text->SetFontSize(50); }},
      {"character spacing", [](LabelScene& s) { s.text->SetCharacterSpacing(20); }},
      {"horizontal alignment", [](LabelScene& s) { s.text->SetAlignment(HorizontalAlignment::Right, VerticalAlignment::Top); }},
      {"vertical alignment", [](LabelScene& s) { s.text->SetAlignment(HorizontalAlignment::Left, VerticalAlignment::Bottom); }},
      {"word wrap", [](LabelScene& s) { s.text->SetWordWrap(true); }},
      {"narrower rectangle, wrapped", [](LabelScene& s) { s.label->SetSizeDelta({-300, -40}); },
       [](LabelScene& s) { s.text->SetWordWrap(true); }},
      {"own rectangle's size", [](LabelScene& s) { s.label->SetSizeDelta({-200, 100}); }},
      {"own pivot", [](LabelScene& s) { s.label->SetPivot({0, 1}); }},
      {"parent rectangle's size, wrapped", [](LabelScene& s) { s.panel->SetSizeDelta({900, 500}); },
       [](LabelScene& s) { s.text->SetWordWrap(true); }},
      {"parent rectangle's size, centred", [](LabelScene& s) { s.panel->SetSizeDelta({900, 500}); },
       [](LabelScene& s) { s.text->SetAlignment(HorizontalAlignment::Center, VerticalAlignment::Middle); }},
      {"parent moved", [](LabelScene& s) { s.panel->SetAnchoredPosition({-200, -300}); }},
      {"screen size (a larger atlas)", [](LabelScene&) { Screen::SetSize(2160, 3840); }},
      {"colour", [](LabelScene& s) { s.text->SetColor(Color(0, 1, 0, 0.5f)); }},
      {"font that cannot be loaded", [](LabelScene& s) { s.text->SetFont("fonts/NoSuchFont.ttf"); }},
  };
  LogCapture quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared outside the block so that the first scene, with its application, is destroyed
    // before the second is built.
    LabelScene::Drawn fresh;
    {
      LabelScene s;
      c.setup(s);
      c.change(s);
      fresh = s.Draw();  // the first layout, with the change already made
    }
    LabelScene s;
    c.setup(s);
    // Makes sure that a layout exists and draws something before the change; otherwise the change
    // would meet nothing kept, and the comparison would prove little.
    ASSERT_FALSE(s.Draw().quads.empty());
    c.change(s);
    ExpectSameQuads(s.Draw(), fresh);
    ExpectSameQuads(s.Draw(), fresh);  // and again from what was kept
  }
}

}  // namespace engine_text_cache
