#pragma once
// The interface tests' fixture: a running application with tweens, the registry and the window
// registry, a temporary content folder for window templates written by the test, and a window
// class that records its hooks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/content/content_types.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_object.h"
#include "engine/engine.h"
#include "engine/io/data_folder.h"
#include "engine/log/log.h"
#include "engine/render/screen.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/layout_rect.h"
#include "game/framework/app/app_system.h"
#include "game/framework/services/vorn.h"
#include "game/ui/ui_content_types.h"
#include "game/ui/windows/base_window.h"
#include "game/ui/windows/window_system.h"
#include "tests/support/test_folder.h"

namespace uitest {

using vorn::Vorn;

// A window that appends "<name>:<hook>" to a shared list for every hook it runs.
class ProbeWindow : public vorn::BaseWindow {
 public:
  std::vector<std::string>* journal = nullptr;
  int progressFrames = 1;  // frames AppearProgress / DisappearProgress take
  int initializeCount = 0;
  int preAppearCount = 0;

 protected:
  void Note(const char* hook) {
    if (journal) journal->push_back(gameObject().Name() + ":" + hook);
  }
  void Initialize() override {
    ++initializeCount;
    Note("Initialize");
  }
  void OnPreAppear() override {
    ++preAppearCount;
    Note("OnPreAppear");
  }
  engine::Task AppearProgress() override {
    for (int i = 0; i < progressFrames; ++i) co_await engine::NextFrame();
  }
  void OnAppearingComplete() override {
    BaseWindow::OnAppearingComplete();
    Note("OnAppearingComplete");
  }
  void OnPreDisappear() override { Note("OnPreDisappear"); }
  engine::Task DisappearProgress() override {
    for (int i = 0; i < progressFrames; ++i) co_await engine::NextFrame();
  }
  void OnDisappearingComplete() override { Note("OnDisappearingComplete"); }
};

// A second window class, for lookups by class.
class OtherWindow : public vorn::BaseWindow {};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing_support::FreshTestFolder("beltrunner_ui");
    engine::DataFolder::SetOverride(dir_ / "data");
    engine::EngineLog::SetStderrEnabled(false);
    engine::tween::Install(app);
    engine::RegisterEngineContentTypes();
    vorn::RegisterUiContentTypes();
    engine::ContentTypes::Component<ProbeWindow>("ProbeWindow")
        .Property("cameraRenderMode", &vorn::BaseWindow::SetCameraRenderMode)
        .Property("blocker", &vorn::BaseWindow::SetBlocker);
    engine::ContentTypes::Component<OtherWindow>("OtherWindow")
        .Property("cameraRenderMode", &vorn::BaseWindow::SetCameraRenderMode)
        .Property("blocker", &vorn::BaseWindow::SetBlocker);
    std::filesystem::create_directories(dir_ / "content" / "prefabs");
    auto settings = std::make_shared<vorn::AppSettings>(vorn::AppQuality::High, engine::SerializeFormat::JSON,
                                                        engine::LogType::Log);
    engine::SceneObject::Create("AppSystem")->AddComponent<vorn::AppSystem>(settings);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes content/<path> and returns its content path.
  std::string WriteContent(const std::string& path, const std::string& text) {
    std::filesystem::create_directories((dir_ / "content" / path).parent_path());
    std::ofstream(dir_ / "content" / path) << text;
    return path;
  }
  engine::ContentDatabase& Db() {
    if (!db_) db_ = std::make_unique<engine::ContentDatabase>(dir_ / "content");
    return *db_;
  }
  std::shared_ptr<engine::Prefab> Template(const std::string& path) {
    auto prefab = Db().LoadPrefab(path);
    EXPECT_NE(prefab, nullptr) << path;
    return prefab;
  }
  // A window template: a root with the window class, a canvas, a canvas group and a rectangle.
  std::shared_ptr<engine::Prefab> WindowTemplate(const std::string& name, const std::string& windowClass,
                                                 const std::string& extraComponents = "",
                                                 const std::string& children = "[]") {
    const std::string path = WriteContent(
        "prefabs/" + name + ".prefab",
        R"({ "name": ")" + name + R"(", "components": [ { "type": ")" + windowClass +
            R"(" }, { "type": "Canvas" }, { "type": "CanvasGroup" }, { "type": "LayoutRect" })" + extraComponents +
            R"( ], "children": )" + children + " }");
    return Template(path);
  }

  vorn::WindowSystem& Windows() { return *Vorn::GetSystem<vorn::WindowSystem>(); }

  // A window made in code on a fresh object (a canvas group and a rectangle on it).
  template <class W = ProbeWindow>
  W& MakeWindow(const std::string& name, engine::Transform* parent = nullptr) {
    engine::ActivationBatch batch;
    auto* o = engine::SceneObject::Create(name, parent);
    o->AddComponent<engine::LayoutRect>();
    o->AddComponent<engine::CanvasGroup>();
    auto& w = o->AddComponent<W>();
    if constexpr (std::is_base_of_v<ProbeWindow, W>) w.journal = &journal;
    return w;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) app.RunFrame();
  }
  // Frames until pred holds (at most limit); returns the frames run, or -1.
  template <class Pred>
  int FramesUntil(Pred pred, int limit = 600) {
    for (int i = 0; i <= limit; ++i) {
      if (pred()) return i;
      app.RunFrame();
    }
    return -1;
  }

  std::filesystem::path dir_;
  engine::Application app;
  engine::LogCapture log;
  std::vector<std::string> journal;
  std::unique_ptr<engine::ContentDatabase> db_;
};

}  // namespace uitest
