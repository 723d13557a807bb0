// beltrunner_level_shots: plays the first level in a window, steered by pointer drags as a
// player would, and writes the screenshots the README shows: the first touch, a belt in flight,
// a chaser caught by a trap, the won moment. Run under Xvfb: tools/level_shots.sh.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/boot.h"
#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/core/scene_manager.h"
#include "engine/engine.h"
#include "engine/io/data_folder.h"
#include "engine/math/random.h"
#include "engine/render/render.h"
#include "engine/render/screen.h"
#include "engine/ui/pointer_input.h"
#include "game/framework/events/event_manager.h"
#include "game/framework/events/events.h"
#include "game/framework/services/vorn.h"
#include "game/gameplay/belts/belt_path_controller.h"
#include "game/gameplay/level_objects/level_objects.h"
#include "game/gameplay/player/base_player_controller.h"
#include "game/gameplay/player/player_movement_controller.h"
#include "game/gameplay/player/player_movement_speed_data.h"
#include "game/gameplay/victims/victim_movement_controller.h"
#include "game/input/input_system.h"

namespace {

using State = vorn::VictimMovementController::VictimMovementState;

// Plays the part of the player's finger. The pointer field holds the last position sent, and each
// new step is added to it, so events sent from elsewhere must use it too. Both Shoot and
// SteerToward can run frames, so the game may have moved on when they return.
struct Shooter {
  engine::Application& app;
  std::filesystem::path dir;
  engine::Vec2 pointer{0, 0};

  // Searched for on each call, so no pointer to a player is kept across frames. The result is null
  // until a player exists.
  vorn::BasePlayerController* Runner() { return engine::FindObjectOfType<vorn::BasePlayerController>(); }

  // Draws one frame and keeps it as name.png.
  void Shoot(const std::string& name) {
    // The request comes before the frame it is meant for, and the picture is written after that
    // frame is drawn. A shot therefore costs one frame of game time.
    engine::render::RequestScreenshot((dir / (name + ".png")).string());
    app.RunFrame();
    engine::render::WriteScreenshot();
  }

