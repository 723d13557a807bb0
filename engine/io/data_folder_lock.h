#pragma once
// An exclusive lock on a data folder, so that two running games never write one save: the one
// that exited last would silently overwrite the other's newer progress.
//
// The lock is an flock(2) on "beltrunner.lock" in the folder, held for the lock object's life and
// released by the system when the process ends in any way (a kill included), so no stale lock
// survives a crash. The file holds the holder's process id, for the message a second instance
// gives.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class DataFolderLock {
 public:
  static constexpr const char* kFileName = "beltrunner.lock";

  // Takes the lock on folder (which must exist). nullptr with the reason in *error when another
  // process holds it or the lock file cannot be opened. Holding the lock makes this process the
  // folder's one writer, so the temporaries a killed run left behind are removed here (logged).
  static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string* error);

  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  const std::filesystem::path& Folder() const { return folder_; }

 private:
  DataFolderLock(std::filesystem::path folder, int fd) : folder_(std::move(folder)), fd_(fd) {}
  std::filesystem::path folder_;
  int fd_;
};

}  // namespace engine
