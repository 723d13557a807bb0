#pragma once
// Tells whether a file of a content folder may have changed since a moment, without touching the
// file: the kernel's change notices (inotify) for every folder inside it. A level's load copies
// templates and assets again after the memory clean-up dropped them; with the watch those files
// are neither stat'ed nor read again while nothing was written, replaced, moved or removed.
//
// Where a notice could be missed the watch vouches for nothing, and every file counts as changed
// (so it is read again, as without a watch): no inotify (or none left), a folder on a file system
// that is not local (another machine's writes raise no notice), a symbolic link anywhere inside
// (its target changes elsewhere). Notices lost to a full queue, and a folder made, removed or
// moved inside, make every file count as changed once and start the watch again over the folder
// as it now stands. A file with a second hard link is the reader's to leave out (written through
// the other name, no notice reaches this folder): see UnchangedSince. Main thread only.
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>

namespace engine {

class ContentFolderWatch {
 public:
  explicit ContentFolderWatch(std::filesystem::path dir);
  ~ContentFolderWatch();
  ContentFolderWatch(const ContentFolderWatch&) = delete;
  ContentFolderWatch& operator=(const ContentFolderWatch&) = delete;

  // The moment to note beside something read from the folder, taken before reading it; 0 when
  // the watch vouches for nothing.
  uint64_t Now();
  // Whether the file at contentPath ("prefabs/Victim.prefab") has had no change since `since`
  // (a value of Now()). False for 0, for a path not written plainly (".", "..", empty parts,
  // a leading slash) and whenever the watch vouches for nothing. A reader that found the file
  // under more than one name notes 0 instead of Now().
  bool UnchangedSince(const std::string& contentPath, uint64_t since);
  // Whether it vouches for anything (for tests and messages).
  bool Watching() const { return fd_ >= 0; }

 private:
  // Watches every folder under dir_ afresh; vouches for nothing if any cannot be trusted.
  void Start();
  void Stop();
  // Takes in every notice that has arrived.
  void Drain();

  std::filesystem::path dir_;
  int fd_ = -1;
  uint64_t now_ = 1;        // moves on with every notice taken in
  uint64_t startedAt_ = 1;  // nothing noted before this is vouched for
  std::unordered_map<int, std::string> folders_;         // watch descriptor -> folder's content path ("" the root)
  std::unordered_map<std::string, uint64_t> changedAt_;  // content path -> moment of its last notice
};

}  // namespace engine
