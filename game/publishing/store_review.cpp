/*
 * Names review error codes for the log and times the operation that finishes one frame after it is
 * made.
 */
#include "game/publishing/store_review.h"

#include "engine/time/time.h"

namespace vorn {

std::string ReviewErrorCodeName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::ErrorRequestingFlow: return "ErrorRequestingFlow";
    case ReviewErrorCode::ErrorLaunchingFlow: return "ErrorLaunchingFlow";
    case ReviewErrorCode::StoreNotFound: return "StoreNotFound";
  }
  // Reached only by a value outside the enumerators: 7 gives "7".
  return std::to_string(static_cast<int>(code));
}

// Made in frame 100, it is done from frame 101 on.
FrameDelayedReviewOperation::FrameDelayedReviewOperation(ReviewErrorCode error, std::string reviewInfo)
    : doneFrame_(engine::Time::FrameCount() + 1), error_(error), reviewInfo_(std::move(reviewInfo)) {}

bool FrameDelayedReviewOperation::IsDone() const { return engine::Time::FrameCount() >= doneFrame_; }

}  // namespace vorn
