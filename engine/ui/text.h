#pragma once
// Text: a UTF-8 string drawn in a TrueType font from content inside the element's rectangle.
// Sizes are in the canvas's layout units (font size = pixels per em at the reference
// resolution). Lines break at '\n' and, with word wrap, at spaces to fit the width.
// Characters outside printable Latin-1 show as '?'.
// The layout and the glyph rectangles are kept between frames and made again only when
// something they depend on changes (text, font, size, spacing, alignment, wrapping, the
// rectangle); a still label costs one pass over its cached glyphs per frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/graphic.h"

namespace engine {

class Font;

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

struct TextMetrics {
  Vec2 size{0, 0};             // width of the widest line, height of the block (layout units)
  int lineCount = 0;
  int visibleCharacters = 0;   // characters that draw something (not spaces)
};

class Text final : public Graphic {
 public:
  static constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";

  Text() { raycastTarget_ = false; }

  const std::string& GetText() const { return text_; }
  void SetText(std::string s);
  const std::string& Font() const { return fontPath_; }
  void SetFont(std::string contentPath);
  float FontSize() const { return fontSize_; }
  void SetFontSize(float s);
  // Extra space after each character but the last, in hundredths of an em.
  float CharacterSpacing() const { return characterSpacing_; }
  void SetCharacterSpacing(float s);
  engine::HorizontalAlignment HorizontalAlignment() const { return hAlign_; }
  engine::VerticalAlignment VerticalAlignment() const { return vAlign_; }
  void SetAlignment(engine::HorizontalAlignment h, engine::VerticalAlignment v);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v);

  // Size of the laid-out text (with word wrap: within the current rectangle's width).
  TextMetrics Measure();
  float PreferredWidth() { return Measure().size.x; }
  float PreferredHeight() { return Measure().size.y; }

  void Populate(UiDrawContext& ctx) override;

 private:
  struct Placed {
    uint32_t codepoint;
    Vec2 pen;  // layout units, local to the rectangle
  };
  // A glyph's rectangle (local units) and where it sits in the atlas.
  struct GlyphQuad {
    LayoutRectF rect;
    Vec2 uvMin, uvMax;
  };
  engine::Font* LoadedFont();
  // Lays the text out again if anything it depends on changed since the last time.
  void UpdateLayout();
  // Places every character of the current text in `box`; returns the metrics.
  TextMetrics Layout(const LayoutRectF& box, std::vector<Placed>* out);
  // The glyph rectangles of the current layout in the atlas of this pixel size.
  const std::vector<GlyphQuad>& GlyphQuads(engine::Font& font, int pixelSize, uint32_t* textureId);
  void LayoutChanged() { layoutValid_ = false; }

  std::string text_;
  std::string fontPath_ = kDefaultFont;
  std::shared_ptr<engine::Font> font_;
  bool fontTried_ = false;
  float fontSize_ = 36.0f;
  float characterSpacing_ = 0.0f;
  engine::HorizontalAlignment hAlign_ = engine::HorizontalAlignment::Left;
  engine::VerticalAlignment vAlign_ = engine::VerticalAlignment::Top;
  bool wordWrap_ = false;

  // Cached layout: valid for layoutBox_ while layoutValid_ holds.
  bool layoutValid_ = false;
  LayoutRectF layoutBox_;
  std::vector<Placed> placed_;
  TextMetrics metrics_;
  // Cached glyph rectangles of placed_ in one atlas (texture id and its pixel version).
  bool quadsValid_ = false;
  int quadsPixelSize_ = 0;
  uint32_t quadsTexture_ = 0;
  uint64_t quadsTextureVersion_ = 0;
  std::vector<GlyphQuad> quads_;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& s);

}  // namespace engine
