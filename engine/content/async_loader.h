#pragma once
// Asynchronous loading of assets and template copies by content path, over the main content
// database. A load completes after a settable number of frames (0: at once, inside the call);
// until then its handle reports progress from 0 to 1. Handles keep what they loaded alive until
// released; ContentDatabase::UnloadUnusedAssets then frees what nothing else holds.
#include <memory>
#include <string>

#include "engine/content/content_database.h"
#include "engine/core/ref.h"

namespace engine {

class AsyncLoadHandle {
 public:
  bool IsDone() const;
  // 0..1; 1 once done.
  float Progress() const;
  // False once released.
  bool IsValid() const { return valid_; }
  // Done without a result (missing or broken file).
  bool Failed() const { return IsDone() && failed_; }
  const std::string& Path() const { return path_; }
  bool IsCopy() const { return isCopy_; }

  // The loaded asset as a T: nullptr while loading, on failure, or when it is not a T.
  template <class T = Asset>
  std::shared_ptr<T> Result() const {
    IsDone();
    return std::dynamic_pointer_cast<T>(asset_);
  }
  // The new copy of a copy load (nullptr while loading, on failure, or once destroyed).
  SceneObject* Instance() const {
    IsDone();
    return instance_.Get();
  }

 private:
  friend class AsyncLoader;
  void Complete();
  std::string path_;
  bool isCopy_ = false;
  Transform* parent_ = nullptr;  // checked through parentRef_ before use
  Ref<Transform> parentRef_;
  bool worldPositionStays_ = false;
  uint64_t startFrame_ = 0;
  int latency_ = 0;
  bool done_ = false;
  bool failed_ = false;  // done with nothing loaded (stays so after a release)
  bool valid_ = true;
  std::shared_ptr<Asset> asset_;  // the asset, or the template of a copy
  Ref<SceneObject> instance_;
};

using AsyncHandle = std::shared_ptr<AsyncLoadHandle>;

class AsyncLoader {
 public:
  // Loads an asset (".asset" or ".prefab") by content path.
  static AsyncHandle LoadAssetAsync(const std::string& contentPath);
  // Copies a template by content path: no parent (a root of the active scene) at its own
  // placement, or under parent keeping or not its world placement.
  static AsyncHandle InstantiateAsync(const std::string& prefabPath, Transform* parent = nullptr,
                                      bool worldPositionStays = false);
  // Drops the handle's reference to what it loaded (a pending load is cancelled). The handle
  // becomes invalid. Releasing an invalid handle logs a warning.
  static void Release(const AsyncHandle& handle);
  // Destroys the copy of a copy load (at the end of the frame), then releases the handle.
  static void ReleaseInstance(const AsyncHandle& handle);

  // Frames a load takes to complete (0: at once). Tests set it; the default is 0.
  static void SetLatencyFrames(int frames);
  static int LatencyFrames();
  static int PendingCount();

 private:
  static AsyncHandle Start(AsyncHandle handle);
};

}  // namespace engine
