/*
 * Listens for the rating request while enabled, checks the player's level, then runs the store's
 * two-step review as a task spread over frames. The second step needs the token from the first, so
 * an error in either ends the task.
 */
#include "game/publishing/rate_us_handler.h"

#include "engine/log/log.h"
#include "game/flow/level_system.h"
#include "game/framework/events/event_manager.h"
#include "game/framework/services/vorn.h"
#include "game/publishing/remote_configuration_system.h"

namespace vorn {

RateUsHandler::RateUsHandler()
    : reviewManagerFactory([] { return std::make_unique<DesktopReviewManager>(); }) {}

void RateUsHandler::OnEnable() { EventManager::RegisterHandler(this, &RateUsHandler::OnRequestRateUs); }

void RateUsHandler::OnDisable() { EventManager::UnregisterHandler(this, &RateUsHandler::OnRequestRateUs); }

void RateUsHandler::OnRequestRateUs(const RequestRateUsEvent&) { RequestRateUsPanel(); }

void RateUsHandler::RequestRateUsPanel() {
  auto* remote = Vorn::GetSystem<RemoteConfigurationSystem>();
  auto* levels = Vorn::GetSystem<LevelSystem>();
  // With RateUsLevel 2 this holds only when the highest level is 3: 3 - 1 = 2. At 4 it no longer
  // matches.
  if (remote && levels && remote->RateUsLevel() == levels->HighestLevelNumber() - 1) TryToShow();
}

void RateUsHandler::TryToShow() {
  std::shared_ptr<IReviewManager> manager = reviewManagerFactory();
  if (manager) StartTask(RequestAppReviewAndroid(std::move(manager)));
}

// Taking the manager by value keeps it alive across the waits, even if the factory is replaced
// meanwhile.
engine::Task RateUsHandler::RequestAppReviewAndroid(std::shared_ptr<IReviewManager> manager) {
  std::shared_ptr<ReviewOperation> request = manager->RequestReviewFlow();
  // A null operation ends the wait and then counts as ErrorRequestingFlow.
  co_await engine::WaitUntil([&request] { return !request || request->IsDone(); });
  const ReviewErrorCode requestError = request ? request->Error() : ReviewErrorCode::ErrorRequestingFlow;
  if (requestError != ReviewErrorCode::NoError) {
    engine::log::Error("{}{}", kReviewFlowError, ReviewErrorCodeName(requestError));
    co_return;
  }
  // request cannot be null here, because null was turned into an error above.
  std::shared_ptr<ReviewOperation> launch = manager->LaunchReviewFlow(request->ReviewInfo());
  co_await engine::WaitUntil([&launch] { return !launch || launch->IsDone(); });
  const ReviewErrorCode launchError = launch ? launch->Error() : ReviewErrorCode::ErrorLaunchingFlow;
  if (launchError != ReviewErrorCode::NoError) engine::log::Error("{}{}", kLaunchFlowError, ReviewErrorCodeName(launchError));
}

}  // namespace vorn
