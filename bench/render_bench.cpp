// Frame time of the demo scene (five shapes, blend-shape trousers, a text and a picture)
// at 540x960. The windowed case needs an X display; run it as
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" ./bench_render_bench
// to measure Mesa's software renderer (llvmpipe). Without a display it is skipped.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/app/application.h"
#include "engine/platform/sdl_platform.h"
#include "tests/support/demo_scene.h"
#include "engine/render/gl_renderer.h"
#include "engine/platform/platform.h"
#include "engine/render/render.h"
#include "engine/ui/event_system.h"

namespace {
namespace fs = std::filesystem;

// A content folder with the interface font and the demo picture; returns the picture's content path.
std::string PrepareContent() {
  fs::path dir = fs::temp_directory_path() / ("beltrunner_render_bench_" + std::to_string(getpid()));
  fs::create_directories(dir / "fonts");
  fs::create_directories(dir / "images");
  fs::path font = fs::path(BELTRUNNER_SOURCE_DIR) / "content/fonts/DejaVuSans.ttf";
  std::error_code ec;
  fs::copy_file(font, dir / "fonts/DejaVuSans.ttf", fs::copy_options::overwrite_existing, ec);
  engine::WriteDemoPicture((dir / "images/demo_picture.png").string());
  setenv("BELTRUNNER_CONTENT_DIR", dir.string().c_str(), 1);
  // Files stay open only while loading; the folder goes when the process ends.
  static bool registered = false;
  static fs::path toRemove;
  toRemove = dir;
  if (!registered) {
    registered = true;
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(toRemove, ec);
    });
  }
  return "images/demo_picture.png";
}

void BM_DemoSceneFrameWindowed(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no X display: run under xvfb-run -a");
    return;
  }
  std::string picture = PrepareContent();
  engine::Application app;
  engine::ui::Install(app);
  engine::render::Options options;
  options.vsync = false;
  auto platform = engine::platform::Install(app, options);
  if (!platform) {
    state.SkipWithError("window or OpenGL 3.3 context could not be made");
    return;
  }
  engine::BuildDemoScene(picture);
  app.RunFrames(10);  // textures, glyph atlas and meshes uploaded
  for (auto _ : state) app.RunFrame();
  auto& gl = static_cast<engine::SdlPlatform*>(platform.get())->Renderer();
  state.counters["mesh_draws"] = gl.LastFrameStats().meshDraws;
  state.counters["ui_quads"] = gl.LastFrameStats().uiQuads;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DemoSceneFrameWindowed)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame with the null renderer: the engine's share (ticks, interface list) alone.
void BM_DemoSceneFrameHeadless(benchmark::State& state) {
  std::string picture = PrepareContent();
  engine::Application app;
  engine::ui::Install(app);
  auto platform = engine::platform::Install(app, /*headless=*/true);
  engine::BuildDemoScene(picture);
  app.RunFrames(10);
  for (auto _ : state) app.RunFrame();
}
BENCHMARK(BM_DemoSceneFrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
