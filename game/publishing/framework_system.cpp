/*
 * Connects game events to the analytics and advert kits. A loaded level refreshes the cached
 * highest level number, which the playing, won and failed handlers then report. Advert requests go
 * to the advert kit, except when isEditor is set: then interstitials are ignored and rewarded
 * requests are answered locally. Initialize registers the handlers and DeInitialize removes the
 * same seven.
 */
#include "game/publishing/framework_system.h"

#include "engine/log/log.h"
#include "engine/time/time.h"
#include "game/framework/events/event_manager.h"
#include "game/framework/services/vorn.h"
#include "game/ui/screens/toast_message_window.h"
#include "game/ui/windows/window_system.h"

namespace vorn {

namespace {

// The toast message window, found or made from its template, shown at once with the text.
bool ShowToastWindow(const std::string& text) {
  auto* windows = Vorn::GetSystem<WindowSystem>();
  ToastMessageWindow* toast = windows ? windows->ForceGet<ToastMessageWindow>() : nullptr;
  if (!toast) return false;
  toast->Appear();
  toast->ShowPanel(text);
  return true;
}

}  // namespace

FrameworkSystem::FrameworkSystem()
    : analyticsKit(std::make_unique<JsonLinesAnalyticsKit>()),
      advertKit(std::make_unique<NoAdvertKit>()),
      toastPresenter(ShowToastWindow) {}

void FrameworkSystem::Initialize() {
  EventManager::Send(SetGameOpenLoadingPercentageEvent::Create(25));
  // (the service base's own initialisation has nothing more to do)
  lastTimeInterstitialShown = engine::Time::TimeSinceStart();
  EventManager::Send(SetGameOpenLoadingPercentageEvent::Create(40));
  EventManager::Send(SetGameOpenLoadingPercentageEvent::Create(60));
  EventManager::RegisterHandler(this, &FrameworkSystem::OnLevelLoaded);
  EventManager::RegisterHandler(this, &FrameworkSystem::OnGamePlaying);
  EventManager::RegisterHandler(this, &FrameworkSystem::OnGameWon);
  EventManager::RegisterHandler(this, &FrameworkSystem::OnGameFailed);
  EventManager::RegisterHandler(this, &FrameworkSystem::OnShowInterstitial);
  EventManager::RegisterHandler(this, &FrameworkSystem::OnShowRewardedVideo);
  EventManager::RegisterHandler(this, &FrameworkSystem::OnRewardedVideoReady);
  // Progress reaches 80 after the handlers are registered, so a listener acting on that value
  // finds the service already subscribed.
  EventManager::Send(SetGameOpenLoadingPercentageEvent::Create(80));
}

void FrameworkSystem::DeInitialize() {
  EventManager::UnregisterHandler(this, &FrameworkSystem::OnLevelLoaded);
  EventManager::UnregisterHandler(this, &FrameworkSystem::OnGamePlaying);
  EventManager::UnregisterHandler(this, &FrameworkSystem::OnGameWon);
  EventManager::UnregisterHandler(this, &FrameworkSystem::OnGameFailed);
  EventManager::UnregisterHandler(this, &FrameworkSystem::OnShowInterstitial);
  EventManager::UnregisterHandler(this, &FrameworkSystem::OnShowRewardedVideo);
  EventManager::UnregisterHandler(this, &FrameworkSystem::OnRewardedVideoReady);
}

ILevelSystem* FrameworkSystem::LevelService() {
  // Looked up on first need and kept, then looked up again if the reference is empty; the result
  // can still be null, which OnLevelLoaded checks for.
  if (!levelSystem) levelSystem = Vorn::GetSystem<LevelSystem>();
  return levelSystem.Get();
}

void FrameworkSystem::OnLevelLoaded(const LevelLoadedEvent&) {
  // Without a level service the previous number is kept. Because the number is read at load time,
  // a change during the level does not alter what its later events report.
  if (auto* levels = LevelService()) highestLevelNumber = levels->HighestLevelNumber();
}

void FrameworkSystem::OnGamePlaying(const GamePlayingEvent&) { analyticsKit->LevelStarted(highestLevelNumber); }

void FrameworkSystem::OnGameWon(const GameWonEvent&) { analyticsKit->LevelCompleted(highestLevelNumber); }

void FrameworkSystem::OnGameFailed(const GameFailedEvent&) { analyticsKit->LevelFailed(highestLevelNumber); }

void FrameworkSystem::OnShowInterstitial(const ShowInterstitialAdEvent&) {
  if (!isEditor) advertKit->ShowInterstitial();
}

void FrameworkSystem::OnShowRewardedVideo(const ShowRewardedVideoEvent& e) {
  if (isEditor) {
    // In this branch the completed, failed and skip callbacks are not called; a request without an
    // editor callback does nothing.
    if (e.OnEditorCallback()) e.OnEditorCallback()();
    return;
  }
  advertKit->ShowRewardedVideo(e.OnCompletedCallback(), e.OnFailedCallback(), e.OnSkipCallback());
}

void FrameworkSystem::OnRewardedVideoReady(const IsRewardedAdReadyEvent& e) {
  if (!isEditor) {
    advertKit->IsRewardedVideoReady(e.OnRewardedVideoReadyCallback());
    return;
  }
  // With editorAdIsReady false the toast comes first and the callback then receives false; with it
  // true the callback receives true and no toast appears.
  if (!editorAdIsReady) ShowAdIsNotReadyToastMessage();
  if (e.OnRewardedVideoReadyCallback())
    e.OnRewardedVideoReadyCallback()(editorAdIsReady);
  else
    engine::log::Warning("A rewarded video readiness request came without a callback to answer.");
}

void FrameworkSystem::ShowAdIsNotReadyToastMessage() {
  // An empty presenter and one that returns false, as ShowToastWindow does when it gets no window,
  // both end in the log.
  if (!toastPresenter || !toastPresenter(kAdIsNotReady))
    engine::log::Warning("No toast message window to show \"{}\".", kAdIsNotReady);
}

}  // namespace vorn
