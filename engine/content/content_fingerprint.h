#pragma once
// One short text that changes whenever any file of a content folder changes: its version as far
// as recorded runs are concerned (a replay against other levels would replay something else).
#include <filesystem>
#include <string>

namespace engine {

// "fnv1a64:<16 hex digits>" over every regular file's path (relative, '/'-separated) and bytes,
// in path order. Unreadable files count by their path alone.
std::string ContentFingerprint(const std::filesystem::path& dir);

}  // namespace engine
