#pragma once
// InputSystem: turns touches on the one full-screen input canvas into six notifications and the
// level's one FirstInputEvent. Input is gated: nothing passes until a hand tutorial has finished
// appearing, and nothing after the level is unloaded.
//
// Per level: LevelLoadedEvent (first-input flag cleared) -> TutorialAppearingCompletedEvent (input
// on) -> first pointer down (FirstInputEvent) -> drags steer -> LevelUnloadedEvent (input off).
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "game/framework/events/events.h"
#include "game/framework/services/base_system.h"
#include "game/input/callback_list.h"

namespace vorn {

class InputCanvas;

class InputSystem final : public BaseSystem<InputSystem> {
 public:
  // Drag deltas are in reference pixels (1080 across the screen, see InputCanvas); the tap
  // position is in screen pixels.
  CallbackList<engine::Vec2> OnPanBegan;
  CallbackList<engine::Vec2> OnPanExecuting;
  CallbackList<engine::Vec2> OnPanEnded;
  CallbackList<engine::Vec2> OnTap;
  CallbackList<> OnDown;
  CallbackList<> OnUp;

  bool IsEnabled() const { return canGetInput; }
  bool IsFirstInputGiven() const { return isFirstInputGiven; }

  // The scene's input canvas, searched in the loaded scenes while none is known. A failed search
  // is not remembered, so a canvas loaded later is found on the next use.
  InputCanvas* inputCanvas();
  // Hands the canvas this service and the interface camera, unless it already has them.
  void ConnectCanvas();

  void PointerDown();
  void PointerUp();
  void PointerClick(engine::Vec2 point);
  void DragStart(engine::Vec2 delta);
  void DragExecuting(engine::Vec2 delta);
  void DragEnd(engine::Vec2 delta);
  // Sends FirstInputEvent once per level. The flag is set before the send, so a handler that
  // throws cannot make every later touch start the level again.
  void FirstInputCheck();

  void OnLevelLoaded(const LevelLoadedEvent& e);
  void OnLevelUnloaded(const LevelUnloadedEvent& e);
  void OnTutorialAppearingCompleted(const TutorialAppearingCompletedEvent& e);

  void Initialize() override;
  void DeInitialize() override;

 protected:
  void OnStart() override;

 private:
  engine::Ref<InputCanvas> _inputCanvas;
  bool isFirstInputGiven = false;
  bool canGetInput = false;
};

}  // namespace vorn
