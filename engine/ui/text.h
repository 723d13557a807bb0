#pragma once
// Text: a UTF-8 string drawn in a TrueType font from content inside the element's rectangle.
// Sizes are in the canvas's layout units (font size = pixels per em at the reference
// resolution). Lines break at '\n' and, with word wrap, at spaces to fit the width.
// Characters outside printable Latin-1 show as '?'.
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
  void SetText(std::string s) { text_ = std::move(s); }
  const std::string& Font() const { return fontPath_; }
  void SetFont(std::string contentPath);
  float FontSize() const { return fontSize_; }
  void SetFontSize(float s) { fontSize_ = s > 0 ? s : 0; }
  // Extra space after each character but the last, in hundredths of an em.
  float CharacterSpacing() const { return characterSpacing_; }
  void SetCharacterSpacing(float s) { characterSpacing_ = s; }
  engine::HorizontalAlignment HorizontalAlignment() const { return hAlign_; }
  engine::VerticalAlignment VerticalAlignment() const { return vAlign_; }
  void SetAlignment(engine::HorizontalAlignment h, engine::VerticalAlignment v) {
    hAlign_ = h;
    vAlign_ = v;
  }
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool v) { wordWrap_ = v; }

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
  engine::Font* LoadedFont();
  // Places every character; returns the metrics.
  TextMetrics Layout(std::vector<Placed>* out);

  std::string text_;
  std::string fontPath_ = kDefaultFont;
  std::shared_ptr<engine::Font> font_;
  bool fontTried_ = false;
  float fontSize_ = 36.0f;
  float characterSpacing_ = 0.0f;
  engine::HorizontalAlignment hAlign_ = engine::HorizontalAlignment::Left;
  engine::VerticalAlignment vAlign_ = engine::VerticalAlignment::Top;
  bool wordWrap_ = false;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(const std::string& s);

}  // namespace engine
