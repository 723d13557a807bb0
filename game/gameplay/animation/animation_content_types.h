#pragma once

namespace vorn {

// PlayerDefaultAnimationController and VictimAnimationController.
void RegisterAnimationContentTypes();

}  // namespace vorn
