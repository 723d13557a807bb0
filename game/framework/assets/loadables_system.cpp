/*
 * Copies templates in tasks that poll a loader handle once per frame, and follows releases with
 * one shared, delayed unload. Handles of copies are kept apart from the per-type holders of loaded
 * assets, so releasing all of one kind leaves the other alone.
 */
#include "game/framework/assets/loadables_system.h"

#include "game/framework/app/app_system.h"
#include "game/framework/services/vorn.h"

namespace vorn {

void LoadablesSystem::InstantiateAssetAsync(const std::string& assetReference, CopyCompleted onCompletedAction,
                                            Progress percentageAction) {
  StartTask(CopyTask(engine::AsyncLoader::InstantiateAsync(assetReference), std::move(onCompletedAction),
                     std::move(percentageAction)));
}

engine::Task LoadablesSystem::CopyTask(engine::AsyncHandle handle, CopyCompleted onCompleted, Progress percentage) {
  while (!handle->IsDone()) {
    if (percentage) percentage(handle->Progress());
    co_await engine::EndOfFrame();
  }
  // The handle is stored after the callback returns, so a release made inside the callback does
  // not reach this copy yet.
  if (onCompleted) onCompleted(handle->Instance());
  if (!sceneObjectOperationHolder) sceneObjectOperationHolder = std::make_unique<AsyncOperationHandleHolder<engine::SceneObject>>();
  sceneObjectOperationHolder->AddNewOperationHandle(handle);
}

void LoadablesSystem::ReleaseAllLoadedAssets() {
  // The emptied holders stay in the map for later loads of their types.
  for (auto& [type, holder] : operationHolderDictionary) holder->ReleaseAll();
  UnloadUnusedAssetsWithDelay();
}

void LoadablesSystem::ReleaseAllInstantiatedObjects() {
  if (sceneObjectOperationHolder) sceneObjectOperationHolder->ReleaseAll();
  UnloadUnusedAssetsWithDelay();
}

void LoadablesSystem::ReleaseTargetSceneObject(const engine::SceneObject* targetSceneObject) {
  if (sceneObjectOperationHolder) sceneObjectOperationHolder->ReleaseTargetAsset(targetSceneObject);
  UnloadUnusedAssetsWithDelay();
}

void LoadablesSystem::UnloadUnusedAssetsWithDelay() {
  // Three releases in one frame start one task: the second and third return here.
  if (pendingUnload.IsValid()) return;
  pendingUnload = StartTask(UnloadTask());
}

engine::Task LoadablesSystem::UnloadTask() {
  // Suspending first lets the caller store the task's handle before the task clears it below.
  co_await engine::EndOfFrame();
  if (auto* app = Vorn::GetSystem<AppSystem>()) app->UnloadUnusedAssets();
  ++unloadCount;
  pendingUnload = {};
}

}  // namespace vorn
