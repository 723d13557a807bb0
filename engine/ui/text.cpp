/*
 * Turns a UTF-8 string into positioned glyph rectangles in three stages: decoding to code points,
 * breaking them into lines with a pen position for each visible character, and looking the glyphs
 * up in a font atlas. The setters only mark the layout stale; the work waits for the next Measure
 * or Populate. Pens and rectangles are cached separately, because a new atlas size or texture
 * version changes the rectangles but not the pens. Layout units run upwards, so each further line
 * has a lower baseline.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/font.h"

namespace engine {

std::vector<uint32_t> DecodeUtf8(const std::string& s) {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length, and 0 marks a byte that cannot start
    // one. For C3 A9 the length is 2, the mask 0x7F >> 2 keeps 3, and (3 << 6) | 0x29 gives
    // U+00E9.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    uint32_t cp = len == 1 ? c : c & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips only the lead byte, so decoding picks up again at the byte that broke the sequence:
      // C3 41 gives U+FFFD and then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

namespace {
bool IsBlank(uint32_t c) { return c == ' ' || c == '\t' || c == 0xA0 || c == '\r'; }
}  // namespace

void Text::SetText(std::string s) {
  if (s == text_) return;  // labels refreshed every frame with the same words keep their layout
  text_ = std::move(s);
  LayoutChanged();
}

void Text::SetFont(std::string contentPath) {
  fontPath_ = std::move(contentPath);
  font_.reset();
  // Lets LoadedFont try again with the new path.
  fontTried_ = false;
  LayoutChanged();
}

void Text::SetFontSize(float s) {
  // Negative sizes and NaN become 0; a NaN kept here would never equal itself and would force a
  // new layout on each call.
  s = s > 0 ? s : 0;
  if (s == fontSize_) return;
  fontSize_ = s;
  LayoutChanged();
}

void Text::SetCharacterSpacing(float s) {
  if (s == characterSpacing_) return;
  characterSpacing_ = s;
  LayoutChanged();
}

void Text::SetAlignment(engine::HorizontalAlignment h, engine::VerticalAlignment v) {
  if (h == hAlign_ && v == vAlign_) return;
  hAlign_ = h;
  vAlign_ = v;
  LayoutChanged();
}

void Text::SetWordWrap(bool v) {
  if (v == wordWrap_) return;
  wordWrap_ = v;
  LayoutChanged();
}

Font* Text::LoadedFont() {
  if (!fontTried_) {
    font_ = Font::Load(fontPath_);
    // Set even when loading gives null, so a missing font is not looked up again every frame.
    fontTried_ = true;
  }
  return font_.get();
}

TextMetrics Text::Layout(const LayoutRectF& box, std::vector<Placed>* out) {
  TextMetrics m;
  engine::Font* font = LoadedFont();
  if (!font) return m;
  const float size = fontSize_;
  const float spacing = characterSpacing_ / 100.0f * size;
  const std::vector<uint32_t> cps = DecodeUtf8(text_);

  // Break into lines of code points.
  std::vector<std::vector<uint32_t>> lines(1);
  // Must add up the same advances, kerning and spacing as the pen loop below, or centred and
  // right-aligned lines would sit off their place.
  auto width = [&](const std::vector<uint32_t>& line) {
    float w = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      w += font->Advance(line[i]) * size;
      if (i + 1 < line.size()) w += font->Kerning(line[i], line[i + 1]) * size + spacing;
    }
    return w;
  };
  for (uint32_t c : cps) {
    if (c == '\n') {
      lines.emplace_back();
      continue;
    }
    lines.back().push_back(c);
    // A blank never starts a wrap, so trailing spaces may hang over the edge. A word with no blank
    // before it stays whole and runs past the box.
    if (wordWrap_ && box.width > 0 && !IsBlank(c) && width(lines.back()) > box.width) {
      auto& line = lines.back();
      auto space = std::find_if(line.rbegin(), line.rend(), IsBlank);
      if (space != line.rend()) {
        // With room for six equal characters, "aaa bbb" overflows at the last 'b': the blank is at
        // index 3, the line keeps "aaa", "bbb" moves down and the blank is dropped.
        size_t at = static_cast<size_t>(line.rend() - space) - 1;  // index of the last blank
        std::vector<uint32_t> rest(line.begin() + static_cast<long>(at) + 1, line.end());
        // Must come before push_back, which may move the vectors inside lines and leave the
        // reference line dangling.
        line.resize(at);
        lines.push_back(std::move(rest));
      }
    }
  }

  const float lineHeight = font->LineHeight() * size;
  // One ascent-to-descent span plus a line height for each further line: with 0.9, -0.2 and 1.2 at
  // size 10, two lines take 11 + 12 = 23. There is at least one line, so the subtraction cannot
  // wrap around.
  const float blockHeight = (font->Ascent() - font->Descent()) * size + (lines.size() - 1) * lineHeight;
  float top = box.y + box.height;
  if (vAlign_ == VerticalAlignment::Middle) top = box.y + box.height * 0.5f + blockHeight * 0.5f;
  if (vAlign_ == VerticalAlignment::Bottom) top = box.y + blockHeight;
  float baseline = top - font->Ascent() * size;

  m.lineCount = static_cast<int>(lines.size());
  m.size.y = blockHeight;
  for (const auto& line : lines) {
    float w = width(line);
    m.size.x = std::max(m.size.x, w);
    float x = box.x;
    if (hAlign_ == HorizontalAlignment::Center) x = box.x + (box.width - w) * 0.5f;
    if (hAlign_ == HorizontalAlignment::Right) x = box.x + box.width - w;
    for (size_t i = 0; i < line.size(); ++i) {
      uint32_t c = line[i];
      if (!IsBlank(c)) {
        ++m.visibleCharacters;
        // Keeps the code point that Drawable returns, since GlyphQuads uses it as the key into the
        // atlas.
        if (out) out->push_back(Placed{Font::Drawable(c), Vec2(x, baseline)});
      }
      x += font->Advance(c) * size;
      if (i + 1 < line.size()) x += font->Kerning(c, line[i + 1]) * size + spacing;
    }
    baseline -= lineHeight;
  }
  return m;
}

namespace {
bool SameRect(const LayoutRectF& a, const LayoutRectF& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
}  // namespace

void Text::UpdateLayout() {
  LayoutRect* r = Rect();
  if (!r) {
    placed_.clear();
    metrics_ = TextMetrics{};
    layoutValid_ = quadsValid_ = false;
    return;
  }
  const LayoutRectF box = r->Rect();
  // The rectangle can change without any setter here being called, so it is compared on each
  // update.
  if (layoutValid_ && SameRect(box, layoutBox_)) return;
  // Layout only appends, so old pens have to go first.
  placed_.clear();
  metrics_ = Layout(box, &placed_);
  layoutBox_ = box;
  layoutValid_ = true;
  quadsValid_ = false;
}

TextMetrics Text::Measure() {
  UpdateLayout();
  return metrics_;
}

const std::vector<Text::GlyphQuad>& Text::GlyphQuads(engine::Font& font, int pixelSize, uint32_t* textureId) {
  const GlyphAtlas& atlas = font.Atlas(pixelSize);
  // An atlas whose pixels change may have moved its glyphs: the version keys the cache too.
  auto version = [&] {
    const MemoryTexture* texture = UiDrawList::FindMemoryTexture(atlas.textureId);
    return texture ? texture->version : 0;
  };
  *textureId = atlas.textureId;
  if (quadsValid_ && quadsPixelSize_ == pixelSize && quadsTexture_ == atlas.textureId &&
      quadsTextureVersion_ == version())
    return quads_;
  quads_.clear();
  for (const Placed& p : placed_) {
    auto it = atlas.glyphs.find(p.codepoint);
    if (it == atlas.glyphs.end() || it->second.empty) continue;
    const GlyphBox& g = it->second;
    // Glyph boxes are in ems relative to the pen and scale with the font size, not the atlas pixel
    // size: a pen at x 10 with min.x 0.1 at size 36 starts at 13.6.
    LayoutRectF q{p.pen.x + g.min.x * fontSize_, p.pen.y + g.min.y * fontSize_, (g.max.x - g.min.x) * fontSize_,
                  (g.max.y - g.min.y) * fontSize_};
    quads_.push_back(GlyphQuad{q, g.uvMin, g.uvMax});
  }
  quadsValid_ = true;
  quadsPixelSize_ = pixelSize;
  quadsTexture_ = atlas.textureId;
  quadsTextureVersion_ = version();  // after the lookups, which may have drawn new glyphs
  return quads_;
}

void Text::Populate(UiDrawContext& ctx) {
  UpdateLayout();
  engine::Font* font = LoadedFont();
  if (placed_.empty() || !font) return;
  TextureRef tex;
  // Rounded to whole pixels, so nearly equal scales share an atlas: size 36 at 1.5 pixels per unit
  // uses 54.
  const int pixelSize = static_cast<int>(std::lround(fontSize_ * ctx.PixelsPerUnit()));
  for (const GlyphQuad& q : GlyphQuads(*font, pixelSize, &tex.memoryId))
    ctx.AddQuad(q.rect, q.uvMin, q.uvMax, color_, tex, true);
}

}  // namespace engine
