/*
 * Gates pointer input from the canvas and hands it to listeners through callback lists. Level
 * events drive two flags: a load clears the first-input flag and looks for the canvas, a completed
 * tutorial appearance opens the gate, and an unload closes it. Canvas and service may start in
 * either order, since each calls ConnectCanvas from its OnStart.
 */
#include "game/input/input_system.h"

#include "engine/core/scene_manager.h"
#include "engine/log/log.h"
#include "game/input/input_canvas.h"

namespace vorn {

InputCanvas* InputSystem::inputCanvas() {
  // A canvas that is being destroyed can still be reachable through the reference, so it counts as
  // unknown and a new search runs.
  if (auto* known = _inputCanvas.Get(); known && !known->IsBeingDestroyed()) return known;
  _inputCanvas = engine::FindObjectOfType<InputCanvas>();
  return _inputCanvas.Get();
}

void InputSystem::ConnectCanvas() {
  InputCanvas* canvas = inputCanvas();
  if (canvas && canvas->ConnectedSystem() != this) canvas->SetCanvasProperties(this);
}

void InputSystem::PointerDown() {
  if (!canGetInput) return;
  // Comes after the gate check, so a touch while input is off does not use up the level's first
  // input.
  FirstInputCheck();
  OnDown.Invoke();
}

void InputSystem::PointerUp() {
  // If the gate closes while a finger is down, the matching release is dropped, so a listener to
  // OnDown cannot rely on an OnUp following.
  if (canGetInput) OnUp.Invoke();
}

void InputSystem::PointerClick(engine::Vec2 point) {
  if (canGetInput) OnTap.Invoke(point);
}

void InputSystem::DragStart(engine::Vec2 delta) {
  if (canGetInput) OnPanBegan.Invoke(delta);
}

void InputSystem::DragExecuting(engine::Vec2 delta) {
  if (canGetInput) OnPanExecuting.Invoke(delta);
}

void InputSystem::DragEnd(engine::Vec2 delta) {
  if (canGetInput) OnPanEnded.Invoke(delta);
}

void InputSystem::FirstInputCheck() {
  if (isFirstInputGiven) return;
  isFirstInputGiven = true;
  EventManager::Send(FirstInputEvent::Create());
}

void InputSystem::OnLevelLoaded(const LevelLoadedEvent&) {
  isFirstInputGiven = false;
  ConnectCanvas();
  if (!inputCanvas())
    engine::log::Warning("InputSystem: no InputCanvas in the loaded scenes; touches cannot reach the game");
}

void InputSystem::OnLevelUnloaded(const LevelUnloadedEvent&) { canGetInput = false; }

void InputSystem::OnTutorialAppearingCompleted(const TutorialAppearingCompletedEvent&) { canGetInput = true; }

void InputSystem::Initialize() {
  EventManager::RegisterHandler(this, &InputSystem::OnLevelLoaded);
  EventManager::RegisterHandler(this, &InputSystem::OnLevelUnloaded);
  EventManager::RegisterHandler(this, &InputSystem::OnTutorialAppearingCompleted);
}

void InputSystem::DeInitialize() {
  EventManager::UnregisterHandler(this, &InputSystem::OnLevelLoaded);
  EventManager::UnregisterHandler(this, &InputSystem::OnLevelUnloaded);
  EventManager::UnregisterHandler(this, &InputSystem::OnTutorialAppearingCompleted);
}

// The canvas usually arrives later, with the game scene; it connects itself when it starts.
void InputSystem::OnStart() { ConnectCanvas(); }

}  // namespace vorn
