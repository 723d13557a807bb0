/*
 * Runs content loads that finish a set number of frames after they are asked for. Start stamps a
 * handle with the current frame and latency, then either completes it inside the call or puts it
 * in the pending list held by the current EngineState. From there a BeginFrame hook pumps the
 * list, and a query on the handle itself can also finish a load that is due. Complete does the
 * actual loading synchronously, so the latency only delays the work.
 */
#include "engine/content/async_loader.h"

#include <algorithm>
#include <vector>

#include "engine/app/application.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/core/engine_state.h"

namespace engine {

namespace {

struct LoaderState {
  int latency = 0;
  std::vector<AsyncHandle> pending;
  Application* hookedApp = nullptr;
  // Held by the hook: it expires with the application's hooks, so a new application at the
  // same address is recognised as new and hooked again.
  std::weak_ptr<int> hookToken;
};
LoaderState& L() {
  return EngineState::Current().Get<LoaderState>();
}

void Pump() {
  auto& s = L();
  // Completion may start further loads: walk a copy.
  auto pending = s.pending;
  for (auto& h : pending) h->IsDone();
  // Handles that were due are done by now, and one started meanwhile has a latency of at least one
  // frame, so IsDone completes nothing here and the list cannot grow during the erase.
  s.pending.erase(std::remove_if(s.pending.begin(), s.pending.end(), [](const AsyncHandle& h) { return h->IsDone() || !h->IsValid(); }),
                  s.pending.end());
}

void EnsureHook() {
  auto& s = L();
  Application* app = Application::Current();
  if (!app || (app == s.hookedApp && !s.hookToken.expired())) return;
  auto token = std::make_shared<int>(0);
  s.hookedApp = app;
  s.hookToken = token;
  app->AddPhaseHook(FramePhase::BeginFrame, [token] { Pump(); });
}

}  // namespace

// With latency 3, a load started in frame 10 completes at the first query or pump from frame 13
// on.
bool AsyncLoadHandle::IsDone() const {
  if (done_ || !valid_) return done_;
  // Completion is driven by the frame hook; a query in a frame where it is due completes it too.
  if (static_cast<int64_t>(Time::FrameCount() - startFrame_) >= latency_) const_cast<AsyncLoadHandle*>(this)->Complete();
  return done_;
}

float AsyncLoadHandle::Progress() const {
  if (IsDone()) return 1.0f;
  if (latency_ <= 0) return 0.0f;
  // Two frames into a latency of 4 gives 0.5. The cap keeps 1 for finished loads, even when a
  // handle released while pending is queried long afterwards.
  return std::clamp(static_cast<float>(static_cast<int64_t>(Time::FrameCount() - startFrame_)) / static_cast<float>(latency_), 0.0f, 0.99f);
}

void AsyncLoadHandle::Complete() {
  if (done_ || !valid_) return;
  // Set before loading, so a query made during the load returns instead of loading again.
  done_ = true;
  ContentDatabase& db = ContentDatabase::Main();
  if (!isCopy_) {
    asset_ = db.LoadAsset<Asset>(path_);
    failed_ = !asset_;
    return;
  }
  auto prefab = db.LoadPrefab(path_);
  if (!prefab) {
    failed_ = true;
    return;
  }
  asset_ = prefab;
  Transform* parent = parentRef_.Get();
  // The raw pointer is only tested for null: it tells a parent that has since been destroyed from
  // none requested.
  if (parent_ && !parent) {
    log::Warning("AsyncLoader: the parent for a copy of \"{}\" is gone; the copy has no parent.", path_);
  }
  Placement placement = parent ? Placement::Under(parent, worldPositionStays_) : Placement::Own();
  instance_ = db.Instantiate(*prefab, placement);
  if (!instance_) {
    asset_.reset();
    failed_ = true;
  }
}

AsyncHandle AsyncLoader::Start(AsyncHandle h) {
  auto& s = L();
  h->startFrame_ = Time::FrameCount();
  h->latency_ = s.latency;
  // Without an application no frame hook would drive the load.
  if (h->latency_ <= 0 || !Application::Current()) {
    h->Complete();
    return h;
  }
  EnsureHook();
  s.pending.push_back(h);
  return h;
}

AsyncHandle AsyncLoader::LoadAssetAsync(const std::string& contentPath) {
  auto h = std::make_shared<AsyncLoadHandle>();
  h->path_ = contentPath;
  return Start(h);
}

AsyncHandle AsyncLoader::InstantiateAsync(const std::string& prefabPath, Transform* parent, bool worldPositionStays) {
  auto h = std::make_shared<AsyncLoadHandle>();
  h->path_ = prefabPath;
  h->isCopy_ = true;
  h->parent_ = parent;
  h->parentRef_ = parent;
  h->worldPositionStays_ = worldPositionStays;
  return Start(h);
}

void AsyncLoader::Release(const AsyncHandle& handle) {
  if (!handle || !handle->valid_) {
    log::Warning("AsyncLoader: releasing a handle that is not valid.");
    return;
  }
  // Complete refuses an invalid handle, which is what cancels a pending load.
  handle->valid_ = false;
  handle->asset_.reset();
  auto& p = L().pending;
  p.erase(std::remove(p.begin(), p.end(), handle), p.end());
}

void AsyncLoader::ReleaseInstance(const AsyncHandle& handle) {
  // Reads instance_ directly, as Instance() could build a due copy only to destroy it.
  if (handle && handle->valid_)
    if (SceneObject* o = handle->instance_.Get()) Destroy(o);
  Release(handle);
}

// Loads already started keep the latency Start gave them.
void AsyncLoader::SetLatencyFrames(int frames) { L().latency = std::max(0, frames); }
int AsyncLoader::LatencyFrames() { return L().latency; }
int AsyncLoader::PendingCount() {
  Pump();
  return static_cast<int>(L().pending.size());
}

}  // namespace engine
