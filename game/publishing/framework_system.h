#pragma once
// FrameworkSystem: the game's link to the publisher's kit. While it initialises it reports the
// start-up loading progress; it reports each level's start, completion and failure to the
// analytics, and answers the advert requests. Inside the authoring editor (--editor on the
// desktop) it simulates a rewarded video through the editor callback and says "Ad is not ready!"
// when the editor's advert is set not ready.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "game/flow/level_system.h"
#include "game/framework/events/events.h"
#include "game/framework/services/base_system.h"
#include "game/publishing/publisher_kit.h"

namespace vorn {

class FrameworkSystem final : public BaseSystem<FrameworkSystem> {
 public:
  static constexpr const char* kAdIsNotReady = "Ad is not ready!";
  // Shows a toast text; false when no toast could be shown. The toast message window by default.
  using ToastPresenter = std::function<bool(const std::string&)>;

  FrameworkSystem();

  void Initialize() override;
  void DeInitialize() override;

  void ShowAdIsNotReadyToastMessage();

  int HighestLevelNumber() const { return highestLevelNumber; }
  bool EditorAdIsReady() const { return editorAdIsReady; }
  void SetEditorAdIsReady(bool value) { editorAdIsReady = value; }
  // Whether the game runs inside the authoring editor; a device build never does.
  bool IsEditor() const { return isEditor; }
  void SetIsEditor(bool value) { isEditor = value; }

  void SetAnalyticsKit(std::unique_ptr<IAnalyticsKit> kit) {
    if (kit) analyticsKit = std::move(kit);
  }
  void SetAdvertKit(std::unique_ptr<IAdvertKit> kit) {
    if (kit) advertKit = std::move(kit);
  }
  void SetToastPresenter(ToastPresenter presenter) { toastPresenter = std::move(presenter); }

  // Settings an advert back end would take; none of this service's operations reads them.
  int interstitialFrequency = 30;
  int interstitialStartLevel = 2;
  std::vector<std::string> _bannerAdUnits{""};
  std::vector<std::string> _interstitialAdUnits{""};
  std::vector<std::string> _rewardedVideoAdUnits{""};
  std::vector<std::string> _rewardedRichMediaAdUnits{""};

 private:
  friend void RegisterPublishingContentTypes();

  ILevelSystem* LevelService();
  void OnLevelLoaded(const LevelLoadedEvent& e);
  void OnGamePlaying(const GamePlayingEvent& e);
  void OnGameWon(const GameWonEvent& e);
  void OnGameFailed(const GameFailedEvent& e);
  void OnShowInterstitial(const ShowInterstitialAdEvent& e);
  void OnShowRewardedVideo(const ShowRewardedVideoEvent& e);
  void OnRewardedVideoReady(const IsRewardedAdReadyEvent& e);

  bool editorAdIsReady = true;
  bool isEditor = false;
  int highestLevelNumber = 0;
  double lastTimeInterstitialShown = 0;
  std::function<void()> rewardedCompletedCallback;
  std::function<void()> rewardedSkippedCallback;
  std::function<void()> rewardedFailedCompletedCallback;
  engine::Ref<LevelSystem> levelSystem;
  std::unique_ptr<IAnalyticsKit> analyticsKit;
  std::unique_ptr<IAdvertKit> advertKit;
  ToastPresenter toastPresenter;
};

}  // namespace vorn
