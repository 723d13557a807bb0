// Inside the editor, a rewarded video that is not ready says so through the project's own toast
// message window.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/io/data_folder.h"
#include "engine/log/log.h"
#include "engine/core/scene_manager.h"
#include "game/framework/events/event_manager.h"
#include "game/framework/events/events.h"
#include "game/publishing/framework_system.h"
#include "game/ui/screens/toast_message_window.h"
#include "game/ui/widgets/game_open_loading.h"
#include "game/ui/windows/window_system.h"
#include "tests/support/game_content_types.h"
#include "tests/support/test_folder.h"

namespace {

// Both tests start the real content project: they redirect the data folder, register the content
// types, load the database from the source tree and open scene 0. The first then sends an event
// whose callback brings the answer, and looks for the window a few frames later; the second reads
// the loading bar straight after the scene load. The application is shut down before its data
// folder is removed.
TEST(ToastContentTest, NotReadyAdvertShowsTheToastThenAnswersFalse) {
  const auto dir = testing_support::FreshTestFolder("beltrunner_toast");
  engine::DataFolder::SetOverride(dir);
  engine::EngineLog::SetStderrEnabled(false);
  engine::Application app;
  testing_support::RegisterGameContentTypes();
  ASSERT_TRUE(engine::ContentDatabase::Load(std::filesystem::path(BELTRUNNER_SOURCE_DIR) / "content"));
  ASSERT_NE(engine::SceneManager::LoadScene(0), nullptr);
  app.RunFrames(5);
  auto* framework = vorn::Vorn::GetSystem<vorn::FrameworkSystem>();
  ASSERT_NE(framework, nullptr);
  framework->SetIsEditor(true);
  framework->SetEditorAdIsReady(false);
  int answers = 0;
  // Starts as the opposite of the expected answer, so a callback that did not run cannot pass for
  // a refusal.
  bool answer = true;
  vorn::EventManager::Send(vorn::IsRewardedAdReadyEvent::Create([&](bool ready) {
    ++answers;
    answer = ready;
  }));
  // No frame has run since Send, so the answer has to arrive during the call itself, and just
  // once.
  EXPECT_EQ(answers, 1);
  EXPECT_FALSE(answer);
  app.RunFrames(5);
  auto* toast = vorn::Vorn::GetSystem<vorn::WindowSystem>()->Get<vorn::ToastMessageWindow>();
  ASSERT_NE(toast, nullptr);
  ASSERT_NE(toast->ToastText(), nullptr);
  EXPECT_EQ(toast->ToastText()->GetText(), "Ad is not ready!");
  app.Shutdown();
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(StartupLoadingContentTest, TheLoadingBarHearsThePublishingPercentages) {
  const auto dir = testing_support::FreshTestFolder("beltrunner_loading_bar");
  engine::DataFolder::SetOverride(dir);
  engine::EngineLog::SetStderrEnabled(false);
  engine::Application app;
  testing_support::RegisterGameContentTypes();
  ASSERT_TRUE(engine::ContentDatabase::Load(std::filesystem::path(BELTRUNNER_SOURCE_DIR) / "content"));
  ASSERT_NE(engine::SceneManager::LoadScene(0), nullptr);
  auto* bar = engine::FindObjectOfType<vorn::GameOpenLoading>();
  ASSERT_NE(bar, nullptr);
  // No frame runs after LoadScene, so the bar must already hold 80 when the scene load returns.
  EXPECT_EQ(bar->CurrentPercentageLimit(), 80) << "the last start-up percentage the publishing service sent";
  app.Shutdown();
  std::filesystem::remove_all(dir);
}

}  // namespace
