/*
 * Drives a stand-alone game frame by frame so that tests can act on it and read the result. SetUp
 * registers types and opens the content folder, and PlaceGame then builds the scene in three
 * stages, with one frame run after the first. From there a load travels from LoadCurrentLevel to
 * the level controller, which reports back to the level system, and LoadToReady waits until the
 * tutorial is on screen. The accessors look their objects up on each call, while the states, the
 * level system pointer and the controller pointer are kept as members that tests compare against
 * or count with.
 */
#pragma once
// A game without gameplay: the state machine with one state of each class, the level system with
// a controller that reports each level loaded one frame after it was asked, and the window,
// tutorial and pop-up services with the project's own interface templates.
#include <any>
#include <memory>
#include <vector>

#include "engine/ui/event_system.h"
#include "game/flow/flow_content_types.h"
#include "game/flow/game_state_system.h"
#include "game/flow/level_system.h"
#include "game/flow/levels/level_data.h"
#include "game/flow/states/game_states.h"
#include "game/framework/events/events.h"
#include "game/ui/popups/pop_up_system.h"
#include "game/ui/screens/state_windows.h"
#include "game/ui/screens/toast_message_window.h"
#include "game/ui/tutorials/hand_tutorials.h"
#include "game/ui/windows/loading_window.h"
#include "game/ui/windows/safe_area.h"
#include "game/ui/windows/static_main_canvas.h"
#include "ui_fixture.h"

namespace uitest {

using vorn::EventManager;

// Plays the level controller's part without content: a load is a count, a wait of one frame and a
// report to the level system.
class CountingLevelController : public engine::Component, public vorn::ILevelController {
 public:
  int loads = 0;
  // The count rises inside the call, so a test can compare loads right after pressing a button,
  // without running a frame. The controller argument is ignored.
  void LoadLevel(vorn::ILevel* level, vorn::ILevelController*) override {
    ++loads;
    StartTask(Load(level));
  }
  engine::Task LoadLevelAssetsAndConfiguration() override { co_await engine::NextFrame(); }
  engine::Task UnLoadLevelAssetsAndConfiguration() override { co_await engine::NextFrame(); }

 private:
  // Reports the unload first, then waits a frame, then reports the load, so a replaced level is
  // given up before the new one is announced. The empty std::any means no extra data goes with the
  // level.
  engine::Task Load(vorn::ILevel* level) {
    Vorn::GetSystem<vorn::LevelSystem>()->LevelUnLoaded();
    co_await LoadLevelAssetsAndConfiguration();
    Vorn::GetSystem<vorn::LevelSystem>()->LevelLoaded(level, std::any());
  }
};

class GameTest : public UiTest {
 protected:
  // The flow types and the controller's name are registered before the database is opened and
  // before PlaceGame refers to the controller type through Of.
  void SetUp() override {
    UiTest::SetUp();
    vorn::RegisterFlowContentTypes();
    vorn::ClassTypeReference<vorn::ILevelController>::Allow<CountingLevelController>("Tests.CountingLevelController");
    content_ = std::make_unique<engine::ContentDatabase>(std::filesystem::path(BELTRUNNER_SOURCE_DIR) / "content");
  }

  // A template that cannot be loaded fails the test by name but does not stop it: the null pointer
  // is still returned and passed on by the caller.
  std::shared_ptr<engine::Prefab> Project(const std::string& name) {
    auto prefab = content_->LoadPrefab("prefabs/ui/" + name + ".prefab");
    EXPECT_NE(prefab, nullptr) << name;
    return prefab;
  }

