/*
 * Identifies controllers by their runtime class with a linear search, so registering, removing and
 * despawning share one ordered list.
 */
#include "game/pools/game_play_pool_system.h"

#include <algorithm>

namespace vorn {

void GamePlayPoolSystem::AddToPool(IDespawnablePoolController* poolManagerInstance) {
  if (!poolManagerInstance) return;
  // Dereferencing gives typeid the concrete class rather than the interface; a null pointer here
  // would throw, hence the check above.
  const std::type_index key(typeid(*poolManagerInstance));
  for (const auto& entry : poolSystemDictionary)
    if (entry.first == key) return;
  // An object that is not a Component gets an empty reference, so Get returns nullptr and
  // DespawnAll skips it.
  poolSystemDictionary.emplace_back(
      key, Registered{engine::Ref<engine::Component>(dynamic_cast<engine::Component*>(poolManagerInstance)),
                      poolManagerInstance});
}

void GamePlayPoolSystem::RemoveFromPool(const IDespawnablePoolController* poolManagerInstance) {
  if (!poolManagerInstance) return;
  const std::type_index key(typeid(*poolManagerInstance));
  std::erase_if(poolSystemDictionary, [&](const auto& entry) { return entry.first == key; });
}

void GamePlayPoolSystem::DespawnAll() {
  const auto snapshot = poolSystemDictionary;
  for (const auto& entry : snapshot)
    if (IDespawnablePoolController* controller = entry.second.Get()) controller->DespawnAll();
}

}  // namespace vorn
