#pragma once
// Scenes: the build's scene list, additive loads (immediate and asynchronous) and unloads,
// the active scene, objects that survive unloads, loaded/unloaded notifications, and
// lookups across all loaded scenes.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/signal.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

// Handed back by asynchronous loads and unloads. Done becomes true after at least one frame.
class AsyncOperation {
 public:
  bool IsDone() const { return done_; }
  float Progress() const { return done_ ? 1.0f : progress_; }
  // The scene loaded or unloaded (invalid when the operation failed).
  const SceneHandle& Scene() const { return scene_; }
  bool Failed() const { return failed_; }
  // Called once when done; called at once if already done.
  void OnCompleted(std::function<void(AsyncOperation&)> callback);

 private:
  friend class SceneManager;
  void Finish(bool failed);
  bool done_ = false;
  bool failed_ = false;
  float progress_ = 0;
  SceneHandle scene_;
  std::vector<std::function<void(AsyncOperation&)>> callbacks_;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  // ---- build list ----
  static void SetBuildScenes(std::vector<std::string> paths);
  static const std::vector<std::string>& BuildScenes();
  static int SceneCountInBuildSettings();
  // "content/scenes/Game.scene" -> "Game": after the last "/", before the last ".".
  static std::string SceneNameFromPath(const std::string& path);
  // Build index of a path or a scene name; -1 when not in the build list.
  static int BuildIndexOf(const std::string& pathOrName);
  static std::optional<std::string> BuildScenePath(int buildIndex);

  // ---- builders ----
  static void RegisterBuilder(const std::string& path, Builder builder);
  // Fallback used for paths with no registered builder (the content database).
  static void SetBuilderResolver(std::function<Builder(const std::string& path)> resolver);

  // ---- loading ----
  // Loads now, additively (Single also unloads the others first). Returns nullptr and logs an
  // error for a scene not in the build list.
  static Scene* LoadScene(const std::string& pathOrName, LoadSceneMode mode = LoadSceneMode::Additive);
  static Scene* LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Additive);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& pathOrName,
                                                        LoadSceneMode mode = LoadSceneMode::Additive);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Additive);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const SceneHandle& scene);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& pathOrName);
  // Unloads now (destroys its objects with their hooks). Returns false when not loaded.
  static bool UnloadSceneNow(const SceneHandle& scene);
  // An empty scene that is not in the build list (for objects made in code).
  static Scene* CreateScene(const std::string& name);

  // ---- loaded scenes ----
  static int SceneCount();
  // Loaded scenes in load order (the survivors' scene is not among them).
  static Scene* GetSceneAt(int index);
  static std::vector<Scene*> LoadedScenes();
  static Scene* Find(const SceneHandle& handle);
  static Scene* GetSceneByName(const std::string& name);
  static Scene* GetSceneByPath(const std::string& path);
  static Scene* GetSceneByBuildIndex(int buildIndex);
  static size_t LoadOrderOf(const Scene& scene);
  static Scene* GetActiveScene();
  static bool SetActiveScene(Scene* scene);
  // Where new root objects go: the scene being built, else the active scene (made if none).
  static Scene* TargetSceneForNewObjects();

  // Moves a root object (and its tree) into the scene that no unload touches.
  static void DontDestroyOnLoad(SceneObject* object);
  static Scene* SurvivorScene();

  static Signal<const SceneHandle&, LoadSceneMode>& SceneLoaded();
  static Signal<const SceneHandle&>& SceneUnloaded();

  // ---- driven by the Application ----
  static void ProcessPendingOperations();
  // Destroys every object of every scene (quit).
  static void UnloadEverything();

  // ---- lookups across loaded scenes (and the survivors) ----
  static void ForEachObject(const std::function<void(SceneObject&)>& fn, bool includeInactive);
  // The first object, in the order ForEachObject visits them, for which pred holds; the walk
  // stops there. nullptr when none does.
  static SceneObject* FindFirstObject(const std::function<bool(SceneObject&)>& pred, bool includeInactive);
  static SceneObject* FindWithTag(const std::string& tag);
  static std::vector<SceneObject*> FindObjectsWithTag(const std::string& tag);
  static SceneObject* FindObjectByName(const std::string& name);
};

// First component of class T on an object of the loaded scenes (active objects unless includeInactive).
template <typename T>
T* FindObjectOfType(bool includeInactive = false) {
  T* found = nullptr;
  SceneManager::FindFirstObject([&](SceneObject& o) { return (found = o.GetComponent<T>()) != nullptr; },
                                includeInactive);
  return found;
}

template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
  std::vector<T*> out;
  SceneManager::ForEachObject(
      [&](SceneObject& o) {
        for (T* c : o.GetComponents<T>()) out.push_back(c);
      },
      includeInactive);
  return out;
}

}  // namespace engine
