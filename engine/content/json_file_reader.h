#pragma once
// Reading a content JSON file: its bytes, then its tree, with the errors a broken file gives.
// Touches no engine state, so it may run on any thread.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/content_types.h"
#include "engine/content/file_stamp.h"

namespace engine {

// The bytes of `path` (nullopt: a path outside the content folder, reported as a missing file);
// errors name the file as `shown`. settled, when given, gets the file's stamp from the look
// before the read if that stamp is Settled (see FileStamp), nullopt otherwise.
std::optional<std::string> ReadContentFile(const std::optional<std::filesystem::path>& path, const std::string& shown,
                                           std::vector<ContentError>& errors,
                                           std::optional<FileStamp>* settled = nullptr);
// The tree of a file's bytes; nullptr with the error when the text is not JSON (or nests too deep).
std::shared_ptr<const Json> ParseContentJson(const std::string& text, const std::string& shown,
                                             std::vector<ContentError>& errors);

// Both steps, as a worker does them ahead of time.
struct JsonFileRead {
  std::optional<std::string> text;   // nullopt when the file could not be read
  std::shared_ptr<const Json> json;  // nullptr when it could not be read or parsed
  std::vector<ContentError> errors;  // why
  std::optional<FileStamp> settled;  // see ReadContentFile
};
JsonFileRead ReadJsonFileAt(const std::optional<std::filesystem::path>& path, const std::string& shown);

}  // namespace engine
