/*
 * Recycles copies of templates by tracking them in two tables: a record per copy, keyed by its
 * handle, and lists of waiting copies per template path. Spawn takes a waiting copy or makes and
 * records a fresh one, places it, activates it and then notifies its components. Despawn runs the
 * other way: notify, deactivate, mark as pooled, add to the waiting list. Objects can die outside
 * the pool's control, so stale entries are tolerated and dropped later, by Purge for records and
 * by TakeWaiting for waiting lists.
 */
#include "engine/pool/object_pool.h"

#include <map>
#include <vector>

#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "engine/core/engine_state.h"

namespace engine {

namespace {

// Packs index and generation into one number: index 3, generation 2 gives 0x0000000300000002. The
// generation keeps an object that reuses an index from matching an older record. Purge unpacks the
// same layout, so the two must change together.
uint64_t Key(ObjectHandle h) { return (static_cast<uint64_t>(h.index) << 32) | h.generation; }

struct Record {
  std::string prefab;  // content path of the template
  bool inPool = false;
};

struct PoolState {
  std::map<uint64_t, Record> copies;                                // every live copy the pool made
  std::map<std::string, std::vector<Ref<SceneObject>>> waiting;     // inactive copies by template
  // Record count at which the next Purge scans the table.
  size_t purgeAt = 64;
};
PoolState& P() {
  return EngineState::Current().Get<PoolState>();
}

// Drops records whose object no longer exists. The threshold grows with the survivors, so the full
// scan stays rare: if 40 of 64 records survive, the next scan waits until there are 40 * 2 + 64 =
// 144.
void Purge() {
  auto& s = P();
  if (s.copies.size() < s.purgeAt) return;
  for (auto it = s.copies.begin(); it != s.copies.end();) {
    ObjectHandle h{static_cast<uint32_t>(it->first >> 32), static_cast<uint32_t>(it->first & 0xffffffffu)};
    it = ObjectRegistry::Get(h) ? std::next(it) : s.copies.erase(it);
  }
  s.purgeAt = s.copies.size() * 2 + 64;
}

void Notify(SceneObject& o, bool spawned) {
  for (IPoolable* p : o.GetComponentsInChildren<IPoolable>(true)) {
    Guarded(spawned ? "OnSpawned" : "OnDespawned", [&] {
      if (spawned)
        p->OnSpawned();
      else
        p->OnDespawned();
    });
  }
}

// An inactive copy of the template, or nullptr.
SceneObject* TakeWaiting(const Prefab& prefab) {
  auto& s = P();
  auto it = s.waiting.find(prefab.ContentPath());
  if (it == s.waiting.end()) return nullptr;
  auto& list = it->second;
  // Takes the most recently despawned copy first. Entries whose object has died, or whose record
  // is gone or not marked as pooled, are discarded on the way.
  while (!list.empty()) {
    SceneObject* o = list.back().Get();
    list.pop_back();
    if (!o) continue;
    auto rec = s.copies.find(Key(o->Handle()));
    if (rec == s.copies.end() || !rec->second.inPool) continue;
    rec->second.inPool = false;
    return o;
  }
  return nullptr;
}

SceneObject* Fresh(const Prefab& prefab, const Placement& placement) {
  ContentDatabase* db = prefab.Database() ? prefab.Database() : &ContentDatabase::Main();
  SceneObject* o = db->Instantiate(prefab, placement);
  if (!o) return nullptr;
  Purge();
  // Recorded before SetActive, so code that runs on activation already finds the copy known to the
  // pool.
  P().copies[Key(o->Handle())] = Record{prefab.ContentPath(), false};
  o->SetActive(true);
  return o;
}

}  // namespace

SceneObject* ObjectPool::Spawn(const std::shared_ptr<Prefab>& prefab, Transform* parent, bool worldPositionStays) {
  if (!prefab) {
    log::Error("ObjectPool.Spawn: no template given.");
    return nullptr;
  }
  SceneObject* o = TakeWaiting(*prefab);
  if (!o) {
    o = Fresh(*prefab, parent ? Placement::Under(parent, worldPositionStays) : Placement::Own());
  } else {
    // A reused copy gets the placement a fresh copy would get.
    Transform& t = o->transform();
    // Detached first, so that the template's root placement is applied in world terms; joining the
    // parent with true then keeps that placement.
    if (worldPositionStays || !parent) {
      t.SetParent(nullptr, true);
      t.SetPositionAndRotation(prefab->RootPosition(), prefab->RootRotation());
      t.SetLocalScale(prefab->RootScale());
      if (parent) t.SetParent(parent, true);
    } else {
      t.SetParent(parent, false);
      t.SetLocalPositionAndRotation(prefab->RootPosition(), prefab->RootRotation());
      t.SetLocalScale(prefab->RootScale());
    }
    // Activated only after placement, so enable hooks see the final transform.
    o->SetActive(true);
  }
  if (o) Notify(*o, true);
  return o;
}

SceneObject* ObjectPool::Spawn(const std::shared_ptr<Prefab>& prefab, const Vec3& position, const Quat& rotation) {
  if (!prefab) {
    log::Error("ObjectPool.Spawn: no template given.");
    return nullptr;
  }
  SceneObject* o = TakeWaiting(*prefab);
  if (!o) {
    o = Fresh(*prefab, Placement::At(position, rotation));
  } else {
    Transform& t = o->transform();
    // Leaves the old parent before the scale is set, so the local scale is not combined with a
    // parent's.
    t.SetParent(nullptr, true);
    t.SetPositionAndRotation(position, rotation);
    t.SetLocalScale(prefab->RootScale());
    o->SetActive(true);
  }
  if (o) Notify(*o, true);
  return o;
}

// The record is looked up again after the notification, because callbacks may spawn, clear or
// destroy, which can erase the entry and invalidate the iterator.
void ObjectPool::Despawn(SceneObject* object) {
  if (!object || object->IsBeingDestroyed()) return;
  auto& s = P();
  auto it = s.copies.find(Key(object->Handle()));
  if (it == s.copies.end()) {
    log::Warning("ObjectPool: '{}' was not spawned by the pool; destroying it.", object->Name());
    Destroy(object);
    return;
  }
  if (it->second.inPool) return;
  Notify(*object, false);
  // A notification may have destroyed it.
  it = s.copies.find(Key(object->Handle()));
  if (it == s.copies.end() || object->IsBeingDestroyed()) return;
  object->SetActive(false);
  it->second.inPool = true;
  s.waiting[it->second.prefab].push_back(Ref<SceneObject>(object));
}

bool ObjectPool::IsSpawned(const SceneObject* object) {
  if (!object) return false;
  auto it = P().copies.find(Key(object->Handle()));
  return it != P().copies.end() && !it->second.inPool && !object->IsBeingDestroyed();
}

// Counts only entries whose object still exists, and leaves the dead ones in the list for
// TakeWaiting to drop.
int ObjectPool::InactiveCount(const Prefab& prefab) {
  auto& s = P();
  auto it = s.waiting.find(prefab.ContentPath());
  if (it == s.waiting.end()) return 0;
  int n = 0;
  for (auto& r : it->second)
    if (r.Get()) ++n;
  return n;
}

void ObjectPool::Clear() {
  auto& s = P();
  // The lists are moved out first, so that destruction callbacks which use the pool work on a
  // fresh table and not on the one being iterated. Copies currently spawned are untouched.
  auto waiting = std::move(s.waiting);
  s.waiting.clear();
  for (auto& [path, list] : waiting)
    for (auto& r : list)
      if (SceneObject* o = r.Get()) {
        // Erased before the destruction, while the object can still give its handle.
        s.copies.erase(Key(o->Handle()));
        DestroyImmediate(o);
      }
}

void ObjectPool::WarnMissingRoot(SceneObject* o, const char* type) {
  log::Warning("ObjectPool: the copy '{}' has no {} on its root.", o->Name(), type);
}

}  // namespace engine
