#pragma once
// TrueType fonts from content (stb_truetype) and their glyph atlases.
// Metrics are in ems (multiply by the font size); atlases are R8 memory textures of
// the printable Latin-1 range, one per pixel size, made on first use and kept. An atlas places
// every glyph of the range when it is made but rasterises a glyph only when it is first looked
// up: a size that shows a few words costs those few glyphs, and the texture and the boxes come
// out as if the whole range had been baked at once.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/math/math.h"

namespace engine {

struct GlyphBox {
  Vec2 min{0, 0}, max{0, 0};  // ems from the pen position on the baseline, y up
  Vec2 uvMin{0, 0}, uvMax{0, 0};
  bool empty = true;          // nothing to draw (space)
};

// The glyphs of one atlas by code point. find() rasterises a covered glyph into the atlas texture
// the first time it is asked for (bumping the texture's version); end() when the atlas does not
// cover the code point. Boxes stay where they are once found.
class GlyphTable {
 public:
  using const_iterator = std::unordered_map<uint32_t, GlyphBox>::const_iterator;
  GlyphTable();
  ~GlyphTable();
  GlyphTable(const GlyphTable&) = delete;
  GlyphTable& operator=(const GlyphTable&) = delete;

  const_iterator find(uint32_t codepoint) const;
  const_iterator end() const { return glyphs_.end(); }
  // Glyphs rasterised so far.
  size_t size() const { return glyphs_.size(); }

 private:
  friend class Font;
  struct Baker;
  // Filled on lookup: what a caller sees of a const atlas is every covered glyph.
  mutable std::unordered_map<uint32_t, GlyphBox> glyphs_;
  std::unique_ptr<Baker> baker_;  // null once every glyph was baked together
};

struct GlyphAtlas {
  int pixelSize = 0;
  uint32_t textureId = 0;  // UiDrawList memory texture (R8, coverage)
  GlyphTable glyphs;
};

class Font {
 public:
  // Loads (once per path) a .ttf by content path; nullptr after logging an error when the
  // file is missing or not a font.
  static std::shared_ptr<Font> Load(const std::string& contentPath);
  ~Font();

  const std::string& Path() const { return path_; }
  float Ascent() const { return ascent_; }   // ems above the baseline
  float Descent() const { return descent_; } // ems below (negative)
  float LineGap() const { return lineGap_; }
  float LineHeight() const { return ascent_ - descent_ + lineGap_; }
  // Advance width of a code point in ems (missing glyphs measure as '?').
  float Advance(uint32_t codepoint) const;
  float Kerning(uint32_t a, uint32_t b) const;
  // The atlas for text drawn at this many pixels per em (clamped to 6..256).
  const GlyphAtlas& Atlas(int pixelSize);
  // The code point drawn for c: c itself when the atlas covers it, else '?'.
  static uint32_t Drawable(uint32_t c);

 private:
  struct Impl;
  Font() = default;
  std::string path_;
  std::unique_ptr<Impl> impl_;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0;
  std::unordered_map<int, std::unique_ptr<GlyphAtlas>> atlases_;
};

}  // namespace engine
