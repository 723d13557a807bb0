// The SDL window and OpenGL renderer, run for real inside xvfb-run with Mesa.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>

#include "engine/app/application.h"
#include "engine/platform/sdl_platform.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "tests/support/demo_scene.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/render/screen.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/pointer_input.h"
#include "engine/ui/text.h"
#include "tests/engine/render/xvfb_child.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> px;  // RGBA, rows top-down
  // Pixel at (x, y) with y from the bottom, as screen points are.
  Color At(float x, float y) const {
    int ix = Clamp(static_cast<int>(x), 0, w - 1);
    int iy = Clamp(h - 1 - static_cast<int>(y), 0, h - 1);
    const uint8_t* p = &px[(static_cast<size_t>(iy) * w + ix) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
  }
};

Picture Load(const std::string& file) {
  Picture p;
  int n = 0;
  stbi_set_flip_vertically_on_load(0);
  uint8_t* data = stbi_load(file.c_str(), &p.w, &p.h, &n, 4);
  if (data) {
    p.px.assign(data, data + static_cast<size_t>(p.w) * p.h * 4);
    stbi_image_free(data);
  }
  return p;
}

// Same hue and saturation, whatever the shading: cosine of the rgb vectors.
float Similarity(Color a, Color b) {
  Vec3 x(a), y(b);
  float lx = glm::length(x), ly = glm::length(y);
  return lx < 1e-4f || ly < 1e-4f ? 0.0f : glm::dot(x, y) / (lx * ly);
}

// A content folder with the interface font and the demo picture.
std::string MakeContentDir() {
  fs::path dir = fs::path(::testing::TempDir()) / ("beltrunner_render_" + std::to_string(getpid()));
  fs::create_directories(dir / "fonts");
  fs::create_directories(dir / "images");
  fs::copy_file(fs::path(BELTRUNNER_SOURCE_DIR) / "content/fonts/DejaVuSans.ttf", dir / "fonts/DejaVuSans.ttf",
                fs::copy_options::overwrite_existing);
  EXPECT_TRUE(WriteDemoPicture((dir / "images/demo_picture.png").string()));
  return dir.string();
}

TEST(RenderWindowTest, DemoSceneScreenshotShowsShapesImageAndText) {
  if (testing::RunCurrentTestUnderXvfb()) return;
  std::string contentDir = MakeContentDir();
  struct Cleanup {
    std::string dir;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(dir, ec);
    }
  } cleanup{contentDir};
  setenv("BELTRUNNER_CONTENT_DIR", contentDir.c_str(), 1);
  LogCapture logs;
  Application app;
  ui::Install(app);
  render::Options options;
  options.vsync = false;
  auto platform = platform::Install(app, options);
  ASSERT_TRUE(platform) << "window or OpenGL 3.3 context could not be made";
  ASSERT_EQ(Screen::Width(), 540);
  ASSERT_EQ(Screen::Height(), 960);
  DemoScene demo = BuildDemoScene("images/demo_picture.png");
  std::string shot = std::string(BELTRUNNER_BINARY_DIR) + "/render_demo.png";
  render::RequestScreenshot(shot);
  app.RunFrames(3);
  ASSERT_EQ(platform->FramesDrawn(), 3);
  ASSERT_TRUE(render::WriteScreenshot());
  EXPECT_EQ(logs.CountOfType(LogType::Error), 0);

  Picture pic = Load(shot);
  ASSERT_EQ(pic.w, 540);
  ASSERT_EQ(pic.h, 960);
  const Color sky = demo.camera->BackgroundColor();

  // Not blank: much of the frame is something other than the sky.
  int notSky = 0;
  for (int y = 0; y < pic.h; y += 4)
    for (int x = 0; x < pic.w; x += 4) notSky += glm::length(Vec3(pic.At(x, y) - sky)) > 0.1f;
  EXPECT_GT(notSky, (pic.w / 4) * (pic.h / 4) / 5);
  // Above the far end of the ground there is only sky.
  EXPECT_LT(glm::length(Vec3(pic.At(20, pic.h * 0.6f) - sky)), 0.02f);

  // Each shape is where the camera puts it, in its own colour.
  for (const DemoShape& s : demo.shapes) {
    Vec3 p = demo.camera->WorldToScreenPoint(s.visiblePoint);
    ASSERT_GT(p.z, 0.0f) << s.name;
    Color c = pic.At(p.x, p.y);
    EXPECT_GT(Similarity(c, s.color), 0.97f) << s.name << " at " << p.x << "," << p.y << ": " << c.r << " " << c.g
                                             << " " << c.b;
    EXPECT_GT(glm::length(Vec3(c)), 0.2f) << s.name;
  }
  // The ground is grey.
  Vec3 g = demo.camera->WorldToScreenPoint(Vec3(2.0f, 0, -3.0f));
  Color gc = pic.At(g.x, g.y);
  EXPECT_GT(Similarity(gc, Color(1, 1, 1, 1)), 0.99f) << gc.r << " " << gc.g << " " << gc.b;

  // The picture's four quadrants land the right way up.
  auto corners = demo.picture->Rect()->GetScreenCorners();
  Vec2 lo = glm::min(corners[0], corners[2]), hi = glm::max(corners[0], corners[2]);
  const Vec2 at[4] = {{0.25f, 0.75f}, {0.75f, 0.75f}, {0.25f, 0.25f}, {0.75f, 0.25f}};
  for (int q = 0; q < 4; ++q) {
    Vec2 p = lo + (hi - lo) * at[q];
    Color c = pic.At(p.x, p.y);
    EXPECT_LT(glm::length(Vec3(c - kDemoPictureQuadrants[q])), 0.05f) << "quadrant " << q;
  }

  // The title: light glyph pixels on the dark panel, neither empty nor a solid block.
  auto tc = demo.title->Rect()->GetScreenCorners();
  Vec2 tlo = glm::min(tc[0], tc[2]), thi = glm::max(tc[0], tc[2]);
  int light = 0, total = 0;
  for (float y = tlo.y + 1; y < thi.y - 1; y += 1)
    for (float x = tlo.x + 1; x < thi.x - 1; x += 1) {
      Color c = pic.At(x, y);
      light += c.r > 0.8f && c.g > 0.8f && c.b > 0.8f;
      ++total;
    }
  ASSERT_GT(total, 1000);
  EXPECT_GT(light, total / 50) << "text pixels " << light << " of " << total;
  EXPECT_LT(light, total / 2) << "text pixels " << light << " of " << total;
  // A panel corner is the dark panel blended over the sky.
  Color corner = pic.At(tlo.x + 4, tlo.y + 4);
  EXPECT_LT(glm::length(Vec3(corner)), 0.5f);
}

