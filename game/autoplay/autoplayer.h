#pragma once
// The autoplayer: plays the game through the pointer path a finger uses, never by calling
// gameplay code. Each frame, before the input is routed, it looks at the game and pushes pointer
// events:
//   - a level ready to start (the input gate open): a press on the input canvas, which is the
//     first touch, held down for the whole level;
//   - playing: drags that put the runner where the route planner wants it (snatching belts,
//     arming traps, riding ziplines, keeping clear of saws);
//   - the won or failed window: a tap (press and release) on its next or retry button;
//   - the main menu, when it waits for the player: a tap on its play button.
// It draws no random numbers, so recording and replaying an autoplayed run give the same game.
#include <string>

#include "engine/math/math.h"
#include "engine/ui/pointer_input.h"
#include "game/autoplay/level_reader.h"
#include "game/framework/events/events.h"

namespace engine {
class Application;
class Button;
}

namespace vorn {

class Autoplayer {
 public:
  explicit Autoplayer(engine::Application& app);
  ~Autoplayer();
  Autoplayer(const Autoplayer&) = delete;
  Autoplayer& operator=(const Autoplayer&) = delete;

  int ButtonsPressed() const { return buttonsPressed_; }

 private:
  enum class Screen { Other, Ready, Playing, Won, Failed, MainMenu };

  void OnBeginFrame();
  Screen Current() const;
  void TapButton(const char* operation);
  void Steer();
  bool PressOnInputCanvas();
  void Push(engine::PointerEventType type, engine::Vec2 at);
  void Release();
  void OnLevelLoaded(const LevelLoadedEvent&);

  engine::Application& app_;
  autoplay::LevelReader reader_;
  int hookId_ = 0;
  bool down_ = false;
  bool primed_ = false;           // the drag has begun (moves now steer)
  bool tapPending_ = false;       // a button was pressed this frame: release it next frame
  engine::Vec2 finger_{0, 0};
  Screen lastScreen_ = Screen::Other;
  double screenSince_ = 0;        // unscaled time the current screen has been shown
  double lastTap_ = -1e9;
  int buttonsPressed_ = 0;
};

// The button whose click calls the content operation named "<Class>.<operation>" and that a
// touch at its centre would reach now; nullptr when there is none.
engine::Button* ReachableButton(const std::string& operation, engine::Vec2* centre);

}  // namespace vorn
