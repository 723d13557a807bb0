#pragma once
// Every event class of the game, grouped by area. Each is made by its static Create factory
// (parameters are the payload in order) and sent by value:
//   EventManager::Send(GameWonEvent::Create(this));
// Payload getters are read-only. Pointers in a payload (states, levels) are non-owning and point
// at long-lived objects; they are valid at least for the duration of the send.
#include <any>
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/scene_handle.h"
#include "game/framework/events/custom_event.h"
#include "game/framework/events/event_manager.h"

namespace vorn {

// Payload classes of later subsystems, only named here.
class GameInitialState;
class GameReadyState;
class GamePlayingState;
class GamePausedState;
class GameWonState;
class GameFailedState;
class ILevel;
class Scores;

// ---- Game states (sent when a state starts or stops) ----
// The initial state has started.
class GameInitialEvent final : public CustomEvent {
 public:
  static GameInitialEvent Create(::vorn::GameInitialState* gameInitialState) {
    GameInitialEvent e;
    e.gameInitialState_ = gameInitialState;
    return e;
  }
  ::vorn::GameInitialState* GameInitialState() const { return gameInitialState_; }

 private:
  GameInitialEvent() = default;
  ::vorn::GameInitialState* gameInitialState_ = nullptr;
};

// The ready state has started.
class GameReadyEvent final : public CustomEvent {
 public:
  static GameReadyEvent Create(::vorn::GameReadyState* gameReadyState) {
    GameReadyEvent e;
    e.gameReadyState_ = gameReadyState;
    return e;
  }
  ::vorn::GameReadyState* GameReadyState() const { return gameReadyState_; }

 private:
  GameReadyEvent() = default;
  ::vorn::GameReadyState* gameReadyState_ = nullptr;
};

// The playing state has started.
class GamePlayingEvent final : public CustomEvent {
 public:
  static GamePlayingEvent Create(::vorn::GamePlayingState* gamePlayingState) {
    GamePlayingEvent e;
    e.gamePlayingState_ = gamePlayingState;
    return e;
  }
  ::vorn::GamePlayingState* GamePlayingState() const { return gamePlayingState_; }

 private:
  GamePlayingEvent() = default;
  ::vorn::GamePlayingState* gamePlayingState_ = nullptr;
};

// The playing state has stopped.
class GamePlayingEndEvent final : public CustomEvent {
 public:
  static GamePlayingEndEvent Create() {
    GamePlayingEndEvent e;
    return e;
  }

 private:
  GamePlayingEndEvent() = default;
};

// The paused state has started.
class GamePausedEvent final : public CustomEvent {
 public:
  static GamePausedEvent Create(::vorn::GamePausedState* gameState) {
    GamePausedEvent e;
    e.gameState_ = gameState;
    return e;
  }
  ::vorn::GamePausedState* GameState() const { return gameState_; }

 private:
  GamePausedEvent() = default;
  ::vorn::GamePausedState* gameState_ = nullptr;
};

// The won state has started.
class GameWonEvent final : public CustomEvent {
 public:
  static GameWonEvent Create(::vorn::GameWonState* gameState) {
    GameWonEvent e;
    e.gameState_ = gameState;
    return e;
  }
  ::vorn::GameWonState* GameState() const { return gameState_; }

 private:
  GameWonEvent() = default;
  ::vorn::GameWonState* gameState_ = nullptr;
};

// The failed state has started.
class GameFailedEvent final : public CustomEvent {
 public:
  static GameFailedEvent Create(::vorn::GameFailedState* gameState) {
    GameFailedEvent e;
    e.gameState_ = gameState;
    return e;
  }
  ::vorn::GameFailedState* GameState() const { return gameState_; }

 private:
  GameFailedEvent() = default;
  ::vorn::GameFailedState* gameState_ = nullptr;
};

// ---- Levels ----
// A level has finished loading. Reference is whatever the level controller passes along (empty in the game).
class LevelLoadedEvent final : public CustomEvent {
 public:
  static LevelLoadedEvent Create(::vorn::ILevel* levelData, std::any reference) {
    LevelLoadedEvent e;
    e.levelData_ = levelData;
    e.reference_ = std::move(reference);
    return e;
  }
  ::vorn::ILevel* LevelData() const { return levelData_; }
  const std::any& Reference() const { return reference_; }

 private:
  LevelLoadedEvent() = default;
  ::vorn::ILevel* levelData_ = nullptr;
  std::any reference_;
};

// The current level has been torn down.
class LevelUnloadedEvent final : public CustomEvent {
 public:
  static LevelUnloadedEvent Create() {
    LevelUnloadedEvent e;
    return e;
  }

 private:
  LevelUnloadedEvent() = default;
};

// ---- Scenes ----
// A scene has finished loading.
class SceneLoadedEvent final : public CustomEvent {
 public:
  static SceneLoadedEvent Create(engine::SceneHandle scene) {
    SceneLoadedEvent e;
    e.scene_ = std::move(scene);
    return e;
  }
  const engine::SceneHandle& Scene() const { return scene_; }

