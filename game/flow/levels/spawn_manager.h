#pragma once
// ISpawnManager<T>: populates a level from its data and clears it again. LevelDataSpawnController
// is the scene component that level content derives from to do so for LevelData levels.
#include "engine/core/component.h"
#include "game/flow/levels/level_data.h"

namespace vorn {

template <class T>
class ISpawnManager {
 public:
  virtual ~ISpawnManager() = default;
  virtual void Spawn(T& data) = 0;
  virtual void Desapwn() = 0;
};

class LevelDataSpawnController : public engine::Component, public ISpawnManager<LevelData> {};

}  // namespace vorn
