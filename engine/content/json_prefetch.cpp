#include "engine/content/json_prefetch.h"

#include <algorithm>

namespace engine {

JsonPrefetch::JsonPrefetch(std::vector<File> files, unsigned workers) : slots_(files.size()) {
  for (size_t i = 0; i < files.size(); ++i) {
    index_.emplace(files[i].contentPath, i);
    slots_[i].file = std::move(files[i]);
  }
  workers = static_cast<unsigned>(std::min<size_t>(workers, slots_.size()));
  threads_.reserve(workers);
  for (unsigned i = 0; i < workers; ++i) threads_.emplace_back([this] { Work(); });
}

JsonPrefetch::~JsonPrefetch() {
  stop_ = true;
  for (auto& t : threads_) t.join();
}

unsigned JsonPrefetch::DefaultWorkers() {
  // Once a process has a second thread, every allocation takes a lock: one worker costs the main
  // thread's building about what it saves it in parsing (measured), two or three gain. Beyond
  // three the main thread is the bottleneck.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 2 ? std::min(cores - 1, 3u) : 0u;
}

bool JsonPrefetch::ReadIfWaiting(Slot& slot) {
  int expected = kWaiting;
  if (!slot.state.compare_exchange_strong(expected, kReading)) return false;
  slot.result = ReadJsonFileAt(slot.file.path, slot.file.shown);
  {
    std::lock_guard lock(mutex_);
    slot.state = kRead;
  }
  read_.notify_all();
  return true;
}

void JsonPrefetch::Work() {
  // From the last file back: the taking thread starts at the front, so while the workers are still
  // starting up it reads the first files itself instead of waiting on a worker that has just
  // claimed one, and the two meet once the workers are well ahead of it.
  while (!stop_) {
    const size_t claimed = claimed_++;
    if (claimed >= slots_.size()) return;
    ReadIfWaiting(slots_[slots_.size() - 1 - claimed]);
  }
}

std::optional<JsonFileRead> JsonPrefetch::Take(const std::string& contentPath) {
  auto it = index_.find(contentPath);
  if (it == index_.end()) return std::nullopt;
  Slot& slot = slots_[it->second];
  if (!ReadIfWaiting(slot)) {
    std::unique_lock lock(mutex_);
    read_.wait(lock, [&] { return slot.state != kReading; });
    if (slot.state == kTaken) return std::nullopt;
  }
  slot.state = kTaken;
  return std::move(slot.result);
}

}  // namespace engine
