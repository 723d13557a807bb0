#pragma once

namespace vorn {

// The runner's controller, behaviours, movement and speed data.
void RegisterPlayerContentTypes();

}  // namespace vorn
