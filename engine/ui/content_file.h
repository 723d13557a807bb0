#pragma once
// Where interface pictures and fonts are read from: a content path ("fonts/DejaVuSans.ttf")
// resolved against the content folder.
#include <string>

namespace engine::ui_detail {

// Absolute or existing relative paths are used as they are; otherwise the path is taken
// relative to the content folder.
std::string ResolveContentFile(const std::string& contentPath);

}  // namespace engine::ui_detail
