#pragma once
// Where interface pictures and fonts are read from: a content path ("fonts/DejaVuSans.ttf")
// resolved in the main content folder.
#include <string>

namespace engine::ui_detail {

// The file on disk, or "" when the path leaves the content folder (absolute, "../").
std::string ResolveContentFile(const std::string& contentPath);

}  // namespace engine::ui_detail
