#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/render/draw_list.h"
#include "engine/ui/font.h"
#include "engine/ui/text.h"

// The reference: the whole range baked at once, straight from stb_truetype.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_truetype.h>
#pragma GCC diagnostic pop

using namespace engine;

namespace {

constexpr int kFirst = 32, kCount1 = 126 - 32 + 1, kFirstLatin1 = 160, kCount2 = 255 - 160 + 1;

uint32_t CodepointAt(int i) { return i < kCount1 ? kFirst + i : kFirstLatin1 + (i - kCount1); }

// The atlas every glyph of the range baked in one pass, in the texture's bottom-up rows.
struct WholeBake {
  int width = 256, height = 256;
  std::vector<unsigned char> rows;  // bottom-up
  std::vector<stbtt_packedchar> chars = std::vector<stbtt_packedchar>(kCount1 + kCount2);

  explicit WholeBake(int pixelSize) {
    std::ifstream in(std::filesystem::path(BELTRUNNER_SOURCE_DIR) / "content" / Text::kDefaultFont, std::ios::binary);
    std::vector<unsigned char> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<unsigned char> pixels;
    for (bool ok = false; !ok;) {
      pixels.assign(static_cast<size_t>(width) * height, 0);
      stbtt_pack_context pc{};
      stbtt_PackBegin(&pc, pixels.data(), width, height, 0, 1, nullptr);
      stbtt_pack_range ranges[2] = {};
      ranges[0] = {STBTT_POINT_SIZE(static_cast<float>(pixelSize)), kFirst, nullptr, kCount1, chars.data(), 0, 0};
      ranges[1] = {ranges[0].font_size, kFirstLatin1, nullptr, kCount2, chars.data() + kCount1, 0, 0};
      ok = stbtt_PackFontRanges(&pc, font.data(), 0, ranges, 2) != 0;
      stbtt_PackEnd(&pc);
      if (!ok) (width == height ? width : height) *= 2;
    }
    rows.resize(pixels.size());
    for (int y = 0; y < height; ++y)
      std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(y) * width, width,
                  rows.begin() + static_cast<ptrdiff_t>(height - 1 - y) * width);
  }
};

// An atlas rasterises a glyph when it is first looked up, into the place a bake of the whole
// range gives it: looked up in any order, the texture and every box end up those of the whole bake.
TEST(Font, AtlasGlyphsAreRasterisedOnFirstLookupAsInAWholeBake) {
  Application app;
  auto font = Font::Load(Text::kDefaultFont);
  ASSERT_NE(font, nullptr);
  for (int pixelSize : {18, 64}) {
    SCOPED_TRACE(pixelSize);
    const GlyphAtlas& atlas = font->Atlas(pixelSize);
    const MemoryTexture* tex = UiDrawList::FindMemoryTexture(atlas.textureId);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(atlas.glyphs.size(), 0u);
    EXPECT_EQ(std::count(tex->pixels.begin(), tex->pixels.end(), 0), static_cast<ptrdiff_t>(tex->pixels.size()));

    const uint64_t before = tex->version;
    auto w = atlas.glyphs.find('W');
    ASSERT_NE(w, atlas.glyphs.end());
    EXPECT_FALSE(w->second.empty);
    EXPECT_EQ(atlas.glyphs.size(), 1u);
    EXPECT_GT(tex->version, before);  // the renderer uploads the new ink
    EXPECT_EQ(atlas.glyphs.find('W'), w);
    EXPECT_EQ(atlas.glyphs.find(0x263A), atlas.glyphs.end());  // outside the range

    // The rest, last first.
    for (int i = kCount1 + kCount2 - 1; i >= 0; --i) ASSERT_NE(atlas.glyphs.find(CodepointAt(i)), atlas.glyphs.end());
    WholeBake whole(pixelSize);
    ASSERT_EQ(tex->width, whole.width);
    ASSERT_EQ(tex->height, whole.height);
    EXPECT_TRUE(tex->pixels == whole.rows);
    for (int i = 0; i < kCount1 + kCount2; ++i) {
      const stbtt_packedchar& p = whole.chars[static_cast<size_t>(i)];
      const GlyphBox& g = atlas.glyphs.find(CodepointAt(i))->second;
      SCOPED_TRACE(CodepointAt(i));
      EXPECT_EQ(g.empty, p.x1 <= p.x0 || p.y1 <= p.y0);
      EXPECT_FLOAT_EQ(g.min.x, p.xoff / pixelSize);
      EXPECT_FLOAT_EQ(g.max.y, -p.yoff / pixelSize);
      EXPECT_FLOAT_EQ(g.uvMin.x, static_cast<float>(p.x0) / whole.width);
      EXPECT_FLOAT_EQ(g.uvMax.y, 1.0f - static_cast<float>(p.y0) / whole.height);
    }
  }
}

}  // namespace