  void SteerToward(float x) {
    auto* move = Runner() ? Runner()->movement() : nullptr;
    // Without a player, its movement or its speed data there is nothing to steer. The last test
    // also keeps the division below away from zero.
    if (!move || !move->CurrentSpeedData() || move->CurrentSpeedData()->LateralSpeed() <= 0) return;
    // Converts the distance still to go into pointer pixels, scaled by the screen's width over
    // 1080. On a 540 pixel wide screen, 0.2 units at a lateral speed of 0.01 give 0.2 / 0.01 * 0.5
    // = 10 pixels.
    float px = (x - move->FollowPoint().x) / move->CurrentSpeedData()->LateralSpeed() * engine::Screen::Width() / 1080.0f;
    // A far target is approached by at most 20 pixels a call, and a rest below half a pixel is
    // left alone so the pointer settles.
    px = std::fmax(-20.0f, std::fmin(20.0f, px));
    if (std::fabs(px) < 0.5f) return;
    // Near the screen's edge the finger is lifted and set down again in the middle. Release and
    // press get a frame each; sliding back while pressed would steer the runner the other way.
    if (pointer.x + px < 10 || pointer.x + px > engine::Screen::Width() - 10) {
      engine::PointerInput::Push({engine::PointerEventType::Up, pointer, 0});
      app.RunFrame();
      pointer.x = engine::Screen::Width() * 0.5f;
      engine::PointerInput::Push({engine::PointerEventType::Down, pointer, 0});
      app.RunFrame();
    }
    pointer.x += px;
    engine::PointerInput::Push({engine::PointerEventType::Move, pointer, 0});
  }
};

// Level 1: each victim, then the trap on its side; away from the saw; the zipline on x 0.
float Plan(float z, float sawX, bool sawNear) {
  // A near saw overrides the plan and sends the runner to the opposite side; a saw at x 0 gives
  // 1.9.
  if (sawNear) return sawX > 0 ? -1.9f : 1.9f;
  // Pairs of a starting z and the x to hold from there, in rising z, since the last one reached
  // wins: z 20 has passed 0, 11 and 18 and gives -0.9.
  const float legs[][2] = {{0, 0.35f}, {11, 1.3f}, {18, -0.9f}, {23, -1.3f}, {30, 0.8f}, {35, 1.3f}, {42, 0.0f}};
  float x = 0;
  for (auto& leg : legs)
    if (z >= leg[0]) x = leg[1];
  return x;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path out = argc > 1 ? argv[1] : "docs";
  std::filesystem::create_directories(out);
  const auto data = std::filesystem::temp_directory_path() / "beltrunner_level_shots";
  // Starts without a save left by an earlier run, because the plan above fits level 1 only.
  std::filesystem::remove_all(data);
  engine::DataFolder::SetOverride(data);
  engine::Random::InitState(20261223);
  engine::Application app(engine::Application::Options{false, 1.0 / 60.0});
  // Content names these classes, so they are registered before it is loaded.
  beltrunner::RegisterContentTypes();
  if (!engine::ContentDatabase::Load(engine::ContentDatabase::DefaultDir())) return 1;
  auto platform = engine::InstallEngine(app, /*headless=*/false);
  if (!platform || !beltrunner::BootGame()) return 1;
  Shooter s{app, out};
  if (!app.RunUntil([&] { return s.Runner() != nullptr; }, 900)) return 1;
  auto* input = vorn::Vorn::GetSystem<vorn::InputSystem>();
  app.RunUntil([&] { return input->IsEnabled(); }, 600);
  s.pointer = engine::Vec2(engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.4f);
  // Lifts for three frames and presses for one, until the input system reports a first input or 40
  // rounds (160 frames) have passed. Each round ends with the pointer down, as the drags below
  // need.
  for (int i = 0; i < 40 && !input->IsFirstInputGiven(); ++i) {
    engine::PointerInput::Push({engine::PointerEventType::Up, s.pointer, 0});
    app.RunFrames(3);
    engine::PointerInput::Push({engine::PointerEventType::Down, s.pointer, 0});
    app.RunFrame();
  }
  s.Shoot("level-first-touch");

  int won = 0;
  auto handler = vorn::EventManager::RegisterHandler<vorn::GameWonEvent>([&](const vorn::GameWonEvent&) { ++won; });
  bool flightShot = false, trapShot = false;
  int caughtFrames = 0;
  // At most 3600 passes. SteerToward may run two more frames within a pass when it lifts the
  // pointer.
  for (int frame = 0; frame < 60 * 60 && won == 0; ++frame) {
    auto* runner = s.Runner();
    const float z = runner->ThisTr()->Position().z;
    float sawX = 0;
    bool sawNear = false;
    // A saw matters from 0.8 behind the runner to 4.5 ahead; with several in that range, the last
    // one found sets the side.
    for (auto* saw : engine::FindObjectsOfType<vorn::Saw>())
      if (float d = saw->transform().Position().z - z; d > -0.8f && d < 4.5f) sawNear = true, sawX = saw->transform().Position().x;
    s.SteerToward(Plan(z, sawX, sawNear));
    bool flying = false, caught = false;
    for (auto* path : engine::FindObjectsOfType<vorn::BeltPathController>())
      flying |= path->unsolvedRigCount >= 5 && path->unsolvedRigCount <= 9;
    for (auto* v : engine::FindObjectsOfType<vorn::VictimMovementController>())
      caught |= v->currentMovementState() == State::chasing && !v->canMove;
    // Counts passes in a row with some victim held while chasing. One pass without any starts
    // again from 0, so a brief hold takes no picture.
    caughtFrames = caught ? caughtFrames + 1 : 0;
    // Shoot runs a frame itself, so each branch advances the game by one. The flags limit each
    // picture to one shot.
    if (flying && !flightShot) {
      s.Shoot("level-belt-in-flight");
      flightShot = true;
    } else if (caughtFrames == 50 && !trapShot) {
      s.Shoot("level-victim-trapped");
      trapShot = true;
    } else {
      app.RunFrame();
    }
  }
  vorn::EventManager::UnregisterHandler(handler);
  // Status 2 tells a level that was not won from a failed start, which returns 1.
  if (won == 0) return 2;
  for (int i = 0; i < 2; ++i) app.RunFrame();
  s.Shoot("level-won");
  std::printf("screenshots in %s: first touch, belt in flight %s, trapped %s, won\n", out.string().c_str(),
              flightShot ? "yes" : "no", trapShot ? "yes" : "no");
  app.Shutdown();
  platform.reset();
  engine::ShutdownEngine();
  return 0;
}
