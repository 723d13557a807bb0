#pragma once
// Per-class execution order: components that come into existence together run their
// creation, enable and start hooks lower order first. Classes not set run at 0.
#include <typeindex>

namespace engine {

class ExecutionOrder {
 public:
  static void Set(std::type_index type, int order);
  static int Get(std::type_index type);
  template <typename T>
  static void Set(int order) {
    Set(std::type_index(typeid(T)), order);
  }
};

}  // namespace engine
