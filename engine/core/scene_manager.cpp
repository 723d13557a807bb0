/*
 * Loads scenes by resolving a path or name, finding a builder for it and running that builder
 * inside an activation batch, and unloads them by destroying their roots one by one. Asynchronous
 * requests only queue an entry; ProcessPendingOperations later runs them through the same
 * immediate functions and then finishes their AsyncOperation. Everything works on one shared
 * State, which owns the scenes in load order, with the survivors' scene held apart from that list.
 * Hooks and signal handlers can call back in here at many points, so the order of state changes
 * around them matters.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>
#include <map>

#include "engine/core/lifecycle.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/core/engine_state.h"

namespace engine {
namespace {

struct PendingOp {
  enum Kind { Load, Unload } kind;
  std::string path;
  LoadSceneMode mode = LoadSceneMode::Additive;
  SceneHandle target;
  uint64_t frameQueued;
  std::shared_ptr<AsyncOperation> op;
};

struct State {
  std::vector<std::string> buildScenes;
  std::map<std::string, SceneManager::Builder> builders;
  std::function<SceneManager::Builder(const std::string&)> resolver;
  std::vector<std::unique_ptr<Scene>> scenes;  // load order
  std::unique_ptr<Scene> survivors;
  Scene* active = nullptr;
  // Used as a stack: a builder that loads another scene pushes it on top, and new root objects go
  // to the outer scene again once the inner builder returns.
  std::vector<Scene*> building;  // scenes whose builders are running
  std::vector<PendingOp> pending;
  std::vector<std::unique_ptr<Scene>> retired;  // unloaded, waiting for destructions under way
  uint32_t nextId = 1;
  Signal<const SceneHandle&, LoadSceneMode> loaded;
  Signal<const SceneHandle&> unloaded;
};
State& S() {
  return EngineState::Current().Get<State>();
}

// Resolves a path, a name or a registered builder path to (path, buildIndex).
std::optional<std::pair<std::string, int>> Resolve(const std::string& pathOrName) {
  // The build list wins over registered builders, so a path found in both keeps its build index;
  // one known only by its builder gets -1.
  int index = SceneManager::BuildIndexOf(pathOrName);
  if (index >= 0) return std::make_pair(S().buildScenes[index], index);
  if (S().builders.count(pathOrName)) return std::make_pair(pathOrName, -1);
  return std::nullopt;
}

}  // namespace

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
  if (done_) {
    Guarded("scene operation callback", [&] { callback(*this); });
    return;
  }
  callbacks_.push_back(std::move(callback));
}

void AsyncOperation::Finish(bool failed) {
  done_ = true;
  failed_ = failed;
  progress_ = 1;
  // The list is moved out before the calls, and done_ is already true, so a callback that
  // registers another one has it run at once instead of growing the vector being walked.
  auto callbacks = std::move(callbacks_);
  callbacks_.clear();
  for (auto& c : callbacks) Guarded("scene operation callback", [&] { c(*this); });
}

void SceneManager::SetBuildScenes(std::vector<std::string> paths) { S().buildScenes = std::move(paths); }
const std::vector<std::string>& SceneManager::BuildScenes() { return S().buildScenes; }
int SceneManager::SceneCountInBuildSettings() { return static_cast<int>(S().buildScenes.size()); }

std::string SceneManager::SceneNameFromPath(const std::string& path) {
  // The directory is cut off before the dot is searched, so a dot in a folder name does no harm:
  // "maps/v1.2/Menu" gives "Menu", not "v1".
  size_t slash = path.find_last_of('/');
  std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = file.find_last_of('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

int SceneManager::BuildIndexOf(const std::string& pathOrName) {
  auto& list = S().buildScenes;
  // Full paths are tried over the whole list before names. With {"a/Game.scene", "Game"}, asking
  // for "Game" gives 1, the exact match, although entry 0 also has that name. Among equal names
  // the first entry wins.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == pathOrName) return static_cast<int>(i);
  for (size_t i = 0; i < list.size(); ++i)
    if (SceneNameFromPath(list[i]) == pathOrName) return static_cast<int>(i);
  return -1;
}

std::optional<std::string> SceneManager::BuildScenePath(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) return std::nullopt;
  return S().buildScenes[buildIndex];
}

void SceneManager::RegisterBuilder(const std::string& path, Builder builder) { S().builders[path] = std::move(builder); }
void SceneManager::SetBuilderResolver(std::function<Builder(const std::string&)> resolver) {
  S().resolver = std::move(resolver);
}

Scene* SceneManager::CreateScene(const std::string& name) {
  auto& s = S();
  auto scene = std::make_unique<Scene>(s.nextId++, name, "", -1);
  scene->loaded_ = true;
  Scene* raw = scene.get();
  s.scenes.push_back(std::move(scene));
  // The new scene becomes active only when there is none; otherwise the caller has to switch with
  // SetActiveScene. No loaded notification is sent for scenes made this way.
  if (!s.active) s.active = raw;
  return raw;
}

Scene* SceneManager::LoadScene(const std::string& pathOrName, LoadSceneMode mode) {
  auto& s = S();
  auto resolved = Resolve(pathOrName);
  if (!resolved) {
    log::Error("Scene '{}' couldn't be loaded because it is not in the build's scene list.", pathOrName);
    return nullptr;
  }
  auto [path, index] = *resolved;
  Builder builder;
  // A registered builder takes precedence; the resolver is asked only when there is none for this
  // path.
  if (auto it = s.builders.find(path); it != s.builders.end())
    builder = it->second;
  else if (s.resolver)
    builder = s.resolver(path);
  if (!builder) {
    log::Error("Scene '{}' has no content to build it from.", path);
    return nullptr;
  }
  // Reached only after the path and its builder have been found, so a request that fails on either
  // leaves the loaded scenes alone. LoadedScenes returns a copy, which is needed because each
  // unload erases from s.scenes. The survivors' scene is not in that list and stays.
  if (mode == LoadSceneMode::Single) {
    for (Scene* other : LoadedScenes()) UnloadSceneNow(other->Handle());
  }
  auto scene = std::make_unique<Scene>(s.nextId++, SceneNameFromPath(path), path, index);
  Scene* raw = scene.get();
  s.scenes.push_back(std::move(scene));
  // Single needs the explicit switch because a handler of the unload notifications may have
  // created a root object, and with it a new active scene.
  if (!s.active || mode == LoadSceneMode::Single) s.active = raw;
  s.building.push_back(raw);
  {
    ActivationBatch batch;
    Guarded(fmt::format("building scene '{}'", path), [&] { builder(*raw); });
    // Popped before the batch closes, so root objects created by hooks that run at the end of the
    // batch go to the active scene (or an outer scene still being built), not to this one.
    s.building.pop_back();
  }
  // Set after the batch has closed. If this was the outermost batch, the creation and enable hooks
  // have already run and saw IsLoaded() as false, and SetActiveScene refused this scene during
  // them.
  raw->loaded_ = true;
  SceneHandle handle = raw->Handle();
  s.loaded.Emit(handle, mode);
  // Looked up again by handle because a handler of the notification may have unloaded the scene;
  // the result is then nullptr rather than a freed pointer.
  return Find(handle);
}

Scene* SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
  auto path = BuildScenePath(buildIndex);
  if (!path) {
    log::Error("Scene with build index {} couldn't be loaded: the build's scene list has {} scenes.", buildIndex,
               SceneCountInBuildSettings());
    return nullptr;
  }
  return LoadScene(*path, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& pathOrName, LoadSceneMode mode) {
  auto op = std::make_shared<AsyncOperation>();
  S().pending.push_back(PendingOp{PendingOp::Load, pathOrName, mode, {}, Time::FrameCount(), op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  auto path = BuildScenePath(buildIndex);
  // An index outside the build list still yields an operation: 7 becomes the path "#7", which
  // normally resolves to nothing, so the failure is logged and reported through the operation when
  // the queue is processed.
  return LoadSceneAsync(path ? *path : fmt::format("#{}", buildIndex), mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const SceneHandle& scene) {
  auto op = std::make_shared<AsyncOperation>();
  op->scene_ = scene;
  S().pending.push_back(PendingOp{PendingOp::Unload, scene.path, LoadSceneMode::Additive, scene, Time::FrameCount(), op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& pathOrName) {
  Scene* scene = GetSceneByPath(pathOrName);
  if (!scene) scene = GetSceneByName(pathOrName);
  // When no loaded scene matches, an invalid handle is queued, and the operation later finishes as
  // failed. The path is tried before the name.
  return UnloadSceneAsync(scene ? scene->Handle() : SceneHandle{});
}

bool SceneManager::UnloadSceneNow(const SceneHandle& handle) {
  auto& s = S();
  Scene* scene = Find(handle);
  if (!scene || scene->unloading_) return false;
  scene->unloading_ = true;
  // Roots are destroyed last-to-first so sibling indices stay meaningful for hooks. A root whose
  // destruction is already under way (the unload was asked for from its own hooks) finishes it.
  for (;;) {
    Transform* next = nullptr;
    for (auto r = scene->rootTransforms_.rbegin(); r != scene->rootTransforms_.rend(); ++r)
      if (!(*r)->gameObject().IsBeingDestroyed()) {
        next = *r;
        break;
      }
    if (!next) break;
    DestroyImmediate(&next->gameObject());
  }
  scene->loaded_ = false;
  // The notification gets this copy. By then the scene is out of the list, so Find(copy) returns
  // nullptr in the handlers.
  SceneHandle copy = scene->Handle();
  auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](auto& p) { return p.get() == scene; });
  std::unique_ptr<Scene> doomed = std::move(*it);
  s.scenes.erase(it);
  // Objects still being destroyed detach from their scene when done; it is freed after that.
  if (!doomed->rootTransforms_.empty()) s.retired.push_back(std::move(doomed));
  // The oldest scene still loaded takes over as active. With none left it stays null until
  // CreateScene, LoadScene or TargetSceneForNewObjects sets one.
  if (s.active == scene) s.active = s.scenes.empty() ? nullptr : s.scenes.front().get();
  s.unloaded.Emit(copy);
  return true;
}

void SceneManager::ProcessPendingOperations() {
  auto& s = S();
  // Frees the scenes whose last roots have detached since the previous call. This must wait for an
  // empty root list, because the Scene destructor deletes the trees it still finds.
  std::erase_if(s.retired, [](const std::unique_ptr<Scene>& scene) { return scene->rootTransforms_.empty(); });
  const uint64_t frame = Time::FrameCount();
  // Only operations queued in an earlier frame run now: done needs at least one frame.
  std::vector<PendingOp> due;
  std::vector<PendingOp> later;
  // An operation queued in frame 10 is kept back for the rest of frame 10 and runs at the first
  // call in frame 11 or later.
  for (auto& p : s.pending) (p.frameQueued < frame ? due : later).push_back(std::move(p));
  // Stored before anything runs, so operations queued by hooks, builders or callbacks below join
  // the new list and don't disturb the loop over due.
  s.pending = std::move(later);
  for (auto& p : due) {
    if (p.kind == PendingOp::Load) {
      Scene* scene = LoadScene(p.path, p.mode);
      // The handle is filled in before Finish, so completion callbacks can already read the loaded
      // scene.
      if (scene) p.op->scene_ = scene->Handle();
      p.op->Finish(scene == nullptr);
    } else {
      bool ok = UnloadSceneNow(p.target);
      if (!ok) log::Error("Scene '{}' couldn't be unloaded because it is not loaded.", p.path);
      p.op->Finish(!ok);
    }
  }
}

void SceneManager::UnloadEverything() {
  auto& s = S();
  // Dropped first so that no queued load can bring a scene back after the teardown.
  s.pending.clear();
  while (!s.scenes.empty()) UnloadSceneNow(s.scenes.back()->Handle());
  if (s.survivors) {
    while (!s.survivors->rootTransforms_.empty())
      DestroyImmediate(&s.survivors->rootTransforms_.back()->gameObject());
  }
}

int SceneManager::SceneCount() { return static_cast<int>(S().scenes.size()); }
Scene* SceneManager::GetSceneAt(int index) {
  if (index < 0 || index >= SceneCount()) return nullptr;
  return S().scenes[index].get();
}
std::vector<Scene*> SceneManager::LoadedScenes() {
  std::vector<Scene*> out;
  for (auto& p : S().scenes) out.push_back(p.get());
  return out;
}
Scene* SceneManager::Find(const SceneHandle& handle) {
  if (!handle.IsValid()) return nullptr;
  for (auto& p : S().scenes)
    if (p->id_ == handle.id) return p.get();
  // The survivors' scene draws its id from the same counter as the others, so an id match here is
  // unambiguous.
  if (S().survivors && S().survivors->id_ == handle.id) return S().survivors.get();
  return nullptr;
}
Scene* SceneManager::GetSceneByName(const std::string& name) {
  for (auto& p : S().scenes)
    if (p->Name() == name) return p.get();
  return nullptr;
}
Scene* SceneManager::GetSceneByPath(const std::string& path) {
  for (auto& p : S().scenes)
    if (p->Path() == path) return p.get();
  return nullptr;
}
Scene* SceneManager::GetSceneByBuildIndex(int buildIndex) {
  for (auto& p : S().scenes)
    if (p->BuildIndex() == buildIndex) return p.get();
  return nullptr;
}
size_t SceneManager::LoadOrderOf(const Scene& scene) {
  auto& v = S().scenes;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].get() == &scene) return i;
  // A scene outside the list, such as the survivors' scene, ranks behind the loaded ones: with
  // three loaded scenes it gets 3.
  return v.size();
}
Scene* SceneManager::GetActiveScene() { return S().active; }
bool SceneManager::SetActiveScene(Scene* scene) {
  if (!scene || !scene->IsLoaded() || scene == S().survivors.get()) return false;
  S().active = scene;
  return true;
}
Scene* SceneManager::TargetSceneForNewObjects() {
  auto& s = S();
  if (!s.building.empty()) return s.building.back();
  // CreateScene makes its scene active when there is none, so s.active is set on the next line.
  if (!s.active) CreateScene("Untitled");
  return s.active;
}

Scene* SceneManager::SurvivorScene() {
  auto& s = S();
  if (!s.survivors) {
    s.survivors = std::make_unique<Scene>(s.nextId++, "DontDestroyOnLoad", "", -1);
    s.survivors->loaded_ = true;
  }
  return s.survivors.get();
}

void SceneManager::DontDestroyOnLoad(SceneObject* object) {
  if (!object) return;
  Transform& t = object->transform();
  // Only roots are listed in a scene's rootTransforms_; a child would have to leave its parent
  // first, so it is refused and stays where it is.
  if (t.Parent()) {
    log::Warning("DontDestroyOnLoad only works for root objects; '{}' has a parent.", object->Name());
    return;
  }
  Scene* target = SurvivorScene();
  if (object->GetScene() == target) return;
  std::erase(object->GetScene()->rootTransforms_, &t);
  target->rootTransforms_.push_back(&t);
  // Each object stores its own scene pointer, so the whole tree has to be updated, not just the
  // root.
  object->MoveToSceneRecursive(target);
}

Signal<const SceneHandle&, LoadSceneMode>& SceneManager::SceneLoaded() { return S().loaded; }
Signal<const SceneHandle&>& SceneManager::SceneUnloaded() { return S().unloaded; }

namespace {
void Walk(SceneObject& o, const std::function<void(SceneObject&)>& fn, bool includeInactive) {
  // Leaving here skips the whole subtree, which loses nothing: no descendant of an inactive object
  // is active in the hierarchy. A subtree whose top is being destroyed is skipped as well, even
  // with includeInactive.
  if (!includeInactive && !o.ActiveInHierarchy()) return;
  if (o.IsBeingDestroyed()) return;
  fn(o);
  for (auto* child : o.transform().Children()) Walk(child->gameObject(), fn, includeInactive);
}

// The same order as Walk; stops at the first object pred holds for.
SceneObject* WalkUntil(SceneObject& o, const std::function<bool(SceneObject&)>& pred, bool includeInactive) {
  if (!includeInactive && !o.ActiveInHierarchy()) return nullptr;
  if (o.IsBeingDestroyed()) return nullptr;
  if (pred(o)) return &o;
  for (auto* child : o.transform().Children())
    if (SceneObject* found = WalkUntil(child->gameObject(), pred, includeInactive)) return found;
  return nullptr;
}
}  // namespace

void SceneManager::ForEachObject(const std::function<void(SceneObject&)>& fn, bool includeInactive) {
  // The scene list and each scene's root list are copies, so fn may create roots or load scenes.
  // They hold plain pointers, though, so fn must not free a scene or root that the walk has yet to
  // reach.
  std::vector<Scene*> scenes = LoadedScenes();
  if (S().survivors) scenes.push_back(S().survivors.get());
  for (Scene* scene : scenes)
    for (SceneObject* root : scene->RootObjects()) Walk(*root, fn, includeInactive);
}

SceneObject* SceneManager::FindFirstObject(const std::function<bool(SceneObject&)>& pred, bool includeInactive) {
  std::vector<Scene*> scenes = LoadedScenes();
  // The survivors' scene comes last, so a match in a loaded scene is preferred over one that
  // survived.
  if (S().survivors) scenes.push_back(S().survivors.get());
  for (Scene* scene : scenes)
    for (SceneObject* root : scene->RootObjects())
      if (SceneObject* found = WalkUntil(*root, pred, includeInactive)) return found;
  return nullptr;
}

SceneObject* SceneManager::FindWithTag(const std::string& tag) {
  // Passing false limits the search to objects active in the hierarchy.
  return FindFirstObject([&](SceneObject& o) { return o.CompareTag(tag); }, false);
}
std::vector<SceneObject*> SceneManager::FindObjectsWithTag(const std::string& tag) {
  std::vector<SceneObject*> out;
  ForEachObject([&](SceneObject& o) { if (o.CompareTag(tag)) out.push_back(&o); }, false);
  return out;
}
SceneObject* SceneManager::FindObjectByName(const std::string& name) {
  return FindFirstObject([&](SceneObject& o) { return o.Name() == name; }, false);
}

}  // namespace engine
