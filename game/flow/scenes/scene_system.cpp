/*
 * Loads and unloads scenes for the game flow and announces scene changes on the event bus.
 * Starting up opens the permanent scenes, then asks the level system for the first level at the
 * end of the frame. Requested loads run as tasks, with or without the loading window, and both
 * routes meet in LoadSceneAdditive, which clears later positions through UnloadFrom before
 * loading. The tasks share activeScenes, the ordered record of scenes loaded this way, and
 * loadingOperations, the loads in flight; both can change whenever a task waits.
 */
#include "game/flow/scenes/scene_system.h"

#include <algorithm>
#include <stdexcept>

#include "engine/log/log.h"
#include "game/flow/level_system.h"
#include "game/framework/events/event_manager.h"
#include "game/framework/events/events.h"
#include "game/framework/services/vorn.h"

namespace vorn {

// Cuts at the last slash, then at the last dot: "scenes/Game.scene" gives "Game", and
// "scenes/a.b.scene" gives "a.b". A name with neither comes back whole.
std::string SceneSystem::SceneName(const std::string& scenePath) {
  const size_t slash = scenePath.find_last_of('/');
  std::string file = slash == std::string::npos ? scenePath : scenePath.substr(slash + 1);
  const size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

void SceneSystem::Initialize() {
  // Through a Ref: a listener must never reach a destroyed service.
  engine::Ref<SceneSystem> self(this);
  sceneLoadedListener_ = engine::SceneManager::SceneLoaded().Add([self](const engine::SceneHandle& scene, engine::LoadSceneMode) {
    if (SceneSystem* s = self.Get()) s->OnAnySceneLoaded(scene);
  });
  sceneUnloadedListener_ = engine::SceneManager::SceneUnloaded().Add([self](const engine::SceneHandle& scene) {
    if (SceneSystem* s = self.Get()) s->OnAnySceneUnLoaded(scene);
  });
}

// Removes the two listeners Initialize added, using the handles kept from there, before the base
// class shuts down.
void SceneSystem::DeInitialize() {
  engine::SceneManager::SceneLoaded().Remove(sceneLoadedListener_);
  engine::SceneManager::SceneUnloaded().Remove(sceneUnloadedListener_);
  BaseSystem<SceneSystem>::DeInitialize();
}

void SceneSystem::OnStart() {
  LoadPermanentScenes();
  StartTask(LateInitialize());
}

// These scenes are not entered in activeScenes, so a later load does not count them as positions
// to clear.
void SceneSystem::LoadPermanentScenes() {
  for (const SceneReference& scene : permanentScenes)
    if (!IsSceneOpen(scene) && IsSceneValid(scene)) engine::SceneManager::LoadScene(scene.scenePath);
}

engine::Task SceneSystem::LateInitialize() {
  co_await engine::EndOfFrame();
  if (auto* levels = Vorn::GetSystem<LevelSystem>()) levels->ConfigureAndLoadLevel();
}

// Compares full paths only; a scene that merely shares a game scene's name does not count.
bool SceneSystem::IsGameScene(const engine::SceneHandle& scene) const {
  return std::any_of(gameScenes.begin(), gameScenes.end(),
                     [&](const SceneReference& s) { return s.scenePath == scene.path; });
}

// Runs for scenes loaded outside this service as well. Listeners get the game scene event ahead of
// the general one.
void SceneSystem::OnAnySceneLoaded(const engine::SceneHandle& scene) {
  if (IsGameScene(scene)) EventManager::Send(GameSceneLoadedEvent::Create(scene));
  EventManager::Send(SceneLoadedEvent::Create(scene));
}

void SceneSystem::OnAnySceneUnLoaded(const engine::SceneHandle& scene) {
  if (IsGameScene(scene)) EventManager::Send(GameSceneUnloadedEvent::Create(scene));
  EventManager::Send(SceneUnloadedEvent::Create(scene));
}

bool SceneSystem::IsSceneOpen(const std::string& sceneNameOrPath) const {
  for (engine::Scene* scene : engine::SceneManager::LoadedScenes())
    if (scene->Name() == sceneNameOrPath || scene->Path() == sceneNameOrPath) return true;
  return false;
}

bool SceneSystem::IsSceneValid(const std::string& sceneNameOrPath) const {
  for (const std::string& path : engine::SceneManager::BuildScenes())
    if (path == sceneNameOrPath || SceneName(path) == sceneNameOrPath) return true;
  return false;
}

// The task takes over the callback, and the caller continues before the load is finished.
void SceneSystem::LoadScene(const std::string& sceneName, int sceneOrderIndex, LoadingType loadingType,
                            std::function<void()> onSceneLoaded) {
  if (loadingType == LoadingType::None)
    StartTask(LoadSceneAdditive(sceneName, sceneOrderIndex, std::move(onSceneLoaded)));
  else
    StartTask(LoadSceneBehindLoadingWindow(sceneName, sceneOrderIndex, loadingType, std::move(onSceneLoaded)));
}

// Position 0 clears every recorded scene first. The empty list is checked here so the exception
// reaches the caller, not the task.
void SceneSystem::LoadGameScene() {
  if (gameScenes.empty()) throw std::out_of_range("SceneSystem.LoadGameScene: no game scene is authored (gameScenes is empty)");
  StartTask(LoadSceneBehindLoadingWindow(gameScenes.front().scenePath, 0, LoadingType::InAndOut, {}));
}

// Unloads, newest first, every recorded scene at position sceneOrderIndex or later. The record
// at the position being unloaded is the one removed (two records may share a name); a record
// whose scene is no longer open is dropped without an unload; an unload that fails is logged
// and the walk goes on, so the load that asked for it still happens.
engine::Task SceneSystem::UnloadFrom(int sceneOrderIndex) {
  for (int i = static_cast<int>(activeScenes.size()) - 1; i >= sceneOrderIndex; --i) {
    // Another load may have shortened the list while this one waited.
    if (i >= static_cast<int>(activeScenes.size())) continue;
    // Copied because the erase below destroys the element, while the name is still needed after
    // the wait.
    const std::string scene = activeScenes[static_cast<size_t>(i)];
    // Erased before waiting, so another load running meanwhile does not pick the same record.
    activeScenes.erase(activeScenes.begin() + i);
    if (!IsSceneOpen(scene)) continue;
    auto unload = engine::SceneManager::UnloadSceneAsync(scene);
    co_await engine::WaitUntil([&] { return unload->IsDone(); });
    if (unload->Failed()) engine::log::Warning("{} could not be unloaded; the scene load goes on.", scene);
  }
}

// The name and callback are taken by value because the task outlives the call that started it.
// With A, B, C recorded and index 1, C and then B are unloaded, and the new scene is appended
// after A.
engine::Task SceneSystem::LoadSceneAdditive(std::string sceneName, int sceneOrderIndex,
                                            std::function<void()> onSceneLoaded) {
  if (!IsSceneValid(sceneName)) {
    engine::log::Warning("{} is not a valid scene!", sceneName);
    co_return;
  }
  // A negative index, or one at or past the end, unloads nothing; the scene is still appended, so
  // the index is not a slot to fill.
  if (sceneOrderIndex >= 0 && sceneOrderIndex < static_cast<int>(activeScenes.size())) co_await UnloadFrom(sceneOrderIndex);

  auto load = engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
  loadingOperations.push_back(load);
  co_await engine::WaitUntil([&] { return load->IsDone(); });
  std::erase(loadingOperations, load);
  // Recorded only once the load is done, so overlapping loads are listed in the order they finish.
  activeScenes.push_back(sceneName);

  // Holds the callback back until other loads in flight are done too; its own operation has
  // already left the list.
  co_await engine::WaitUntil([&] {
    return std::all_of(loadingOperations.begin(), loadingOperations.end(), [](const auto& op) { return op->IsDone(); });
  });
  // Calling an empty std::function would throw, and LoadGameScene passes one.
  if (onSceneLoaded) onSceneLoaded();
}

engine::Task SceneSystem::LoadSceneBehindLoadingWindow(std::string sceneName, int sceneOrderIndex,
                                                       LoadingType loadingType, std::function<void()> onSceneLoaded) {
  co_await engine::EndOfFrame();
  // Looked up after the frame's end, just before use; for OutOnly it may be null.
  LoadingWindow* window = ObtainLoadingWindow(loadingType);
  co_await AppearLoadingWindow(window, loadingType);
  co_await LoadSceneAdditive(sceneName, sceneOrderIndex, std::move(onSceneLoaded));
  // Found again: the window may have been destroyed while the scene loaded.
  co_await DisappearLoadingWindow(FindLoadingWindow(), loadingType);
}

}  // namespace vorn
