/*
 * Ties the heads-up widgets to game events and guards the buttons that load levels. The label and
 * the restart button listen only while enabled. The layer listens from creation to destruction,
 * because it hides through its canvas group and must still hear the event that shows it again.
 * Each button clears its flag before calling LoadCurrentLevel, and its next OnEnable sets the flag
 * again.
 */
#include "game/ui/widgets/heads_up_widgets.h"

#include "game/flow/game_state_system.h"
#include "game/flow/level_system.h"
#include "game/framework/services/vorn.h"
#include "game/ui/screens/state_windows.h"

namespace vorn {

LevelSystem* LevelPanel::_levelSystem() {
  if (!levelSystem_) levelSystem_ = Vorn::GetSystem<LevelSystem>();
  // The reference is held as a plain Component, so it is cast back here; an empty one gives
  // nullptr, which the caller checks.
  return dynamic_cast<LevelSystem*>(levelSystem_.Get());
}

void LevelPanel::OnEnable() { EventManager::RegisterHandler(this, &LevelPanel::OnLevelLoaded); }
void LevelPanel::OnDisable() { EventManager::UnregisterHandler(this, &LevelPanel::OnLevelLoaded); }

void LevelPanel::OnLevelLoaded(const LevelLoadedEvent&) {
  LevelSystem* levels = _levelSystem();
  if (auto* text = levelText.Get(); text && levels) text->SetText("Level " + std::to_string(levels->HighestLevelNumber()));
}

void PlayButton::_StartFirstLevel() {
  if (!canEnter) return;
  canEnter = false;
  LoadCurrentLevel();
}

void RestartButton::OnEnable() {
  canRestart = true;
  EventManager::RegisterHandler(this, &RestartButton::OnLevelEnded);
}

void RestartButton::OnDisable() {
  canRestart = false;
  EventManager::UnregisterHandler(this, &RestartButton::OnLevelEnded);
}

// From here _RestartLevel returns at its guard until the next OnEnable.
void RestartButton::OnLevelEnded(const StopAllVictimsEvent&) { canRestart = false; }

void RestartButton::_RestartLevel() {
  if (!canRestart) return;
  canRestart = false;
  LoadCurrentLevel();
}

void HeadsUpLayer::OnCreate() {
  SetShown(false);
  EventManager::RegisterHandler(this, &HeadsUpLayer::OnInitial);
  EventManager::RegisterHandler(this, &HeadsUpLayer::OnReady);
  EventManager::RegisterHandler(this, &HeadsUpLayer::OnPlaying);
  EventManager::RegisterHandler(this, &HeadsUpLayer::OnWon);
  EventManager::RegisterHandler(this, &HeadsUpLayer::OnFailed);
}

void HeadsUpLayer::OnDestroyed() {
  EventManager::UnregisterHandler(this, &HeadsUpLayer::OnInitial);
  EventManager::UnregisterHandler(this, &HeadsUpLayer::OnReady);
  EventManager::UnregisterHandler(this, &HeadsUpLayer::OnPlaying);
  EventManager::UnregisterHandler(this, &HeadsUpLayer::OnWon);
  EventManager::UnregisterHandler(this, &HeadsUpLayer::OnFailed);
}

void HeadsUpLayer::SetShown(bool shown) {
  // Recorded before the group is looked up, so IsShown follows the last request even without a
  // canvas group.
  shown_ = shown;
  if (auto* group = GetComponent<engine::CanvasGroup>()) {
    group->SetAlpha(shown ? 1.0f : 0.0f);
    // Alpha affects only the drawing; without these two calls an invisible layer would still take
    // touches.
    group->SetBlocksRaycasts(shown);
    group->SetInteractable(shown);
  }
}

}  // namespace vorn
