#include "engine/content/file_stamp.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>

namespace engine {

namespace {

constexpr int64_t kNsPerSecond = 1'000'000'000;

int64_t Ns(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * kNsPerSecond + t.tv_nsec; }

}  // namespace

int64_t FileClockNow() {
  // The clock file times are taken from: a change after this reading is given this time or a
  // later one. (The fine clock runs ahead of it by up to a tick: a change just after a fine
  // reading could still be given an earlier time.)
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return Ns(now);
}

std::optional<FileStamp> StampOf(const std::filesystem::path& file) {
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<int64_t>(st.st_size),
                   Ns(st.st_mtim), Ns(st.st_ctim)};
}

bool Settled(const FileStamp& stamp, int64_t lookedAt) {
  // Times kept to the second give a later change in the look's second that second's start: only
  // a change time before it cannot come again. The modification time may be set by hand; the
  // change time only ever by the clock.
  const int64_t secondOfLook = lookedAt - lookedAt % kNsPerSecond;
  return stamp.changed < secondOfLook;
}

bool StampsHold(const std::filesystem::path& folder) {
  struct statfs fs {};
  if (::statfs(folder.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 share it
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

}  // namespace engine
