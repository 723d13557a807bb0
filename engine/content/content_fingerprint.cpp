/*
 * Hashes a folder tree into one text by listing its regular files, sorting their relative paths
 * and feeding each path and content to a single running hash.
 */
#include "engine/content/content_fingerprint.h"

#include <algorithm>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "engine/io/atomic_file.h"
#include "engine/io/fnv_hash.h"

namespace engine {

std::string ContentFingerprint(const std::filesystem::path& dir) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), dir, ec).generic_string());
  }
  // Directory iteration order is unspecified; unsorted, identical folders could hash differently.
  std::sort(files.begin(), files.end());
  Fnv1a64 hash;
  for (const auto& rel : files) {
    hash.Add(rel);
    // The explicit length keeps the zero byte, which ends the path; the size below likewise
    // delimits the bytes.
    hash.Add(std::string_view("\0", 1));
    if (auto bytes = AtomicFile::ReadText(dir / rel)) {
      hash.Add(fmt::format("{}:", bytes->size()));
      hash.Add(*bytes);
    }
  }
  return fmt::format("fnv1a64:{:016x}", hash.Value());
}

}  // namespace engine