 private:
  SceneLoadedEvent() = default;
  engine::SceneHandle scene_;
};

// A scene has been unloaded.
class SceneUnloadedEvent final : public CustomEvent {
 public:
  static SceneUnloadedEvent Create(engine::SceneHandle scene) {
    SceneUnloadedEvent e;
    e.scene_ = std::move(scene);
    return e;
  }
  const engine::SceneHandle& Scene() const { return scene_; }

 private:
  SceneUnloadedEvent() = default;
  engine::SceneHandle scene_;
};

// One of the game scenes has finished loading.
class GameSceneLoadedEvent final : public CustomEvent {
 public:
  static GameSceneLoadedEvent Create(engine::SceneHandle scene) {
    GameSceneLoadedEvent e;
    e.scene_ = std::move(scene);
    return e;
  }
  const engine::SceneHandle& Scene() const { return scene_; }

 private:
  GameSceneLoadedEvent() = default;
  engine::SceneHandle scene_;
};

// One of the game scenes has been unloaded.
class GameSceneUnloadedEvent final : public CustomEvent {
 public:
  static GameSceneUnloadedEvent Create(engine::SceneHandle scene) {
    GameSceneUnloadedEvent e;
    e.scene_ = std::move(scene);
    return e;
  }
  const engine::SceneHandle& Scene() const { return scene_; }

 private:
  GameSceneUnloadedEvent() = default;
  engine::SceneHandle scene_;
};

// ---- Input, tutorial and gameplay ----
// The first pointer-down of a level.
class FirstInputEvent final : public CustomEvent {
 public:
  static FirstInputEvent Create() {
    FirstInputEvent e;
    return e;
  }

 private:
  FirstInputEvent() = default;
};

// The hand tutorial has finished appearing.
class TutorialAppearingCompletedEvent final : public CustomEvent {
 public:
  static TutorialAppearingCompletedEvent Create() {
    TutorialAppearingCompletedEvent e;
    return e;
  }

 private:
  TutorialAppearingCompletedEvent() = default;
};

// The runner has hit an obstacle or reached the level end.
class StopAllVictimsEvent final : public CustomEvent {
 public:
  static StopAllVictimsEvent Create() {
    StopAllVictimsEvent e;
    return e;
  }

 private:
  StopAllVictimsEvent() = default;
};

// ---- Start-up loading bar ----
// A new start-up loading percentage (0-100).
class SetGameOpenLoadingPercentageEvent final : public CustomEvent {
 public:
  static SetGameOpenLoadingPercentageEvent Create(int percenatge) {
    SetGameOpenLoadingPercentageEvent e;
    e.percenatge_ = percenatge;
    return e;
  }
  int Percentage() const { return percenatge_; }

 private:
  SetGameOpenLoadingPercentageEvent() = default;
  int percenatge_ = 0;
};

// ---- Audio and haptics toggles ----
// Music was switched on or off.
class MusicStatusChangedEvent final : public CustomEvent {
 public:
  static MusicStatusChangedEvent Create(bool musicStatus) {
    MusicStatusChangedEvent e;
    e.musicStatus_ = musicStatus;
    return e;
  }
  bool MusicStatus() const { return musicStatus_; }

 private:
  MusicStatusChangedEvent() = default;
  bool musicStatus_ = false;
};

// Sounds were switched on or off.
class SoundStatusChangedEvent final : public CustomEvent {
 public:
  static SoundStatusChangedEvent Create(bool soundState) {
    SoundStatusChangedEvent e;
    e.soundState_ = soundState;
    return e;
  }
  bool SoundStatus() const { return soundState_; }

 private:
  SoundStatusChangedEvent() = default;
  bool soundState_ = false;
};

// Haptics were switched on or off.
class VibrationChangeEvent final : public CustomEvent {
 public:
  static VibrationChangeEvent Create(bool vibrationStatus) {
    VibrationChangeEvent e;
    e.vibrationStatus_ = vibrationStatus;
    return e;
  }
  bool VibrationStatus() const { return vibrationStatus_; }

 private:
  VibrationChangeEvent() = default;
  bool vibrationStatus_ = false;
};

// ---- Scores and currencies ----
// Points were added to the score. Carries a copy of the scores record, so a handler may keep the event.
class ScoreAddedEvent final : public CustomEvent {
 public:
  // Scores must be complete where the event is made (include the scores header there).
  template <class S = ::vorn::Scores>
    requires std::same_as<S, ::vorn::Scores>
  static ScoreAddedEvent Create(const S& scores) {
    ScoreAddedEvent e;
    e.scores_ = std::make_shared<const S>(scores);
    return e;
  }
  const ::vorn::Scores& Scores() const { return *scores_; }

 private:
  ScoreAddedEvent() = default;
  std::shared_ptr<const ::vorn::Scores> scores_;
};

// The final score is a new best. Carries a copy of the scores record, so a handler may keep the event.
class ScoreNewBestEvent final : public CustomEvent {
 public:
  // Scores must be complete where the event is made (include the scores header there).
  template <class S = ::vorn::Scores>
    requires std::same_as<S, ::vorn::Scores>
  static ScoreNewBestEvent Create(const S& scores) {
    ScoreNewBestEvent e;
    e.scores_ = std::make_shared<const S>(scores);
    return e;
  }
  const ::vorn::Scores& Scores() const { return *scores_; }

