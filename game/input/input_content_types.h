#pragma once

namespace vorn {

// InputSystem and InputCanvas.
void RegisterInputContentTypes();

}  // namespace vorn
