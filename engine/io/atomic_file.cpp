#include "engine/io/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

namespace engine {

namespace {
std::string Reason(int err) { return std::strerror(err); }

[[noreturn]] void Fail(const std::filesystem::path& path, std::string_view step, int err) {
  throw IoError(fmt::format("cannot write {}: {} failed: {}", path.string(), step, Reason(err)));
}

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

void AtomicFile::Write(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
  if (path.filename().empty()) throw IoError(fmt::format("cannot write {}: not a file name", path.string()));
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";

  // Hidden, unique temporary beside the target so the rename stays inside one file system.
  std::string tmpl = (folder / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
  const int fd = ::mkstemp(tmpl.data());
  if (fd < 0) Fail(path, "creating a temporary file", errno);
  const std::string tmpPath = tmpl;

  auto abandon = [&](std::string_view step, int err) {
    ::close(fd);
    ::unlink(tmpPath.c_str());
    Fail(path, step, err);
  };

  struct stat existing {};
  const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
  if (::fchmod(fd, mode) != 0) abandon("setting permissions", errno);
  if (!WriteAll(fd, bytes.data(), bytes.size())) abandon("writing", errno);
  if (::fsync(fd) != 0) abandon("flushing to storage", errno);
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(tmpPath.c_str());
    Fail(path, "closing", err);
  }
  if (::rename(tmpPath.c_str(), path.c_str()) != 0) {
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
  if (syncResult != 0 && syncErr != EINVAL) Fail(path, "flushing the folder", syncErr);
}

void AtomicFile::Write(const std::filesystem::path& path, std::string_view bytes) {
  Write(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

bool AtomicFile::TryWrite(const std::filesystem::path& path, std::span<const uint8_t> bytes, std::string* error) {
  try {
    Write(path, bytes);
    return true;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
}

std::optional<Bytes> AtomicFile::ReadFile(const std::filesystem::path& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = fmt::format("cannot read {}: {}", path.string(), Reason(errno));
    return std::nullopt;
  }
  Bytes out;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    if (error) *error = fmt::format("cannot read {}: is a folder", path.string());
    return std::nullopt;
  }
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      if (error) *error = fmt::format("cannot read {}: {}", path.string(), Reason(err));
      return std::nullopt;
    }
    out.insert(out.end(), buffer, buffer + n);
  }
  ::close(fd);
  return out;
}

std::optional<std::string> AtomicFile::ReadText(const std::filesystem::path& path, std::string* error) {
  auto bytes = ReadFile(path, error);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool AtomicFile::Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

bool AtomicFile::Delete(const std::filesystem::path& path, std::string* error) {
  // unlink, not filesystem::remove: this never removes a folder.
  if (::unlink(path.c_str()) == 0 || errno == ENOENT) return true;
  if (error) *error = Reason(errno);
  return false;
}

}  // namespace engine