 private:
  ScoreNewBestEvent() = default;
  std::shared_ptr<const ::vorn::Scores> scores_;
};

// The score was reset.
class ScoreResetEvent final : public CustomEvent {
 public:
  static ScoreResetEvent Create() {
    ScoreResetEvent e;
    return e;
  }

 private:
  ScoreResetEvent() = default;
};

// An amount of currency was spent.
class CurrencySpentEvent final : public CustomEvent {
 public:
  static CurrencySpentEvent Create(float amount) {
    CurrencySpentEvent e;
    e.amount_ = amount;
    return e;
  }
  float Amount() const { return amount_; }

 private:
  CurrencySpentEvent() = default;
  float amount_ = 0.0f;
};

// Asks whether the player can pay price; the handler calls exactly one of the callbacks.
class IsCurrencyEnoughEvent final : public CustomEvent {
 public:
  static IsCurrencyEnoughEvent Create(float price, std::function<void()> haveEnoughCallback, std::function<void()> notHaveEnoughCallback) {
    IsCurrencyEnoughEvent e;
    e.price_ = price;
    e.haveEnoughCallback_ = std::move(haveEnoughCallback);
    e.notHaveEnoughCallback_ = std::move(notHaveEnoughCallback);
    return e;
  }
  const std::function<void()>& HaveEnoughCallback() const { return haveEnoughCallback_; }
  const std::function<void()>& NotHaveEnoughCallback() const { return notHaveEnoughCallback_; }
  float Price() const { return price_; }

 private:
  IsCurrencyEnoughEvent() = default;
  std::function<void()> haveEnoughCallback_;
  std::function<void()> notHaveEnoughCallback_;
  float price_ = 0.0f;
};

// ---- Adverts and store review (requests a feature sends; the game's own content sends none) ----
// Asks whether a rewarded video is ready; the answer comes through the callback.
class IsRewardedAdReadyEvent final : public CustomEvent {
 public:
  static IsRewardedAdReadyEvent Create(std::function<void(bool)> onRewardedVideoReadyCallback) {
    IsRewardedAdReadyEvent e;
    e.onRewardedVideoReadyCallback_ = std::move(onRewardedVideoReadyCallback);
    return e;
  }
  const std::function<void(bool)>& OnRewardedVideoReadyCallback() const { return onRewardedVideoReadyCallback_; }

 private:
  IsRewardedAdReadyEvent() = default;
  std::function<void(bool)> onRewardedVideoReadyCallback_;
};

// Asks for an interstitial advert.
class ShowInterstitialAdEvent final : public CustomEvent {
 public:
  static ShowInterstitialAdEvent Create() {
    ShowInterstitialAdEvent e;
    return e;
  }

 private:
  ShowInterstitialAdEvent() = default;
};

// Asks for a rewarded video; the outcome comes through one of the callbacks.
class ShowRewardedVideoEvent final : public CustomEvent {
 public:
  static ShowRewardedVideoEvent Create(std::function<void()> onCompletedCallback, std::function<void()> onFailedCallback, std::function<void()> onSkipCallback, std::function<void()> onEditorCallback) {
    ShowRewardedVideoEvent e;
    e.onCompletedCallback_ = std::move(onCompletedCallback);
    e.onFailedCallback_ = std::move(onFailedCallback);
    e.onSkipCallback_ = std::move(onSkipCallback);
    e.onEditorCallback_ = std::move(onEditorCallback);
    return e;
  }
  const std::function<void()>& OnCompletedCallback() const { return onCompletedCallback_; }
  const std::function<void()>& OnFailedCallback() const { return onFailedCallback_; }
  const std::function<void()>& OnSkipCallback() const { return onSkipCallback_; }
  const std::function<void()>& OnEditorCallback() const { return onEditorCallback_; }

 private:
  ShowRewardedVideoEvent() = default;
  std::function<void()> onCompletedCallback_;
  std::function<void()> onFailedCallback_;
  std::function<void()> onSkipCallback_;
  std::function<void()> onEditorCallback_;
};

// Asks for the store-review prompt.
class RequestRateUsEvent final : public CustomEvent {
 public:
  static RequestRateUsEvent Create() {
    RequestRateUsEvent e;
    return e;
  }

 private:
  RequestRateUsEvent() = default;
};

// ---- Demonstration ----
// Sent and handled by demonstration components only.
class StartEvent final : public CustomEvent {
 public:
  static StartEvent Create(std::string startEventMessage) {
    StartEvent e;
    e.startEventMessage_ = std::move(startEventMessage);
    return e;
  }
  const std::string& StartEventMessage() const { return startEventMessage_; }

 private:
  StartEvent() = default;
  std::string startEventMessage_;
};

}  // namespace vorn
