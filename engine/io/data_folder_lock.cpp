/*
 * Acquire opens the lock file, tries an exclusive flock without waiting, and only once it holds
 * the lock writes its process id and clears leftover temporaries. The open descriptor is the lock:
 * it passes into the returned object, whose destructor closes it. A refused caller reads the id
 * only to word its error.
 */
#include "engine/io/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <fmt/format.h>

#include "engine/io/atomic_file.h"
#include "engine/log/log.h"

namespace engine {

namespace {
// The process id the holder wrote, or empty.
std::string HolderOf(int fd) {
  char buffer[32] = {};
  const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
  if (n <= 0) return {};
  std::string text(buffer, static_cast<size_t>(n));
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // Anything but digits counts as no id, so stray file content never reaches the message.
  for (char c : text)
    if (c < '0' || c > '9') return {};
  return text;
}
}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder, std::string* error) {
  const std::filesystem::path path = folder / kFileName;
  // There is no O_TRUNC because the lock is not held yet: truncating here would erase a running
  // holder's id. O_CLOEXEC keeps an exec'ed child from inheriting the descriptor and with it the
  // lock.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd < 0) {
    if (error) *error = fmt::format("cannot lock the data folder {}: {}", folder.string(), std::strerror(errno));
    return nullptr;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved first, since the pread and close below may overwrite errno.
    const int err = errno;
    const std::string holder = HolderOf(fd);
    ::close(fd);
    if (error) {
      if (err == EWOULDBLOCK)
        *error = fmt::format("the data folder {} is in use by another instance of the game{}", folder.string(),
                             holder.empty() ? "" : " (process " + holder + ")");
      else
        *error = fmt::format("cannot lock the data folder {}: {}", folder.string(), std::strerror(err));
    }
    return nullptr;
  }
  // The id is only for the message above; a folder that cannot take it is still locked.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);

  // This must follow the flock, as before it a temporary could belong to another process's write
  // in progress.
  if (const int removed = AtomicFile::RemoveStaleTemporaries(folder); removed > 0)
    log::Info("Removed {} temporary file(s) left in {} by an interrupted save.", removed, folder.string());
  return std::unique_ptr<DataFolderLock>(new DataFolderLock(folder, fd));
}

DataFolderLock::~DataFolderLock() { ::close(fd_); }

}  // namespace engine
