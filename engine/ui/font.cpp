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
  d.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

const GlyphAtlas& Font::Atlas(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 6, 256);
  if (auto it = atlases_.find(pixelSize); it != atlases_.end()) return *it->second;
  auto atlas = std::make_unique<GlyphAtlas>();
  atlas->pixelSize = pixelSize;
  const int count1 = kLast - kFirst + 1, count2 = kLastLatin1 - kFirstLatin1 + 1;
  std::vector<stbtt_packedchar> chars(count1 + count2);
  int width = 256, height = 256;
  std::vector<unsigned char> pixels;
  for (;;) {
    pixels.assign(static_cast<size_t>(width) * height, 0);
    stbtt_pack_context pc;
    bool ok = stbtt_PackBegin(&pc, pixels.data(), width, height, 0, 1, nullptr) != 0;
    if (ok) {
      stbtt_pack_range ranges[2] = {};
      ranges[0].font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
      ranges[0].first_unicode_codepoint_in_range = kFirst;
      ranges[0].num_chars = count1;
      ranges[0].chardata_for_range = chars.data();
      ranges[1].font_size = ranges[0].font_size;
      ranges[1].first_unicode_codepoint_in_range = kFirstLatin1;
      ranges[1].num_chars = count2;
      ranges[1].chardata_for_range = chars.data() + count1;
      ok = stbtt_PackFontRanges(&pc, impl_->data.data(), 0, ranges, 2) != 0;
      stbtt_PackEnd(&pc);
    }
    if (ok || width >= 4096) break;
    if (width == height) width *= 2; else height *= 2;
  }
  MemoryTexture& tex = UiDrawList::CreateMemoryTexture(width, height, 1);
  // Memory textures store rows bottom-up; stb packs top-down.
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.data() + static_cast<size_t>(y) * width, width,
                tex.pixels.data() + static_cast<size_t>(height - 1 - y) * width);
  tex.version++;
  atlas->textureId = tex.id;
  const float inv = 1.0f / pixelSize;
  for (int i = 0; i < count1 + count2; ++i) {
    uint32_t cp = i < count1 ? kFirst + i : kFirstLatin1 + (i - count1);
    const stbtt_packedchar& p = chars[i];
    GlyphBox g;
    g.empty = p.x1 <= p.x0 || p.y1 <= p.y0;
    g.min = Vec2(p.xoff * inv, -p.yoff2 * inv);
    g.max = Vec2(p.xoff2 * inv, -p.yoff * inv);
    g.uvMin = Vec2(static_cast<float>(p.x0) / width, 1.0f - static_cast<float>(p.y1) / height);
    g.uvMax = Vec2(static_cast<float>(p.x1) / width, 1.0f - static_cast<float>(p.y0) / height);
    atlas->glyphs[cp] = g;
  }
  GlyphAtlas& ref = *atlas;
  atlases_[pixelSize] = std::move(atlas);
  return ref;
}

}  // namespace engine
