#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/ui/graphic.h"
#include "tests/support/test_folder.h"

namespace engine {
namespace {

// The start of a PNG file: signature and header chunk, which is all a picture's size is read from.
std::string PngHeader(uint32_t width, uint32_t height) {
  std::string h = "\x89PNG\r\n\x1a\n";
  h += std::string("\0\0\0\x0d", 4) + "IHDR";
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) h += static_cast<char>((v >> shift) & 0xff);
  return h + std::string("\x08\x06\0\0\0", 5);
}

Vec2 SizeOfNewImage(const std::string& sprite) {
  Image& image = SceneObject::Create("Picture")->AddComponent<Image>();
  image.SetSprite(sprite);
  return image.SpriteSize();
}

// A picture's size is read from its file once per application, like the texture drawn for it;
// a new application reads the file again.
TEST(Image, PictureSizeIsReadOncePerApplication) {
  testing_support::TempFolder content("beltrunner_image", "content");
  content.Write("images/p.png", PngHeader(40, 20));
  {
    Application app;
    ContentDatabase::Load(content.Dir());
    EXPECT_EQ(SizeOfNewImage("images/p.png"), Vec2(40, 20));
    content.Write("images/p.png", PngHeader(80, 10));
    EXPECT_EQ(SizeOfNewImage("images/p.png"), Vec2(40, 20));
    LogCapture log;
    EXPECT_EQ(SizeOfNewImage("images/missing.png"), Vec2(0, 0));
    EXPECT_EQ(log.Count("picture 'images/missing.png' cannot be opened"), 1);
  }
  Application app;
  ContentDatabase::Load(content.Dir());
  EXPECT_EQ(SizeOfNewImage("images/p.png"), Vec2(80, 10));
}

}  // namespace
}  // namespace engine
