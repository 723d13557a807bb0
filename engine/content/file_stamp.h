#pragma once
// FileStamp: what one look at a file (its inode) tells of its bytes, so that a file read before
// need not be read again to know it is unchanged. A level's load copies templates and assets
// again after the memory clean-up dropped them; their files are looked at, not read, while their
// stamps hold.
//
// Any change to a file's bytes (a write, a truncation, the file replaced by another, a write
// through another name or link) sets its change time to the machine's clock at that moment, or
// gives another inode. A change time that lies before the whole second of the look can never come
// again from a later change (the file systems trusted below keep times to the second or finer):
// a stamp taken then is Settled, and while a later look finds it the same, the bytes are those
// read after the first look. A file changed within that second is read again next time, as any
// file is where stamps are not trusted: on a file system whose times come from another machine
// (another machine's clock, cached attributes), and should the clock be set back over the time a
// file was read.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace engine {

struct FileStamp {
  uint64_t device = 0;
  uint64_t inode = 0;
  int64_t size = 0;
  int64_t modified = 0;  // ns since the epoch
  int64_t changed = 0;   // ns since the epoch
  bool operator==(const FileStamp&) const = default;
};

// The clock file times come from, as read before a look (ns since the epoch).
int64_t FileClockNow();
// A regular file's stamp (one look, following links); nullopt for anything else.
std::optional<FileStamp> StampOf(const std::filesystem::path& file);
// Whether a stamp taken when the clock read `lookedAt` proves, while it holds, that the file has
// not changed since: its last change lies before the second the look was made in.
bool Settled(const FileStamp& stamp, int64_t lookedAt);
// Whether the folder lies on a file system whose file times are this machine's own (ext2/3/4,
// XFS, Btrfs, tmpfs, F2FS, overlay): stamps are trusted only there.
bool StampsHold(const std::filesystem::path& folder);

}  // namespace engine
