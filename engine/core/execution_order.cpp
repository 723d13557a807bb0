/*
 * Holds class orders in one process-wide table that, unlike the module states in EngineState,
 * outlasts an application.
 */
#include "engine/core/execution_order.h"

#include <unordered_map>

namespace engine {
namespace {
std::unordered_map<std::type_index, int>& Orders() {
  // Built on first use, so static initialisers can call Set.
  static std::unordered_map<std::type_index, int> orders;
  return orders;
}
}  // namespace
void ExecutionOrder::Set(std::type_index type, int order) { Orders()[type] = order; }
int ExecutionOrder::Get(std::type_index type) {
  auto it = Orders().find(type);
  return it == Orders().end() ? 0 : it->second;
}
}  // namespace engine
