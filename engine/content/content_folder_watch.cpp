#include "engine/content/content_folder_watch.h"

#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>

namespace engine {

namespace {

// Every change to a folder's entries or to a file's bytes, mode or owner, and the folder itself
// going away.
constexpr uint32_t kNotices = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                              IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Whatever makes the folders watched no longer the folders there are.
constexpr uint32_t kRestart = IN_Q_OVERFLOW | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

// Only file systems whose every write goes through this machine's kernel raise every notice.
bool LocalFileSystem(const std::filesystem::path& folder) {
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

// A content path as the notices name it: parts between single slashes, none "." or "..".
bool Plain(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  for (size_t start = 0; start <= path.size();) {
    const size_t slash = std::min(path.find('/', start), path.size());
    const std::string_view part = path.substr(start, slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = slash + 1;
  }
  return true;
}

}  // namespace

ContentFolderWatch::ContentFolderWatch(std::filesystem::path dir) : dir_(std::move(dir)) { Start(); }

ContentFolderWatch::~ContentFolderWatch() { Stop(); }

void ContentFolderWatch::Stop() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  folders_.clear();
  changedAt_.clear();
}

void ContentFolderWatch::Start() {
  Stop();
  // Whatever was noted before now is no longer vouched for.
  startedAt_ = ++now_;
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return;
  auto watch = [&](const std::filesystem::path& folder, std::string contentPath) {
    if (!LocalFileSystem(folder)) return false;
    const int wd = ::inotify_add_watch(fd_, folder.c_str(), kNotices);
    if (wd < 0) return false;
    folders_[wd] = std::move(contentPath);
    return true;
  };
  // The folder itself may be a link to the real one; nothing below it may be. The kinds come
  // with the listing: no look at each file.
  bool trusted = watch(dir_, "");
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(dir_, ec);
       trusted && !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_symlink(ec))
      trusted = false;
    else if (it->is_directory(ec))
      trusted = watch(it->path(), it->path().lexically_relative(dir_).generic_string());
  }
  // A folder added between the walk and its watch raised a notice on its parent: the first
  // Drain starts again.
  if (!trusted || ec) Stop();
}

void ContentFolderWatch::Drain() {
  alignas(inotify_event) char buffer[16 * 1024];
  bool restart = false;
  while (fd_ >= 0) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EAGAIN: nothing more has arrived
    ++now_;
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      // A folder made, removed or moved: the folders watched are not those there are.
      if ((e->mask & kRestart) || (e->mask & IN_ISDIR)) {
        restart = true;
        continue;
      }
      auto folder = folders_.find(e->wd);
      if (folder == folders_.end() || e->len == 0) continue;
      const std::string name(e->name, ::strnlen(e->name, e->len));
      changedAt_[folder->second.empty() ? name : folder->second + "/" + name] = now_;
    }
  }
  // Names only ever added (editors' scratch files among them): past a bound, forget them all,
  // and with them everything noted so far.
  if (restart || changedAt_.size() > 4096) Start();
}

uint64_t ContentFolderWatch::Now() {
  Drain();
  return fd_ >= 0 ? now_ : 0;
}

bool ContentFolderWatch::UnchangedSince(const std::string& contentPath, uint64_t since) {
  if (since == 0 || !Plain(contentPath)) return false;
  Drain();
  if (fd_ < 0 || since < startedAt_) return false;
  // A notice taken in by the time `since` was given came before the read that followed it.
  auto it = changedAt_.find(contentPath);
  return it == changedAt_.end() || it->second <= since;
}

}  // namespace engine
