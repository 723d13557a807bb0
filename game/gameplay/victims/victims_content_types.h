#pragma once

namespace vorn {

// The victim's components and its speed data.
void RegisterVictimsContentTypes();

}  // namespace vorn
