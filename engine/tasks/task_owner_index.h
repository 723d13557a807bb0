#pragma once
// Which running tasks each scene object (or component) holds, so that ending one object's tasks
// costs what that object holds instead of a walk over every task. Objects destroyed in bulk
// (a level unloading) would otherwise cost objects x tasks.
//
// Ids of tasks that ended are dropped lazily: the index is told only that one of an object's tasks
// ended, and prunes that object's list once half of it may be stale, so keeping it costs O(1)
// amortised per task whatever the object holds. Handles of generation 0 (no object) are not kept.
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class TaskOwnerIndex {
 public:
  void Add(ObjectHandle object, uint64_t taskId) {
    if (object.generation != 0) lists_[Key(object)].ids.push_back(taskId);
  }

  // One of the object's tasks ended; isLive(id) tells which ids still name running tasks.
  template <class IsLive>
  void Ended(ObjectHandle object, IsLive&& isLive) {
    if (object.generation == 0) return;
    auto it = lists_.find(Key(object));
    if (it == lists_.end()) return;
    List& list = it->second;
    if (++list.ended * 2 <= list.ids.size()) return;
    std::erase_if(list.ids, [&](uint64_t id) { return !isLive(id); });
    list.ended = 0;
    if (list.ids.empty()) lists_.erase(it);
  }

  // Removes the object's list and hands it over, in start order; it may name tasks that ended.
  std::vector<uint64_t> Take(ObjectHandle object) {
    if (object.generation == 0) return {};
    auto it = lists_.find(Key(object));
    if (it == lists_.end()) return {};
    std::vector<uint64_t> ids = std::move(it->second.ids);
    lists_.erase(it);
    return ids;
  }

  void Clear() { lists_.clear(); }

 private:
  struct List {
    std::vector<uint64_t> ids;
    size_t ended = 0;  // tasks reported ended since the last prune
  };
  static uint64_t Key(ObjectHandle h) { return (static_cast<uint64_t>(h.generation) << 32) | h.index; }

  std::unordered_map<uint64_t, List> lists_;
};

}  // namespace engine
