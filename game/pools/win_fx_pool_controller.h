#pragma once
// WinFXPoolController: the pool of the win effect (a ShapeBurst template).
#include <memory>

#include "engine/content/content_database.h"
#include "game/pools/base_in_game_pool_controller.h"
#include "game/pools/shape_burst.h"

namespace vorn {

class WinFXPoolController : public BaseInGamePoolController<ShapeBurst> {
 public:
  // A win effect from the pool at a world position and rotation (nullptr without a template).
  ShapeBurst* SetWinFx(const engine::Vec3& position, const engine::Quat& rotation) {
    return Spawn<ShapeBurst>(winFXPrefab, position, rotation);
  }

  const std::shared_ptr<engine::Prefab>& WinFXPrefab() const { return winFXPrefab; }
  void SetWinFXPrefab(std::shared_ptr<engine::Prefab> prefab) { winFXPrefab = std::move(prefab); }

 private:
  friend void RegisterPoolsContentTypes();
  std::shared_ptr<engine::Prefab> winFXPrefab;
};

}  // namespace vorn
