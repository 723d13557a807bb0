/*
 * Replaces files as a whole and reads them back within a size limit. A write goes to a temporary
 * beside the target, is flushed, and is then renamed over it, so a reader opening the path finds
 * either the old content or the new. Write reports failure by throwing IoError, while TryWrite and
 * the read and delete calls return a result and fill an optional error text. Temporaries left
 * behind by an interrupted process are recognised by name and removed by RemoveStaleTemporaries.
 */
#include "engine/io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>

#include <fmt/format.h>

namespace engine {

namespace {
std::string Reason(int err) { return std::strerror(err); }

// Never returns, so callers need no exit path after it. The text reads like "cannot write a.json:
// writing failed: No space left on device".
[[noreturn]] void Fail(const std::filesystem::path& path, std::string_view step, int err) {
  throw IoError(fmt::format("cannot write {}: {} failed: {}", path.string(), step, Reason(err)));
}

// Loops because write may accept less than asked: of 10 bytes it may take 4, leaving 6 for the
// next round. On false, errno still holds the cause for the caller.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}
}  // namespace

namespace {
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kTemporarySuffix = 6;  // mkstemp's XXXXXX

// Empty means a regular file. The other answers carry their article, because callers insert them
// after "it is".
std::optional<std::string> KindOf(mode_t mode) {
  if (S_ISREG(mode)) return std::nullopt;
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// ".<name>.tmp-XXXXXX", as Write names its temporaries.
bool IsTemporaryName(const std::string& name) {
  // The shortest accepted name has 13 characters: a dot, one character of the target's name, the 5
  // of the mark and the 6 of the suffix, as in ".a.tmp-Ab12Cd".
  if (name.size() < 2 + kTemporaryMark.size() + kTemporarySuffix || name[0] != '.') return false;
  const std::size_t mark = name.size() - kTemporarySuffix - kTemporaryMark.size();
  return name.compare(mark, kTemporaryMark.size(), kTemporaryMark) == 0 && mark > 1;
}
}  // namespace

// Also empty when stat fails, so a target that does not exist yet passes the check in Write.
std::optional<std::string> AtomicFile::NonRegularKind(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return KindOf(st.st_mode);
}

// Call it when no Write is under way in the folder, since a temporary in use has the same kind of
// name. Subfolders are not entered, and an iteration error ends the loop with the count so far.
int AtomicFile::RemoveStaleTemporaries(const std::filesystem::path& folder) {
  int removed = 0;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code typeError;
    if (!IsTemporaryName(name) || !it->is_regular_file(typeError)) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

void AtomicFile::Write(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  if (path.filename().empty()) throw IoError(fmt::format("cannot write {}: not a file name", path.string()));
  if (auto kind = NonRegularKind(path))
    throw IoError(fmt::format("cannot write {}: it is {}, not a regular file", path.string(), *kind));
  std::filesystem::path folder = path.parent_path();
  // A bare "a.json" has no parent path, and the folder is opened by name further down.
  if (folder.empty()) folder = ".";

  // Hidden, unique temporary beside the target so the rename stays inside one file system.
  std::string tmpl = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  // mkstemp replaces the X characters in the buffer itself, so tmpl holds the real name
  // afterwards.
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) Fail(path, "creating a temporary file", errno);
  const std::string tmpPath = tmpl;

  // For failures while fd is open. The error number arrives by value, so close and unlink cannot
  // overwrite it, and Fail throws, so no later step runs.
  auto abandon = [&](std::string_view step, int err) {
    ::close(fd);
    ::unlink(tmpPath.c_str());
    Fail(path, step, err);
  };

  struct stat existing {};
  // mkstemp creates a file private to its owner. A replaced file keeps its permission bits, 0600
  // staying 0600, and a new one gets 0644.
  const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
  if (::fchmod(fd, mode) != 0) abandon("setting permissions", errno);
  if (!WriteAll(fd, bytes.data(), bytes.size())) abandon("writing", errno);
  // Flushed before the rename; otherwise a power loss could leave the final name pointing at
  // incomplete data.
  if (::fsync(fd) != 0) abandon("flushing to storage", errno);
  // Not handled through abandon, which would close the descriptor a second time.
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmpPath.c_str());
    Fail(path, "closing", err);
  }
  if (::rename(tmpPath.c_str(), path.c_str()) != 0) {
    // Saved first because unlink may change errno.
    const int err = errno;
    ::unlink(tmpPath.c_str());
    Fail(path, "replacing the file", err);
  }
  // Make the rename itself durable.
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) Fail(path, "opening the folder to flush it", errno);
  const int syncResult = ::fsync(dirFd);
  const int syncErr = errno;
  ::close(dirFd);
  // EINVAL is accepted because some file systems do not support syncing a folder. Other errors
  // throw, although the new content is already in place under its final name.
  if (syncResult != 0 && syncErr != EINVAL) Fail(path, "flushing the folder", syncErr);
}

void AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes) {
  Write(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// The error text is written on failure only; a null pointer discards it.
bool AtomicFile::TryWrite(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* error) {
  try {
    Write(path, bytes);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

// The limit is inclusive: with maxBytes at 10, a file of 10 bytes is read and one of 11 is
// refused.
std::optional<Bytes> AtomicFile::ReadFile(const std::filesystem::path& path, std::string* error, std::size_t maxBytes) {
  auto fail = [&](const std::string& reason) -> std::optional<Bytes> {
    if (error) *error = fmt::format("cannot read {}: {}", path.string(), reason);
    return std::nullopt;
  };
  // Look before opening: opening a FIFO for reading blocks until a writer comes, and opening a
  // device can have effects of its own.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return fail(Reason(errno));
  if (auto kind = KindOf(st.st_mode)) return fail(fmt::format("it is {}, not a regular file", *kind));
  if (static_cast<uint64_t>(st.st_size) > maxBytes)
    return fail(fmt::format("its {} bytes exceed the limit of {} bytes", st.st_size, maxBytes));
  // O_NONBLOCK: should a FIFO take the file's place after the look, the open still returns.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(Reason(errno));
  // Checks the opened descriptor, since the path may have come to name something else after the
  // first look. It also refreshes the size used below.
  if (::fstat(fd, &st) != 0 || KindOf(st.st_mode)) {
    ::close(fd);
    return fail("it is not a regular file");
  }
  Bytes out;
  // The size is just a hint for the allocation; reading goes on until read returns 0, so a file
  // that reports size 0 but has content is still read.
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return fail(Reason(err));
    }
    // Tested before the append, so the result never holds more than maxBytes.
    if (out.size() + static_cast<size_t>(n) > maxBytes) {  // it grew while being read
      ::close(fd);
      return fail(fmt::format("it grew beyond the limit of {} bytes", maxBytes));
    }
    out.insert(out.end(), buffer, buffer + n);
  }
  ::close(fd);
  return out;
}

std::optional<std::string> AtomicFile::ReadText(const std::filesystem::path& path, std::string* error,
                                                std::size_t maxBytes) {
  auto bytes = ReadFile(path, error, maxBytes);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

// Folders and other non-regular files give false, as does an error while looking.
bool AtomicFile::Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// A file that is already absent counts as deleted, so repeating the call succeeds.
bool AtomicFile::Delete(const std::filesystem::path& path, std::string* error) {
  // unlink, not filesystem::remove: this never removes a folder.
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  if (error) *error = Reason(errno);
  return false;
}

}  // namespace engine
