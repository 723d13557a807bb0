#include "engine/ui/font.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "engine/log/log.h"
#include "engine/render/draw_list.h"
#include "engine/ui/content_file.h"
#include "engine/core/engine_state.h"

// The one translation unit with the stb_truetype implementation; static so that it never
// clashes with another copy linked into the program.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {
constexpr uint32_t kFirst = 32, kLast = 126, kFirstLatin1 = 160, kLastLatin1 = 255;
bool Covered(uint32_t c) { return (c >= kFirst && c <= kLast) || (c >= kFirstLatin1 && c <= kLastLatin1); }
}  // namespace

struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float emScale = 1;  // font units -> ems
};

Font::~Font() = default;

uint32_t Font::Drawable(uint32_t c) { return Covered(c) ? c : '?'; }

std::shared_ptr<Font> Font::Load(const std::string& contentPath) {
  struct FontCache {
    std::map<std::string, std::shared_ptr<Font>> loaded;
    std::map<std::string, bool> failed;
  };
  FontCache& fonts = EngineState::Current().Get<FontCache>();
  auto* cache = &fonts.loaded;
  auto* failed = &fonts.failed;
  if (auto it = cache->find(contentPath); it != cache->end()) return it->second;
  if (failed->count(contentPath)) return nullptr;
  auto fail = [&](const char* why) -> std::shared_ptr<Font> {
    log::Error("Font '{}' cannot be loaded: {}.", contentPath, why);
    (*failed)[contentPath] = true;
    return nullptr;
  };
  if (contentPath.empty()) return fail("no path given");
  std::ifstream in(ui_detail::ResolveContentFile(contentPath), std::ios::binary);
  if (!in) return fail("the file cannot be opened");
  std::shared_ptr<Font> font(new Font());
  font->path_ = contentPath;
  font->impl_ = std::make_unique<Impl>();
  auto& d = font->impl_->data;
  // In one read: a font is hundreds of kilobytes, too many to take a character at a time.
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size >= 0) {
    d.resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(d.data()), static_cast<std::streamsize>(size));
    d.resize(static_cast<size_t>(in.gcount()));
  } else {  // not seekable
    in.clear();
    d.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  if (d.size() < 12) return fail("the file is not a TrueType font");
  int offset = stbtt_GetFontOffsetForIndex(d.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&font->impl_->info, d.data(), offset))
    return fail("the file is not a TrueType font");
  float scale = stbtt_ScaleForMappingEmToPixels(&font->impl_->info, 1.0f);
  if (!(scale > 0)) return fail("the font has no usable size");
  font->impl_->emScale = scale;
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&font->impl_->info, &asc, &desc, &gap);
  font->ascent_ = asc * scale;
  font->descent_ = desc * scale;
  font->lineGap_ = gap * scale;
  (*cache)[contentPath] = font;
  return font;
}

float Font::Advance(uint32_t c) const {
  int adv = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(Drawable(c)), &adv, &lsb);
  return adv * impl_->emScale;
}

float Font::Kerning(uint32_t a, uint32_t b) const {
  return stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(Drawable(a)), static_cast<int>(Drawable(b))) *
         impl_->emScale;
}

namespace {

constexpr int kRangeCount1 = kLast - kFirst + 1, kRangeCount2 = kLastLatin1 - kFirstLatin1 + 1;
constexpr int kCoveredCount = kRangeCount1 + kRangeCount2;

uint32_t CodepointAt(int slot) {
  return slot < kRangeCount1 ? kFirst + slot : kFirstLatin1 + (slot - kRangeCount1);
}
int SlotOf(uint32_t c) {
  if (c >= kFirst && c <= kLast) return static_cast<int>(c - kFirst);
  if (c >= kFirstLatin1 && c <= kLastLatin1) return kRangeCount1 + static_cast<int>(c - kFirstLatin1);
  return -1;
}

GlyphBox BoxOf(const stbtt_packedchar& p, int pixelSize, int width, int height) {
  const float inv = 1.0f / pixelSize;
  GlyphBox g;
  g.empty = p.x1 <= p.x0 || p.y1 <= p.y0;
  g.min = Vec2(p.xoff * inv, -p.yoff2 * inv);
  g.max = Vec2(p.xoff2 * inv, -p.yoff * inv);
  g.uvMin = Vec2(static_cast<float>(p.x0) / width, 1.0f - static_cast<float>(p.y1) / height);
  g.uvMax = Vec2(static_cast<float>(p.x1) / width, 1.0f - static_cast<float>(p.y0) / height);
  return g;
}

// Copies rows [y0, y1) of a top-down stb image into a memory texture (rows bottom-up).
void CopyRows(const std::vector<unsigned char>& pixels, MemoryTexture& tex, int x0, int x1, int y0, int y1) {
  const int width = tex.width, height = tex.height;
  for (int y = y0; y < y1; ++y)
    std::copy(pixels.begin() + static_cast<ptrdiff_t>(y) * width + x0,
              pixels.begin() + static_cast<ptrdiff_t>(y) * width + x1,
              tex.pixels.begin() + static_cast<ptrdiff_t>(height - 1 - y) * width + x0);
}

}  // namespace

