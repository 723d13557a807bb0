#pragma once
// Whole-file reads and crash-safe whole-file replacement.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using Bytes = std::vector<uint8_t>;

// Raised by AtomicFile::Write; what() names the file, the failed step and the system's reason.
class IoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AtomicFile {
 public:
  // Replaces the whole file with bytes so that a crash or power loss at any moment leaves either the
  // complete old file or the complete new one: a uniquely named temporary in the same folder is
  // written, flushed and fsync'ed, renamed over the target, and the folder is fsync'ed. The folder
  // must exist. Keeps an existing file's permission bits. Refuses a target that is not a regular
  // file (a FIFO, device or folder is never replaced). Throws IoError on failure (the target is
  // then untouched and the temporary removed).
  static void Write(const std::filesystem::path& path, std::span<const uint8_t> bytes);
  static void Write(const std::filesystem::path& path, std::string_view bytes);
  // Same, without throwing: false and the reason in *error.
  static bool TryWrite(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* error = nullptr);

  static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

  // The file's whole content; nullopt when it is missing or cannot be read (reason in *error).
  // Only regular files are read: a FIFO, device, socket or folder is refused without being opened
  // for reading, so nothing blocks. A file larger than maxBytes is refused before any byte is read.
  static std::optional<Bytes> ReadFile(const std::filesystem::path& path, std::string* error = nullptr,
                                       std::size_t maxBytes = kNoLimit);
  static std::optional<std::string> ReadText(const std::filesystem::path& path, std::string* error = nullptr,
                                             std::size_t maxBytes = kNoLimit);

  // Whether a regular file exists at path.
  static bool Exists(const std::filesystem::path& path);
  // What stands at path when it is something other than a regular file ("a FIFO", "a folder",
  // "a device", "a socket"); nullopt for a regular file or nothing at all.
  static std::optional<std::string> NonRegularKind(const std::filesystem::path& path);

  // Removes the temporaries that Write leaves only when the process dies mid-write, for every
  // file of the folder. Call it only as the folder's one writer (holding its DataFolderLock).
  // Returns how many were removed.
  static int RemoveStaleTemporaries(const std::filesystem::path& folder);
  // Removes the file. True when no file is left there (also when there was none); false and the
  // reason in *error when it could not be removed.
  static bool Delete(const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace engine
