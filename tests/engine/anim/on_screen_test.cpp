// The authored characters and their animation states drawn for real (xvfb-run, Mesa): walking
// and spinning change what is on screen from one moment to the next, standing still does not.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <filesystem>
#include <fstream>

#include "engine/anim/animation_controller.h"
#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/ui/event_system.h"
#include "tests/engine/render/xvfb_child.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// Decodes an image file into tightly packed rows of four bytes per pixel, top row first. Asking
// stb for 4 channels gives that layout whatever the file holds, and ChangedShare relies on it when
// it indexes. A file that cannot be decoded gives an empty vector.
std::vector<uint8_t> LoadRgba(const std::string& file, int& w, int& h) {
  int n = 0;
  uint8_t* data = stbi_load(file.c_str(), &w, &h, &n, 4);
  std::vector<uint8_t> px;
  if (data) {
    px.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
  }
  return px;
}

// Share of pixels inside the screen box (x0..x1, y0..y1 from the top) that differ clearly.
double ChangedShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int x0, int y0, int x1,
                    int y1) {
  int changed = 0, total = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const size_t i = (static_cast<size_t>(y) * w + x) * 4;
      // The bytes widen to int before subtracting, so differences may be negative. Alpha is
      // ignored. A pixel 10 off in each colour sums to 30 and does not count; 11 off in each gives
      // 33 and does.
      int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
      changed += d > 30;
      ++total;
    }
  // An empty box gives 0 instead of dividing by zero.
  return total ? static_cast<double>(changed) / total : 0;
}

// The example scene and what it needs, in a content folder of its own.
fs::path MakeContentDir() {
  fs::path src = fs::path(BELTRUNNER_SOURCE_DIR) / "content";
  // The process id keeps runs going on at the same time apart; a folder left under a reused id is
  // cleared first.
  fs::path dir = fs::path(::testing::TempDir()) / ("beltrunner_anim_screen_" + std::to_string(getpid()));
  fs::remove_all(dir);
  // copy_file does not create missing folders, so these must exist before the copies.
  for (const char* sub : {"anim", "prefabs", "scenes"}) fs::create_directories(dir / sub);
  for (const char* file : {"anim/Runner.asset", "anim/Victim.asset", "anim/HandTutorial.asset",
                           "prefabs/ExampleCharacter.prefab", "prefabs/HandTutorialHand.prefab", "scenes/Example.scene"})
    fs::copy_file(src / file, dir / file);
  std::ofstream(dir / "build.json") << R"({"scenes": ["scenes/Example.scene"]})";
  return dir;
}

TEST(AnimationOnScreen, WalkAndSpinAreSeenIdleIsCalm) {
  if (testing::RunCurrentTestUnderXvfb()) return;
  fs::path content = MakeContentDir();
  RegisterEngineContentTypes();
  Application app;
  ASSERT_TRUE(ContentDatabase::Load(content));
  ui::Install(app);
  render::Options options;
  options.vsync = false;
  auto platform = platform::Install(app, options);
  ASSERT_TRUE(platform);
  ASSERT_NE(SceneManager::LoadScene("Example"), nullptr);
  auto* runner = SceneManager::FindObjectByName("Runner");
  auto* victim = SceneManager::FindObjectByName("Victim A");
  ASSERT_TRUE(runner && victim);
  auto* camera = Camera::Main();
  ASSERT_NE(camera, nullptr);

  // The screen box around a character, from its feet to above its head.
  auto box = [&](SceneObject* who, int& x0, int& y0, int& x1, int& y1) {
    // Screen y is taken as growing upwards while image rows grow downwards, hence 960 - y. With
    // feet at y 200 and head at 400, the half width is 90 and the rows run from 560 to 760.
    // Clamping to 540 by 960 keeps ChangedShare inside the pixels.
    Vec3 feet = camera->WorldToScreenPoint(who->transform().Position());
    Vec3 head = camera->WorldToScreenPoint(who->transform().Position() + Vec3(0, 2.1f, 0));
    float halfWidth = (head.y - feet.y) * 0.45f;
    x0 = std::max(0, static_cast<int>(feet.x - halfWidth));
    x1 = std::min(540, static_cast<int>(feet.x + halfWidth));
    y0 = std::max(0, 960 - static_cast<int>(head.y));
    y1 = std::min(960, 960 - static_cast<int>(feet.y));
  };
  // The request comes before the frames run and the file is written after them, so the path
  // returned can be loaded at once. The frame count also sets how far the animation moves on.
  auto shot = [&](const std::string& name, int frames) {
    std::string path = std::string(BELTRUNNER_BINARY_DIR) + "/anim_" + name + ".png";
    render::RequestScreenshot(path);
    app.RunFrames(frames);
    EXPECT_TRUE(render::WriteScreenshot());
    return path;
  };

  int w = 0, h = 0;
  app.RunFrames(30);
  auto idleA = LoadRgba(shot("idle_a", 1), w, h);
  auto idleB = LoadRgba(shot("idle_b", 9), w, h);
  // The clamp in box assumes this width.
  ASSERT_EQ(w, 540);
  int rx0, ry0, rx1, ry1, vx0, vy0, vx1, vy1;
  // Both boxes are measured once, while idle, and used again for the moving pair.
  box(runner, rx0, ry0, rx1, ry1);
  box(victim, vx0, vy0, vx1, vy1);
  EXPECT_LT(ChangedShare(idleA, idleB, w, rx0, ry0, rx1, ry1), 0.02) << "idle only breathes";

  runner->GetComponent<AnimationController>()->SetBool("Walk", true);
  victim->GetComponent<AnimationController>()->SetBool("Spin", true);
  // Two moving pictures are compared with each other, not with an idle one, so a pose that changed
  // once and then froze would fail.
  auto moveA = LoadRgba(shot("walk_a", 6), w, h);
  auto moveB = LoadRgba(shot("walk_b", 9), w, h);
  EXPECT_GT(ChangedShare(moveA, moveB, w, rx0, ry0, rx1, ry1), 0.03) << "legs and arms swing";
  EXPECT_GT(ChangedShare(moveA, moveB, w, vx0, vy0, vx1, vy1), 0.03) << "the victim turns";
  fs::remove_all(content);
}

}  // namespace
}  // namespace engine
