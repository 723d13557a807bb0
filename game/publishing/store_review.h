#pragma once
// The store's in-app review service: request a review flow, then launch it with the token the
// request gave. Both steps complete later with an error code. The desktop has no store: its
// requests complete with StoreNotFound after at least one frame, as a store would answer.
#include <cstdint>
#include <memory>
#include <string>

namespace vorn {

enum class ReviewErrorCode { NoError = 0, ErrorRequestingFlow = 1, ErrorLaunchingFlow = 2, StoreNotFound = 3 };

// "NoError", "ErrorRequestingFlow", "ErrorLaunchingFlow", "StoreNotFound".
std::string ReviewErrorCodeName(ReviewErrorCode code);

// An asynchronous step of the review service, polled once per frame.
class ReviewOperation {
 public:
  virtual ~ReviewOperation() = default;
  virtual bool IsDone() const = 0;
  virtual ReviewErrorCode Error() const = 0;
  // The review-information token of a successful request (empty otherwise).
  virtual std::string ReviewInfo() const { return {}; }
};

class IReviewManager {
 public:
  virtual ~IReviewManager() = default;
  virtual std::shared_ptr<ReviewOperation> RequestReviewFlow() = 0;
  virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::string& reviewInfo) = 0;
};

// Done from the frame after it was made, with a fixed answer.
class FrameDelayedReviewOperation final : public ReviewOperation {
 public:
  FrameDelayedReviewOperation(ReviewErrorCode error, std::string reviewInfo = {});
  bool IsDone() const override;
  ReviewErrorCode Error() const override { return error_; }
  std::string ReviewInfo() const override { return reviewInfo_; }

 private:
  uint64_t doneFrame_;
  ReviewErrorCode error_;
  std::string reviewInfo_;
};

class DesktopReviewManager final : public IReviewManager {
 public:
  std::shared_ptr<ReviewOperation> RequestReviewFlow() override {
    return std::make_shared<FrameDelayedReviewOperation>(ReviewErrorCode::StoreNotFound);
  }
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::string&) override {
    return std::make_shared<FrameDelayedReviewOperation>(ReviewErrorCode::StoreNotFound);
  }
};

}  // namespace vorn
