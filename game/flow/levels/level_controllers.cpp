#include "game/flow/levels/level_controllers.h"

#include <stdexcept>

#include "engine/content/content_database.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "game/pools/game_play_pool_system.h"

namespace vorn {

namespace {

// The first game scene; the controllers load their levels into it. Throws std::out_of_range
// when no game scene is authored.
SceneReference FirstGameScene(ISceneSystem& scenes) {
  if (scenes.GameScenes().empty())
    throw std::out_of_range("SceneSystem.gameScenes is empty: levels are built in the first game scene, and there is none");
  return scenes.GameScenes().front();
}

// Makes a scene the target of new objects for as long as it lives.
class NewObjectsGoTo {
 public:
  explicit NewObjectsGoTo(engine::Scene* scene) : previous_(engine::SceneManager::GetActiveScene()) {
    if (scene) engine::SceneManager::SetActiveScene(scene);
  }
  ~NewObjectsGoTo() {
    if (previous_ && previous_->IsLoaded()) engine::SceneManager::SetActiveScene(previous_);
  }
  NewObjectsGoTo(const NewObjectsGoTo&) = delete;
  NewObjectsGoTo& operator=(const NewObjectsGoTo&) = delete;

 private:
  engine::Scene* previous_;
};

engine::Scene* OpenScene(const std::string& nameOrPath) {
  if (engine::Scene* byPath = engine::SceneManager::GetSceneByPath(nameOrPath)) return byPath;
  return engine::SceneManager::GetSceneByName(nameOrPath);
}

}  // namespace

void DefaultLevelController::Initialize() {
  BaseLevelController<LevelData>::Initialize();
  sceneReference = FirstGameScene(*sceneSystem());
}

void BonusLevelController::Initialize() {
  BaseLevelController<BonusLevelData>::Initialize();
  sceneReference = FirstGameScene(*sceneSystem());
}

std::vector<LevelDataSpawnController*> DefaultLevelController::spawnControllers() {
  _spawnControllers.clear();
  std::vector<LevelDataSpawnController*> live;
  for (LevelDataSpawnController* controller : engine::FindObjectsOfType<LevelDataSpawnController>(false))
    if (controller->Enabled()) {
      _spawnControllers.emplace_back(controller);
      live.push_back(controller);
    }
  return live;
}

// A level without a template, or one whose copy fails, is still reported loaded (with an
// error naming it), so the loading window is never left up for good.
void DefaultLevelController::InstantiateLevel() {
  const std::string id = currentLevel ? currentLevel->ID() : std::string();
  const auto& prefab = currentLevel ? currentLevel->LevelPrefab() : nullptr;
  if (!prefab) {
    engine::log::Error("Level \"{}\" has no template (levelPrefab); it is loaded without content.", id);
    return;
  }
  engine::ContentDatabase* database = prefab->Database() ? prefab->Database() : &engine::ContentDatabase::Main();
  NewObjectsGoTo target(OpenScene(sceneReference));
  engine::SceneObject* copy = database->Instantiate(*prefab, engine::Placement::Own());
  if (!copy) {
    engine::log::Error("Level \"{}\": its template could not be copied; it is loaded without content.", id);
    return;
  }
  levelInstance = copy;
}

engine::Task DefaultLevelController::LoadLevelAssetsAndConfiguration() {
  if (engine::SceneObject* old = levelInstance.Get()) engine::DestroyImmediate(old);
  levelInstance = nullptr;
  InstantiateLevel();
  if (currentLevel)
    for (LevelDataSpawnController* controller : spawnControllers()) controller->Spawn(*currentLevel);
  co_await engine::NextFrame();
}

engine::Task DefaultLevelController::UnLoadLevelAssetsAndConfiguration() {
  if (engine::SceneObject* old = levelInstance.Get()) engine::DestroyImmediate(old);
  levelInstance = nullptr;
  // Those that died with the level read empty and are skipped.
  const auto controllers = _spawnControllers;
  for (const auto& controller : controllers)
    if (LevelDataSpawnController* live = controller.Get()) live->Desapwn();
  if (auto* pools = Vorn::GetSystem<GamePlayPoolSystem>()) pools->DespawnAll();
  co_await engine::NextFrame();
}

}  // namespace vorn