  // The main canvas with its safe-area container, the services and their templates; then the
  // state machine (which enters the initial state) and the level system.
  void PlaceGame(int levelCount = 4) {
    {
      engine::ActivationBatch batch;
      auto* canvas = engine::SceneObject::Create("MainCanvas");
      canvas->AddComponent<engine::Canvas>();
      canvas->AddComponent<engine::CanvasGroup>();
      auto& rect = canvas->AddComponent<engine::LayoutRect>();
      (void)rect;
      canvas->AddComponent<vorn::StaticMainCanvas>();
      auto* area = engine::SceneObject::Create("SafeArea", &canvas->transform());
      auto& r = area->AddComponent<engine::LayoutRect>();
      // Anchors at opposite corners with a zero size delta make the container fill the canvas.
      r.SetAnchors({0, 0}, {1, 1}, {0.5f, 0.5f});
      r.SetSizeDelta({0, 0});
      area->AddComponent<vorn::SafeArea>();
    }
    Windows().SetWindowPrefabs({Project("MainMenuWindow"), Project("GamePlayWindow"), Project("GameWonWindow"),
                                Project("GameFailedWindow"), Project("LoadingWindow"), Project("ToastMessageWindow")});
    Vorn::GetSystem<vorn::TutorialSystem>()->SetHandTutorialPrefabs(
        {Project("EightSlideHandTutorial"), Project("SwipeHandTutorial"), Project("TapHandTutorial")});
    Frames(1);  // the main canvas registers
    {
      engine::ActivationBatch batch;
      auto& states = engine::SceneObject::Create("GameStateSystem")->AddComponent<vorn::GameStateSystem>();
      states.SetGameStates({initial, ready, playing, paused, won, failed});
      // One second is 60 frames at the tests' 60 frames a second, long enough for a test to act
      // between the end of play and the won or failed state.
      playing->SetDelayForNextState(1.0f);
    }
    {
      engine::ActivationBatch batch;
      auto* object = engine::SceneObject::Create("LevelSystem");
      levels_ = &object->AddComponent<vorn::LevelSystem>();
      auto all = std::make_shared<vorn::AllLevels>();
      // IDs count from 0, so the default of 4 gives Level0 to Level3, while level numbers shown to
      // the player start at 1.
      for (int i = 0; i < levelCount; ++i) {
        auto level = std::make_shared<vorn::LevelData>();
        level->SetID("Level" + std::to_string(i));
        level->SetLevelControllerType(vorn::ClassTypeReference<vorn::ILevelController>::Of<CountingLevelController>());
        all->Levels.push_back(level);
      }
      levels_->SetAllLevels(all);
      controller_ = &engine::SceneObject::Create("Controller", &object->transform())->AddComponent<CountingLevelController>();
    }
  }

  // Dereferences the lookup unchecked, so call PlaceGame first.
  vorn::GameStateSystem& States() { return *Vorn::GetSystem<vorn::GameStateSystem>(); }
  template <class W>
  W* Window() {
    return Windows().Get<W>();
  }
  vorn::EightSlideHandTutorial* Tutorial() {
    // Walks the whole list and keeps the last match; null when there is no such tutorial yet,
    // which is why waits test the pointer before IsVisible.
    vorn::EightSlideHandTutorial* last = nullptr;
    for (auto* t : Vorn::GetSystem<vorn::TutorialSystem>()->handTutorials())
      if (auto* e = dynamic_cast<vorn::EightSlideHandTutorial*>(t)) last = e;
    return last;
  }
  // Loads the current level and runs until the tutorial has appeared.
  void LoadToReady() {
    vorn::LoadCurrentLevel();
    // A failed ASSERT leaves only this helper, so the calling test carries on. The wait counts as
    // failed when FramesUntil returns a negative number.
    ASSERT_GE(FramesUntil([&] { return Tutorial() && Tutorial()->IsVisible(); }), 0);
  }

  // Ownership is shared with the state system, so a test can compare CurrentGameState with these
  // very objects, as in ready.get().
  std::shared_ptr<vorn::GameInitialState> initial = std::make_shared<vorn::GameInitialState>();
  std::shared_ptr<vorn::GameReadyState> ready = std::make_shared<vorn::GameReadyState>();
  std::shared_ptr<vorn::GamePlayingState> playing = std::make_shared<vorn::GamePlayingState>();
  std::shared_ptr<vorn::GamePausedState> paused = std::make_shared<vorn::GamePausedState>();
  std::shared_ptr<vorn::GameWonState> won = std::make_shared<vorn::GameWonState>();
  std::shared_ptr<vorn::GameFailedState> failed = std::make_shared<vorn::GameFailedState>();
  // Both raw pointers stay null until PlaceGame sets them, and they do not own what they point to.
  vorn::LevelSystem* levels_ = nullptr;
  CountingLevelController* controller_ = nullptr;
  std::unique_ptr<engine::ContentDatabase> content_;
};

}  // namespace uitest
