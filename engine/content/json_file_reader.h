#pragma once
// Reading one content JSON file into a JSON tree, with the errors a broken file gives. Touches no
// engine state, so it may run on any thread.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/content_types.h"

namespace engine {

struct JsonFileRead {
  std::optional<Json> json;           // nullopt when the file is missing, too large or malformed
  std::vector<ContentError> errors;   // why, shown under `shown`
};

// Reads `path` (nullopt: a path outside the content folder, reported as a missing file); errors
// name the file as `shown`.
JsonFileRead ReadJsonFileAt(const std::optional<std::filesystem::path>& path, const std::string& shown);

}  // namespace engine
