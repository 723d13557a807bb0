#pragma once
// The small widgets on the screens: the level label, the play and restart buttons, and
// the heads-up layer that is shown while a level is ready or being played.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "game/framework/events/events.h"

namespace vorn {

class LevelSystem;

// Shows "Level N" with the player-facing level number, updated on each level load.
class LevelPanel : public engine::Component {
 public:
  engine::Text* LevelText() const { return levelText.Get(); }
  void SetLevelText(engine::Text* t) { levelText = t; }
  void OnLevelLoaded(const LevelLoadedEvent& e);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  LevelSystem* _levelSystem();
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Component> levelSystem_;
};

// The main menu's play button: loads the current level once until it is enabled again.
class PlayButton : public engine::Component {
 public:
  void _StartFirstLevel();
  bool CanEnter() const { return canEnter; }

 protected:
  void OnEnable() override { canEnter = true; }

 private:
  bool canEnter = true;
};

// The play screen's restart button: reloads the current level once per showing, and not at all
// once the level has ended (a win or a fall), so a pending state move cannot land on top of the
// reloaded level.
class RestartButton : public engine::Component {
 public:
  void _RestartLevel();
  bool CanRestart() const { return canRestart; }
  void OnLevelEnded(const StopAllVictimsEvent& e);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool canRestart = true;
};

// A layer of heads-up widgets visible in the ready and playing (and paused) states and hidden in
// the others; hidden, it neither draws nor catches touches. It needs a canvas group.
class HeadsUpLayer : public engine::Component {
 public:
  bool IsShown() const { return shown_; }
  void OnInitial(const GameInitialEvent&) { SetShown(false); }
  void OnReady(const GameReadyEvent&) { SetShown(true); }
  void OnPlaying(const GamePlayingEvent&) { SetShown(true); }
  void OnWon(const GameWonEvent&) { SetShown(false); }
  void OnFailed(const GameFailedEvent&) { SetShown(false); }

 protected:
  void OnCreate() override;
  void OnDestroyed() override;

 private:
  void SetShown(bool shown);
  bool shown_ = false;
};

}  // namespace vorn
