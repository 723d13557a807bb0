#pragma once
// A list of listeners with ids for removal. Emitting walks a copy, so listeners may
// add or remove listeners (the change applies from the next emit). A listener that throws
// is logged as an exception; the listeners after it still run and Emit returns normally.
#include <functional>
#include <utility>
#include <vector>

#include "engine/log/log.h"

namespace engine {

template <typename... Args>
class Signal {
 public:
  using Listener = std::function<void(Args...)>;
  int Add(Listener l) {
    int id = nextId_++;
    listeners_.emplace_back(id, std::move(l));
    return id;
  }
  void Remove(int id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
  }
  void Clear() { listeners_.clear(); }
  size_t Count() const { return listeners_.size(); }
  void Emit(Args... args) const {
    auto copy = listeners_;
    for (auto& entry : copy) Guarded("signal handler", [&] { entry.second(args...); });
  }

 private:
  int nextId_ = 1;
  std::vector<std::pair<int, Listener>> listeners_;
};

}  // namespace engine
