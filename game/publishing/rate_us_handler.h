#pragma once
// RateUsHandler: asks the store's review service for its rating prompt when RequestRateUsEvent
// comes at the player's one qualifying level (the remote RateUsLevel plus one). TryToShow asks
// at any level. Store failures end the request with one error line; nothing is recorded.
#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/tasks/task.h"
#include "game/framework/events/events.h"
#include "game/publishing/store_review.h"

namespace vorn {

class RateUsHandler final : public engine::Component {
 public:
  static constexpr const char* kReviewFlowError = "Error while getting review flow: ";
  static constexpr const char* kLaunchFlowError = "Error while getting launch flow: ";
  using ReviewManagerFactory = std::function<std::unique_ptr<IReviewManager>()>;

  RateUsHandler();

  void RequestRateUsPanel();
  void TryToShow();
  // The store binding; the desktop's answers StoreNotFound.
  void SetReviewManagerFactory(ReviewManagerFactory factory) {
    if (factory) reviewManagerFactory = std::move(factory);
  }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnRequestRateUs(const RequestRateUsEvent& e);
  static engine::Task RequestAppReviewAndroid(std::shared_ptr<IReviewManager> manager);

  ReviewManagerFactory reviewManagerFactory;
};

}  // namespace vorn
