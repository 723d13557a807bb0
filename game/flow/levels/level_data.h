#pragma once
// The authored level list and its entries.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/content_database.h"
#include "game/flow/class_type_reference.h"
#include "game/flow/levels/level_interfaces.h"

namespace vorn {

// A level entry: which controller loads it, and its identifier.
class BaseLevel : public engine::Asset, public ILevel {
 public:
  // levelControllerType defaults to DefaultLevelController.
  BaseLevel();
  ~BaseLevel() override = 0;

  engine::TypeId LevelControllerType() const override { return levelControllerType.Type(); }
  const std::string& ID() const override { return id; }
  void SetID(std::string value) override { id = std::move(value); }

  // Authoring in code (content sets the fields when it loads the asset).
  void SetLevelControllerType(ClassTypeReference<ILevelController> type) { levelControllerType = std::move(type); }

 private:
  friend void RegisterFlowContentTypes();
  ClassTypeReference<ILevelController> levelControllerType;
  std::string id;
};

// A level built from its template object, which holds the level's whole content.
class LevelData : public BaseLevel {
 public:
  const std::shared_ptr<engine::Prefab>& LevelPrefab() const { return levelPrefab; }
  void SetLevelPrefab(std::shared_ptr<engine::Prefab> prefab) { levelPrefab = std::move(prefab); }

 private:
  friend void RegisterFlowContentTypes();
  std::shared_ptr<engine::Prefab> levelPrefab;
};

// A bonus level: no content of its own.
class BonusLevelData : public BaseLevel {};

// The level list. Index 0 is never reached by progression, so it must hold at least two entries
// (checked when the asset loads).
class AllLevels : public engine::Asset {
 public:
  std::vector<std::shared_ptr<BaseLevel>> Levels;

  void CheckFields(engine::ReadContext& ctx) override;
};

}  // namespace vorn
