// Frame time of the demo scene (five shapes, blend-shape trousers, a text and a picture)
// at 540x960. The windowed case needs an X display; run it as
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x1024x24" ./bench_render_bench
// to measure Mesa's software renderer (llvmpipe). Without a display it is skipped.
// The interface draw list (demo scene, first level) and world-matrix reads run anywhere.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "bench/first_level.h"
#include "bench/paired_timing.h"
#include "engine/content/content_database.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/engine.h"
#include "engine/io/data_folder.h"
#include "engine/log/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/screen.h"
#include "engine/ui/pointer_input.h"
#include "game/framework/services/vorn.h"
#include "game/gameplay/player/base_player_controller.h"
#include "game/input/input_system.h"
#include "tests/support/game_content_types.h"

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

// ---------------------------------------------------------------------------------------------
// The interface draw list as the windowed frame builds it (the Render-phase hook), without a
// window: the null renderer skips the list, so these call ui::BuildDrawList themselves.
// The floor is the same list filled from the quads already laid out (what a frame that knows
// nothing changed must still hand the renderer): a copy of the measure's own result.

// Quads of the list, copied into `out` as the renderer receives them.
void FillFromLaidOutQuads(const std::vector<engine::ScreenQuad>& quads, engine::UiDrawList& out) {
  out.Clear();
  for (const engine::ScreenQuad& q : quads) out.Add(q);
}

void RunDrawListPairs(benchmark::State& state, const std::function<void()>& betweenFrames) {
  engine::UiDrawList list, floorList;
  engine::ui::BuildDrawList(list);
  std::vector<engine::ScreenQuad> laidOut = list.Quads();
  bench::PairedTiming timing;
  for (auto _ : state) {
    if (betweenFrames) {
      state.PauseTiming();
      betweenFrames();
      state.ResumeTiming();
    }
    timing.Run([&] { engine::ui::BuildDrawList(list); }, [&] { FillFromLaidOutQuads(laidOut, floorList); });
    benchmark::DoNotOptimize(list.Quads().data());
    benchmark::DoNotOptimize(floorList.Quads().data());
    if (betweenFrames) laidOut = list.Quads();  // the floor follows what the frame drew
  }
  timing.Report(state, 1.0);
  state.counters["quads"] = static_cast<double>(list.Quads().size());
}

// The demo scene's interface (a panel, a title text, a picture) at 540x960, nothing changing.
void BM_InterfaceDrawList_DemoScene(benchmark::State& state) {
  std::string picture = PrepareContent();
  engine::Application app;
  engine::ui::Install(app);
  engine::Screen::SetSize(540, 960);
  engine::BuildDemoScene(picture);
  app.RunFrames(10);  // the list is built each frame here, so the glyph atlas is baked
  RunDrawListPairs(state, nullptr);
}
BENCHMARK(BM_InterfaceDrawList_DemoScene)->Unit(benchmark::kMicrosecond);


// The first level's heads-up interface while the runner runs (the game booted headless as in
// BM_FirstLevelFrame_Headless); a game frame runs between lists, untimed, so labels that change
// are laid out again as they would be on screen.
void BM_InterfaceDrawList_FirstLevel(benchmark::State& state) {
  bench::UseDataFolder("beltrunner_bench_hud");
  engine::EngineLog::SetStderrEnabled(false);
  engine::Application app(engine::Application::Options{false, 1.0 / 60.0});
  auto platform = engine::InstallEngine(app, /*headless=*/true);
  // Up to the run the frames build their lists as a window's would (atlases baked as they go).
  engine::ui::SetDrawListWanted(true);
  if (!bench::BootFirstLevelToTheRun(app)) {
    state.SkipWithError("the content does not boot");
    return;
  }
  engine::ui::SetDrawListWanted(false);  // from here the timed call builds each frame's list
  int frame = 0;
  RunDrawListPairs(state, [&] { bench::RunDraggedFrame(app, frame); });
  app.Shutdown();
  platform.reset();
  engine::ShutdownEngine();
}
BENCHMARK(BM_InterfaceDrawList_FirstLevel)->Unit(benchmark::kMicrosecond)->Iterations(1200);

// ---------------------------------------------------------------------------------------------
// World matrices of every transform in a hierarchy: a chain `depth` deep with four leaves on
// each link (a rig, an interface tree). With moves, the root moves before each read of all of
// them. The floor composes the same local matrices down the same tree by hand, parents first.
struct Hierarchy {
  engine::Application app;
  std::vector<engine::Transform*> nodes;  // parents before children
  std::vector<int> parentIndex;           // -1 for the root

  explicit Hierarchy(int depth) {
    engine::SceneObject* link = engine::SceneObject::Create("Link0");
    Add(link->transform(), -1);
    for (int d = 1; d < depth; ++d) {
      const int parent = static_cast<int>(nodes.size()) - 1;
      for (int leaf = 0; leaf < 4; ++leaf) {
        auto* o = engine::SceneObject::Create("Leaf", nodes[parent]);
        o->transform().SetLocalPosition(engine::Vec3(0.1f * leaf, 0.2f, 0));
        Add(o->transform(), parent);
      }
      link = engine::SceneObject::Create("Link", nodes[parent]);
      link->transform().SetLocalPosition(engine::Vec3(0, 1, 0));
      link->transform().SetLocalRotation(engine::Euler(0, 10, 5));
      link->transform().SetLocalScale(engine::Vec3(0.98f));
      Add(link->transform(), parent);
    }
  }
  void Add(engine::Transform& t, int parent) {
    nodes.push_back(&t);
    parentIndex.push_back(parent);
  }
};

engine::Mat4 LocalMatrix(const engine::Transform& t) {
  return glm::translate(engine::Mat4(1.0f), t.LocalPosition()) * glm::mat4_cast(t.LocalRotation()) *
         glm::scale(engine::Mat4(1.0f), t.LocalScale());
}

void BM_TransformWorldMatrices(benchmark::State& state) {
  const bool moving = state.range(1) != 0;
  Hierarchy h(static_cast<int>(state.range(0)));
  std::vector<engine::Mat4> world(h.nodes.size());
  for (size_t i = 0; i < h.nodes.size(); ++i)
    world[i] = h.parentIndex[i] < 0 ? LocalMatrix(*h.nodes[i]) : world[h.parentIndex[i]] * LocalMatrix(*h.nodes[i]);
  bench::PairedTiming timing;
  float x = 0;
  for (auto _ : state) {
    timing.Run(
        [&] {
          if (moving) h.nodes[0]->SetLocalPosition(engine::Vec3(x += 0.001f, 0, 0));
          float sum = 0;
          for (engine::Transform* t : h.nodes) sum += t->LocalToWorldMatrix()[3][0];
          benchmark::DoNotOptimize(sum);
        },
        [&] {
          // Without moves the floor reads stored matrices; with them it composes them anew.
          if (moving)
            for (size_t i = 0; i < h.nodes.size(); ++i) {
              const engine::Mat4 local = LocalMatrix(*h.nodes[i]);
              world[i] = h.parentIndex[i] < 0 ? local : world[h.parentIndex[i]] * local;
            }
          float sum = 0;
          for (const engine::Mat4& m : world) sum += m[3][0];
          benchmark::DoNotOptimize(sum);
        });
  }
  timing.Report(state, static_cast<double>(h.nodes.size()));
}
BENCHMARK(BM_TransformWorldMatrices)->ArgNames({"depth", "moving"})->Args({32, 0})->Args({32, 1});

}  // namespace
