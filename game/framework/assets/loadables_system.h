#pragma once
// LoadablesSystem: loads authored assets, and copies of authored templates, through the
// asynchronous loader on demand, reporting progress each frame and the result once, and releases
// them again, singly or all at once. After releases it asks, at most once per frame, for the
// assets nothing references any more to be unloaded.
//
// The handles of completed loads are kept per asset type in holders that the service owns (so a
// new Application starts with none). Copies are released with the loader's copy release, which
// destroys the copy.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/content/async_loader.h"
#include "engine/core/scene_object.h"
#include "engine/tasks/task.h"
#include "game/framework/services/base_system.h"

namespace vorn {

// What the service needs of every holder, whatever its asset type.
class IAsyncOperationHandleHolder {
 public:
  virtual ~IAsyncOperationHandleHolder() = default;
  virtual void ReleaseAll() = 0;
};

template <class T>
class IReleaseableAsyncOperationHandleHolder : public IAsyncOperationHandleHolder {
 public:
  virtual void ReleaseTargetAsset(const T* asset) = 0;
};

// The handles of completed loads of one type, in completion order (a handle may appear twice).
template <class T>
class AsyncOperationHandleHolder : public IReleaseableAsyncOperationHandleHolder<T> {
 public:
  void AddNewOperationHandle(engine::AsyncHandle handle) { allAsyncOperationHandleList.push_back(std::move(handle)); }

  // Releases every handle still valid, in order, then empties the list.
  void ReleaseAll() override {
    auto handles = std::move(allAsyncOperationHandleList);
    allAsyncOperationHandleList.clear();
    for (const auto& handle : handles)
      if (handle && handle->IsValid()) Release(handle);
  }

  // Releases and removes the first handle whose result is `asset`; nothing when none is.
  void ReleaseTargetAsset(const T* asset) override {
    for (auto it = allAsyncOperationHandleList.begin(); it != allAsyncOperationHandleList.end(); ++it) {
      if (*it && ResultOf(**it) == asset) {
        engine::AsyncHandle handle = *it;
        allAsyncOperationHandleList.erase(it);
        if (handle->IsValid()) Release(handle);
        return;
      }
    }
  }

  const std::vector<engine::AsyncHandle>& Handles() const { return allAsyncOperationHandleList; }

 private:
  static const T* ResultOf(const engine::AsyncLoadHandle& handle) {
    if constexpr (std::is_same_v<T, engine::SceneObject>)
      return handle.Instance();
    else
      return handle.template Result<T>().get();
  }
  static void Release(const engine::AsyncHandle& handle) {
    if constexpr (std::is_same_v<T, engine::SceneObject>)
      engine::AsyncLoader::ReleaseInstance(handle);
    else
      engine::AsyncLoader::Release(handle);
  }

  std::vector<engine::AsyncHandle> allAsyncOperationHandleList;
};

class LoadablesSystem final : public BaseSystem<LoadablesSystem> {
 public:
  template <class T>
  using Completed = std::function<void(std::shared_ptr<T>)>;
  using Progress = std::function<void(float)>;
  using CopyCompleted = std::function<void(engine::SceneObject*)>;

  // Loads the asset at `assetReference` (a content path) as a T. A load the loader finishes at once
  // completes inside this call, without progress calls; otherwise progress is reported once per
  // frame after drawing, and completion in the frame the load is first seen done. A failed load
  // completes with nullptr. Either callback may be empty.
  template <class T>
  void LoadAssetAsync(const std::string& assetReference, Completed<T> onCompletedAction, Progress percentageAction = {}) {
    StartTask(LoadTask<T>(engine::AsyncLoader::LoadAssetAsync(assetReference), std::move(onCompletedAction),
                          std::move(percentageAction)));
  }
  // Copies the template at `assetReference` (a root object at its own placement).
  void InstantiateAssetAsync(const std::string& assetReference, CopyCompleted onCompletedAction,
                             Progress percentageAction = {});

  void ReleaseAllLoadedAssets();
  template <class T>
  void ReleaseLoadedTargetAsset(const T* asset) {
    auto it = operationHolderDictionary.find(std::type_index(typeid(T)));
    if (it == operationHolderDictionary.end()) return;
    static_cast<AsyncOperationHandleHolder<T>&>(*it->second).ReleaseTargetAsset(asset);
    UnloadUnusedAssetsWithDelay();
  }
  void ReleaseAllInstantiatedObjects();
  void ReleaseTargetSceneObject(const engine::SceneObject* targetSceneObject);
  // At the end of this frame, unload what nothing references; one unload for any number of calls.
  void UnloadUnusedAssetsWithDelay();

  template <class T>
  void AddNewHolder(std::type_index type, std::unique_ptr<AsyncOperationHandleHolder<T>> holder) {
    operationHolderDictionary.emplace(type, std::move(holder));
  }

  // ---- state, for tools and tests ----
  template <class T>
  const AsyncOperationHandleHolder<T>* HolderOf() const {
    auto it = operationHolderDictionary.find(std::type_index(typeid(T)));
    return it == operationHolderDictionary.end() ? nullptr : static_cast<const AsyncOperationHandleHolder<T>*>(it->second.get());
  }
  const AsyncOperationHandleHolder<engine::SceneObject>* SceneObjectHolder() const { return sceneObjectOperationHolder.get(); }
  bool IsUnloadPending() const { return pendingUnload.IsValid(); }
  // Unloads of unreferenced assets run so far.
  int UnloadCount() const { return unloadCount; }

 private:
  template <class T>
  engine::Task LoadTask(engine::AsyncHandle handle, Completed<T> onCompleted, Progress percentage) {
    while (!handle->IsDone()) {
      if (percentage) percentage(handle->Progress());
      co_await engine::EndOfFrame();
    }
    if (onCompleted) onCompleted(handle->Result<T>());
    const std::type_index type(typeid(T));
    if (!operationHolderDictionary.count(type)) AddNewHolder<T>(type, std::make_unique<AsyncOperationHandleHolder<T>>());
    static_cast<AsyncOperationHandleHolder<T>&>(*operationHolderDictionary.at(type)).AddNewOperationHandle(handle);
  }
  engine::Task CopyTask(engine::AsyncHandle handle, CopyCompleted onCompleted, Progress percentage);
  engine::Task UnloadTask();

  std::unordered_map<std::type_index, std::unique_ptr<IAsyncOperationHandleHolder>> operationHolderDictionary;
  std::unique_ptr<AsyncOperationHandleHolder<engine::SceneObject>> sceneObjectOperationHolder;
  engine::TaskHandle pendingUnload;
  int unloadCount = 0;
};

}  // namespace vorn
