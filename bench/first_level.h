#pragma once
// Shared by the benchmarks that time frames of the real first level: a fresh data folder, and the
// game booted headless from the authored content up to the run (the first touch given), steered
// afterwards by the same pointer path a player uses.
#include <filesystem>

#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/core/scene_manager.h"
#include "engine/io/data_folder.h"
#include "engine/render/screen.h"
#include "engine/ui/pointer_input.h"
#include "game/framework/services/vorn.h"
#include "game/gameplay/player/base_player_controller.h"
#include "game/input/input_system.h"
#include "tests/support/game_content_types.h"

namespace bench {

// Points the data folder at an empty folder of this name under the temporary folder.
inline void UseDataFolder(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(dir);
  engine::DataFolder::SetOverride(dir);
}

// Where the first touch lands and the drag starts.
inline engine::Vec2 DragOrigin() { return {engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.4f}; }

// Loads the content and the start-up scene and runs frames until the level runs. False when the
// content does not boot.
inline bool BootFirstLevelToTheRun(engine::Application& app) {
  testing_support::RegisterGameContentTypes();
  if (!engine::ContentDatabase::Load(BELTRUNNER_SOURCE_DIR "/content") || !engine::SceneManager::LoadScene(0)) return false;
  app.RunUntil([] { return engine::FindObjectOfType<vorn::BasePlayerController>() != nullptr; }, 900);
  auto* input = vorn::Vorn::GetSystem<vorn::InputSystem>();
  app.RunUntil([&] { return input->IsEnabled(); }, 600);
  const engine::Vec2 at = DragOrigin();
  for (int i = 0; i < 40 && !input->IsFirstInputGiven(); ++i) {
    engine::PointerInput::Push({engine::PointerEventType::Up, at, 0});
    app.RunFrames(3);
    engine::PointerInput::Push({engine::PointerEventType::Down, at, 0});
    app.RunFrame();
  }
  return true;
}

// One frame of the run: a steady drag back and forth (victims are robbed and chase, the saw
// sweeps). `frame` counts the frames run this way.
inline void RunDraggedFrame(engine::Application& app, int& frame) {
  const float dx = (frame++ / 90) % 2 == 0 ? 3.0f : -3.0f;
  engine::PointerInput::Push({engine::PointerEventType::Move, DragOrigin() + engine::Vec2(dx * (frame % 90), 0), 0});
  app.RunFrame();
}

}  // namespace bench