// The packing of one atlas, kept after the glyphs were placed so that each is rasterised into its
// own place on first lookup. Rasterising glyphs one by one into the places stb's packer gave them
// writes exactly the pixels a single bake of the whole range writes.
struct GlyphTable::Baker {
  const stbtt_fontinfo* info = nullptr;  // the font's, which owns the atlas
  float fontSize = 0;                    // as stb takes it (STBTT_POINT_SIZE)
  int pixelSize = 0;
  stbtt_pack_context pc{};
  bool packing = false;                  // pc holds the packer (ended with the baker)
  std::vector<unsigned char> pixels;     // top-down, as stb packs
  std::vector<stbrp_rect> rects;         // one per covered code point, slot order
  MemoryTexture* texture = nullptr;

  ~Baker() {
    if (packing) stbtt_PackEnd(&pc);
  }

  GlyphBox Bake(int slot) {
    stbtt_packedchar placed{};
    stbrp_rect rect = rects[static_cast<size_t>(slot)];
    if (rect.was_packed) {
      stbtt_pack_range one{};
      one.font_size = fontSize;
      one.first_unicode_codepoint_in_range = static_cast<int>(CodepointAt(slot));
      one.num_chars = 1;
      one.chardata_for_range = &placed;
      one.h_oversample = 1;
      one.v_oversample = 1;
      stbtt_PackFontRangesRenderIntoRects(&pc, info, &one, 1, &rect);
      CopyRows(pixels, *texture, placed.x0, placed.x1, placed.y0, placed.y1);
      texture->version++;
    }
    return BoxOf(placed, pixelSize, texture->width, texture->height);
  }
};

GlyphTable::GlyphTable() = default;
GlyphTable::~GlyphTable() = default;

GlyphTable::const_iterator GlyphTable::find(uint32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end() || !baker_) return it;
  const int slot = SlotOf(codepoint);
  if (slot < 0) return glyphs_.end();
  return glyphs_.emplace(codepoint, baker_->Bake(slot)).first;
}

const GlyphAtlas& Font::Atlas(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 6, 256);
  if (auto it = atlases_.find(pixelSize); it != atlases_.end()) return *it->second;
  auto atlas = std::make_unique<GlyphAtlas>();
  atlas->pixelSize = pixelSize;
  auto baker = std::make_unique<GlyphTable::Baker>();
  baker->info = &impl_->info;
  baker->fontSize = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
  baker->pixelSize = pixelSize;
  std::vector<stbtt_packedchar> chars(kCoveredCount);
  stbtt_pack_range ranges[2] = {};
  ranges[0].font_size = baker->fontSize;
  ranges[0].first_unicode_codepoint_in_range = kFirst;
  ranges[0].num_chars = kRangeCount1;
  ranges[0].chardata_for_range = chars.data();
  ranges[1].font_size = ranges[0].font_size;
  ranges[1].first_unicode_codepoint_in_range = kFirstLatin1;
  ranges[1].num_chars = kRangeCount2;
  ranges[1].chardata_for_range = chars.data() + kRangeCount1;
  // The smallest texture, from 256 x 256 doubling up to 4096 wide, that holds every glyph. Placing
  // them is cheap; rasterising is what the lookups defer.
  int width = 256, height = 256;
  bool bakedWhole = false;
  for (;;) {
    if (baker->packing) stbtt_PackEnd(&baker->pc);
    baker->pixels.assign(static_cast<size_t>(width) * height, 0);
    baker->packing = stbtt_PackBegin(&baker->pc, baker->pixels.data(), width, height, 0, 1, nullptr) != 0;
    bool ok = baker->packing;
    if (ok) {
      baker->rects.assign(kCoveredCount, stbrp_rect{});
      stbtt_PackFontRangesGatherRects(&baker->pc, &impl_->info, ranges, 2, baker->rects.data());
      // A font missing glyphs shares one stand-in among them, which only a whole bake gives out:
      // such a font is baked at once, as it always was.
      bakedWhole = std::any_of(baker->rects.begin(), baker->rects.end(),
                               [](const stbrp_rect& r) { return r.w == 0 || r.h == 0; });
      if (bakedWhole) {
        ok = stbtt_PackFontRanges(&baker->pc, impl_->data.data(), 0, ranges, 2) != 0;
      } else {
        stbtt_PackFontRangesPackRects(&baker->pc, baker->rects.data(), kCoveredCount);
        ok = std::all_of(baker->rects.begin(), baker->rects.end(), [](const stbrp_rect& r) { return r.was_packed != 0; });
      }
    }
    if (ok || width >= 4096) break;
    if (width == height) width *= 2; else height *= 2;
  }
  MemoryTexture& tex = UiDrawList::CreateMemoryTexture(width, height, 1);
  atlas->textureId = tex.id;
  baker->texture = &tex;
  if (bakedWhole) {
    CopyRows(baker->pixels, tex, 0, width, 0, height);
    tex.version++;
    for (int i = 0; i < kCoveredCount; ++i)
      atlas->glyphs.glyphs_[CodepointAt(i)] = BoxOf(chars[static_cast<size_t>(i)], pixelSize, width, height);
  } else {
    atlas->glyphs.glyphs_.reserve(kCoveredCount);
    atlas->glyphs.baker_ = std::move(baker);
  }
  GlyphAtlas& ref = *atlas;
  atlases_[pixelSize] = std::move(atlas);
  return ref;
}

}  // namespace engine
