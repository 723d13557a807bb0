#pragma once
// JsonPrefetch: reads and parses a known list of content files on worker threads, ahead of the
// main thread that builds from them. Start-up checks every file of the content folder; parsing is
// a quarter of that and needs nothing but the file, so it runs on other cores while the main
// thread builds objects from the files already parsed.
//
// Each file is read once, by whichever thread gets to it first: Take() of a file no worker has
// started reads it on the calling thread instead of waiting behind the others. The results are
// exactly those of reading the file at Take() (same tree, same errors), so what the caller does
// with them, and in which order, does not change.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/content/json_file_reader.h"

namespace engine {

class JsonPrefetch {
 public:
  struct File {
    std::string contentPath;                    // the key Take() is called with
    std::optional<std::filesystem::path> path;  // on disk (nullopt: outside the folder)
    std::string shown;                          // the name errors give
  };

  // Starts up to `workers` threads over `files` (0: everything is read by Take()), which a caller
  // then takes roughly in their order.
  JsonPrefetch(std::vector<File> files, unsigned workers);
  // Waits for the workers (a file being read is finished; the rest are left unread).
  ~JsonPrefetch();
  JsonPrefetch(const JsonPrefetch&) = delete;
  JsonPrefetch& operator=(const JsonPrefetch&) = delete;

  // The read of a listed file, once: nullopt for a file not listed or already taken.
  std::optional<JsonFileRead> Take(const std::string& contentPath);

  // Worker threads worth starting on this machine (none on one or two cores): one core stays with
  // the main thread.
  static unsigned DefaultWorkers();

 private:
  enum State : int { kWaiting, kReading, kRead, kTaken };
  struct Slot {
    File file;
    std::atomic<int> state{kWaiting};
    JsonFileRead result;
  };
  void Work();
  // Claims a waiting slot for the calling thread and reads it.
  bool ReadIfWaiting(Slot& slot);

  std::vector<Slot> slots_;
  std::unordered_map<std::string, size_t> index_;
  std::atomic<size_t> claimed_{0};  // slots the workers have claimed, counted from the last
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable read_;
  std::vector<std::thread> threads_;
};

}  // namespace engine