// Records the application's pause and quit hooks in order.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}
struct Recorder : Component {
  void OnPause(bool paused) override { Calls().push_back(paused ? "pause" : "resume"); }
  void OnQuit() override { Calls().push_back("quit"); }
};

SDL_Event WindowEvent(Uint8 which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  return e;
}

TEST(RenderWindowTest, WindowEventsReachTheApplication) {
  if (testing::RunCurrentTestUnderXvfb()) return;
  Application app;
  render::Options options;
  options.vsync = false;
  auto base = platform::Install(app, options);
  ASSERT_TRUE(base);
  auto* platform = static_cast<SdlPlatform*>(base.get());
  SceneObject::Create("Recorder")->AddComponent<Recorder>();
  app.RunFrames(1);

  // The mouse stands in for a finger: pixels from the bottom-left; moves only while pressed.
  PointerInput::Clear();
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 5;
  e.motion.y = 5;
  platform->HandleEvent(e);
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 10;
  e.button.y = 20;
  platform->HandleEvent(e);
  e = SDL_Event{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 30;
  e.motion.y = 20;
  platform->HandleEvent(e);
  e = SDL_Event{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 77;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.25f;
  platform->HandleEvent(e);
  e = SDL_Event{};
  e.type = SDL_MOUSEBUTTONUP;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 30;
  e.button.y = 20;
  platform->HandleEvent(e);
  auto events = PointerInput::TakeQueued();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].type, PointerEventType::Down);
  EXPECT_EQ(events[0].position, Vec2(10.5f, 939.5f));
  EXPECT_EQ(events[1].type, PointerEventType::Move);
  EXPECT_EQ(events[1].position, Vec2(30.5f, 939.5f));
  EXPECT_EQ(events[2].type, PointerEventType::Down);
  EXPECT_EQ(events[2].pointerId, 1);
  EXPECT_EQ(events[2].position, Vec2(270, 720));
  EXPECT_EQ(events[3].type, PointerEventType::Up);
  EXPECT_EQ(events[3].pointerId, 0);

  // The screen follows the window.
  SDL_SetWindowSize(platform->Window(), 600, 800);
  app.RunUntil([] { return Screen::Width() == 600; }, 200);
  EXPECT_EQ(Screen::Width(), 600);
  EXPECT_EQ(Screen::Height(), 800);
  EXPECT_EQ(Screen::GetSafeArea().width, 600);

  // Minimise pauses, restore resumes; close pauses before it quits.
  platform->HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  EXPECT_TRUE(app.IsPaused());
  platform->HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED));
  EXPECT_FALSE(app.IsPaused());
  platform->HandleEvent(WindowEvent(SDL_WINDOWEVENT_CLOSE));
  EXPECT_TRUE(app.HasQuit());
  EXPECT_EQ(Calls(), (std::vector<std::string>{"pause", "resume", "pause", "quit"}));
}

}  // namespace
}  // namespace engine
