#include "engine/core/lifecycle.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_name.h"
#include "engine/log/log.h"
#include "engine/tasks/task_system.h"
#include "engine/core/engine_state.h"

namespace engine {
namespace {

// The lists the passes walk: every created component, and those with their own tick, late tick
// and fixed-step hook. Per execution order (ascending), in creation order.
enum WalkList { kAllCreated, kTickers, kLateTickers, kFixedSteppers, kWalkListCount };

constexpr int ListOf(FrameHook hook) {
  switch (hook) {
    case FrameHook::Tick: return kTickers;
    case FrameHook::LateTick: return kLateTickers;
    case FrameHook::FixedStep: return kFixedSteppers;
  }
  return kTickers;
}

constexpr uint8_t HookBitOf(int list) {
  switch (list) {
    case kTickers: return Component::kTickBit;
    case kLateTickers: return Component::kLateTickBit;
    case kFixedSteppers: return Component::kFixedStepBit;
  }
  return 0;
}

// A removed component leaves a hole (null) at its slot, so a pass walking the list keeps its place
// and the others keep their order; holes are closed by compacting once no pass is walking. Each
// component knows its slot, so removing one is O(1).
// Beside each slot, whether its component's hook is idle (see Component::SetFrameHookIdle): kept
// in the list so that a pass skips an idle one without touching the component.
struct SlotList {
  std::vector<Component*> slots;
  std::vector<uint8_t> idle;
  size_t holes = 0;
};
struct OrderBucket {
  SlotList lists[kWalkListCount];
};

struct State {
  int batchDepth = 0;
  std::vector<Ref<Component>> batchPending;
  std::vector<Ref<Component>> startQueue;
  std::map<int, OrderBucket> buckets;  // by execution order
  int passDepth = 0;
  bool holesPending = false;
  std::vector<Ref<Object>> destroyQueue;
  uint64_t nextSeq = 1;
};
State& S() {
  return EngineState::Current().Get<State>();
}

template <typename Fn>
void Call(Component& c, const char* hook, Fn fn) {
  try {
    fn();
  } catch (...) {
    log::CaughtException(fmt::format("{} in {} of '{}'", hook, ReadableTypeName(typeid(c)), c.gameObject().Name()),
                         std::current_exception());
  }
}

// Position of a component in the hierarchy: the scene's load order and the sibling indices
// from the root down (a parent's path is a prefix of its children's, so it sorts first),
// then the component's index on its object.
struct HierarchyKey {
  std::vector<int> path;
  int componentIndex = 0;
  bool operator<(const HierarchyKey& o) const {
    if (path != o.path) return path < o.path;
    return componentIndex < o.componentIndex;
  }
};

// Sibling indices for one sort. A short sibling list is searched (cheap, nothing stored); a long
// one (a level's worth of objects under one parent, or of scene roots) is indexed once, so sorting
// a big batch stays linear instead of searching the list again for every component below it.
class SiblingIndices {
 public:
  int Of(Transform& t) {
    Transform* parent = t.Parent();
    Scene* scene = parent ? nullptr : t.gameObject().GetScene();
    if (!parent && !scene) return -1;
    const size_t count = parent ? parent->Children().size() : static_cast<size_t>(scene->RootCount());
    if (count <= kSearchedUpTo) return t.GetSiblingIndex();
    auto found = indexed_.find(&t);
    if (found != indexed_.end()) return found->second;
    if (parent) {
      const auto& children = parent->Children();
      for (size_t i = 0; i < children.size(); ++i) indexed_.try_emplace(children[i], static_cast<int>(i));
    } else {
      const auto roots = scene->RootObjects();
      for (size_t i = 0; i < roots.size(); ++i) indexed_.try_emplace(&roots[i]->transform(), static_cast<int>(i));
    }
    return indexed_.try_emplace(&t, -1).first->second;  // -1: not among its siblings
  }

 private:
  static constexpr size_t kSearchedUpTo = 32;
  std::unordered_map<const Transform*, int> indexed_;
};

HierarchyKey KeyOf(Component& c, SiblingIndices& siblings) {
  HierarchyKey key;
  SceneObject& o = c.gameObject();
  const auto& comps = o.Components();
  for (size_t i = 0; i < comps.size(); ++i)
    if (comps[i].get() == &c) key.componentIndex = static_cast<int>(i);
  for (Transform* t = &o.transform(); t; t = t->Parent()) key.path.push_back(siblings.Of(*t));
  if (Scene* s = o.GetScene()) key.path.push_back(static_cast<int>(SceneManager::LoadOrderOf(*s)));
  std::reverse(key.path.begin(), key.path.end());
  return key;
}

void SortByOrder(std::vector<Ref<Component>>& list) {
  struct Keyed {
    int order;
    HierarchyKey key;
    Ref<Component> ref;
  };
  SiblingIndices siblings;
  std::vector<Keyed> keyed;
  keyed.reserve(list.size());
  for (auto& r : list)
    if (Component* c = r.Get()) keyed.push_back({c->ExecutionOrderValue(), KeyOf(*c, siblings), r});
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.key < b.key;
  });
  list.clear();
  for (auto& k : keyed) list.push_back(k.ref);
}

void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (auto* child : root.transform().Children()) CollectSubtree(child->gameObject(), out);
}

}  // namespace

void Lifecycle::BeginBatch() { ++S().batchDepth; }

void Lifecycle::EndBatch() {
  auto& s = S();
  if (--s.batchDepth > 0) return;
  s.batchDepth = 0;
  // Hooks run during the batch's activation may add more components; they join immediately.
  std::vector<Ref<Component>> pending;
  pending.swap(s.batchPending);
  RunActivations(pending);
}

void Lifecycle::Register(Component& c) {
  auto& s = S();
  c.creationSeq_ = s.nextSeq++;
  c.tickBucket_ = c.ExecutionOrderValue();
  OrderBucket& bucket = s.buckets[c.tickBucket_];
  for (int list = 0; list < kWalkListCount; ++list) {
    if (list != kAllCreated && !(c.FrameHooks() & HookBitOf(list))) continue;  // its class has no such hook
    SlotList& l = bucket.lists[list];
    c.listSlots_[list] = static_cast<uint32_t>(l.slots.size());
    l.slots.push_back(&c);
    l.idle.push_back((c.idleHooks_ & HookBitOf(list)) != 0);
  }
}

void Lifecycle::SetHookIdle(Component& c, FrameHook hook, bool idle) {
  const int list = ListOf(hook);
  const uint8_t bit = HookBitOf(list);
  c.idleHooks_ = idle ? (c.idleHooks_ | bit) : (c.idleHooks_ & ~bit);
  const uint32_t slot = c.listSlots_[list];
  if (slot == Component::kNoSlot) return;  // not in the pass (yet): Register takes the bit
  auto it = S().buckets.find(c.tickBucket_);
  if (it == S().buckets.end()) return;
  SlotList& l = it->second.lists[list];
  if (slot < l.slots.size() && l.slots[slot] == &c) l.idle[slot] = idle;
}

bool Lifecycle::IsHookIdle(const Component& c, FrameHook hook) {
  return (c.idleHooks_ & HookBitOf(ListOf(hook))) != 0;
}

void Lifecycle::RemoveFromList(Component& c, int list) {
  uint32_t& slot = c.listSlots_[list];
  if (slot == Component::kNoSlot) return;
  auto& s = S();
  auto it = s.buckets.find(c.tickBucket_);
  if (it == s.buckets.end()) return;
  SlotList& l = it->second.lists[list];
  if (slot < l.slots.size() && l.slots[slot] == &c) {
    l.slots[slot] = nullptr;
    ++l.holes;
    s.holesPending = true;
  }
  slot = Component::kNoSlot;
  // Outside a pass, a list that is more hole than component is closed now (amortised O(1) per
  // removal, so unloading a big level stays linear).
  if (s.passDepth == 0 && l.holes * 2 > l.slots.size()) CloseHoles(false);
}

void Lifecycle::CloseHoles(bool all) {
  auto& s = S();
  bool left = false;
  for (auto& [order, bucket] : s.buckets)
    for (int list = 0; list < kWalkListCount; ++list) {
      SlotList& l = bucket.lists[list];
      if (l.holes == 0) continue;
      if (!all && l.holes * 2 <= l.slots.size()) {
        left = true;
        continue;
      }
      size_t kept = 0;
      for (size_t i = 0; i < l.slots.size(); ++i)
        if (Component* c = l.slots[i]) {
          c->listSlots_[list] = static_cast<uint32_t>(kept);
          l.idle[kept] = l.idle[i];
          l.slots[kept++] = c;
        }
      l.slots.resize(kept);
      l.idle.resize(kept);
      l.holes = 0;
    }
  s.holesPending = left;
}

void Lifecycle::Unregister(Component& c) {
  for (int list = 0; list < kWalkListCount; ++list) RemoveFromList(c, list);
}

void Lifecycle::EnableNow(Component& c) {
  if (!c.created_) {
    c.created_ = true;
    Register(c);
    Ref<Component> ref(&c);
    Call(c, "OnCreate", [&] { c.OnCreate(); });
    if (!ref) return;
  }
  if (c.enabled_ && !c.enabledNotified_ && c.gameObject().ActiveInHierarchy() && !c.IsBeingDestroyed()) {
    c.enabledNotified_ = true;
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      S().startQueue.push_back(Ref<Component>(&c));
    }
    Call(c, "OnEnable", [&] { c.OnEnable(); });
  }
}

void Lifecycle::RunActivations(std::vector<Ref<Component>>& list) {
  SortByOrder(list);
  for (auto& r : list) {
    Component* c = r.Get();
    if (!c || c->IsBeingDestroyed() || !c->gameObject().ActiveInHierarchy()) continue;
    EnableNow(*c);
  }
}

void Lifecycle::OnAttached(Component& c) {
  if (!c.gameObject().ActiveInHierarchy()) return;  // created on first activation
  if (S().batchDepth > 0) {
    S().batchPending.push_back(Ref<Component>(&c));
    return;
  }
  EnableNow(c);
}

void Lifecycle::Activate(SceneObject& root) {
  std::vector<SceneObject*> objects;
  // Mark the newly active part of the tree first, so hooks see a consistent hierarchy.
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    Transform* parent = o->transform().Parent();
    bool parentActive = parent ? parent->gameObject().ActiveInHierarchy() : true;
    if (!o->ActiveSelf() || !parentActive || o->ActiveInHierarchy()) continue;
    o->activeInHierarchy_ = true;
    objects.push_back(o);
    auto& children = o->transform().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  std::vector<Ref<Component>> list;
  for (auto* o : objects)
    for (auto& c : o->components_)
      if (!c->isTransform_) list.push_back(Ref<Component>(c.get()));
  if (S().batchDepth > 0) {
    for (auto& r : list) S().batchPending.push_back(r);
    return;
  }
  RunActivations(list);
}

void Lifecycle::Deactivate(SceneObject& root) {
  std::vector<SceneObject*> objects;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->ActiveInHierarchy()) continue;
    o->activeInHierarchy_ = false;
    objects.push_back(o);
    auto& children = o->transform().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  std::vector<Ref<Object>> refs(objects.begin(), objects.end());
  for (auto& r : refs) {
    auto* o = static_cast<SceneObject*>(r.Get());
    if (!o) continue;
    TaskSystem::StopOwnedBy(o->Handle());
    std::vector<Ref<Component>> comps;
    for (auto& c : o->components_) comps.push_back(Ref<Component>(c.get()));
    for (auto& cr : comps) {
      Component* c = cr.Get();
      if (!c || !c->enabledNotified_) continue;
      c->enabledNotified_ = false;
      Call(*c, "OnDisable", [&] { c->OnDisable(); });
    }
  }
}

void Lifecycle::SetComponentEnabled(Component& c, bool enabled) {
  if (c.enabled_ == enabled) return;
  c.enabled_ = enabled;
  if (!c.created_ || !c.gameObject().ActiveInHierarchy()) return;
  if (enabled) {
    EnableNow(c);
  } else if (c.enabledNotified_) {
    c.enabledNotified_ = false;
    Call(c, "OnDisable", [&] { c.OnDisable(); });
  }
}

void Lifecycle::FlushStarts() {
  auto& s = S();
  while (!s.startQueue.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(s.startQueue);
    SortByOrder(batch);
    for (auto& r : batch) {
      Component* c = r.Get();
      if (!c) continue;
      c->startQueued_ = false;
      if (c->started_ || !c->IsActiveAndEnabled() || c->IsBeingDestroyed()) continue;
      c->started_ = true;
      Call(*c, "OnStart", [&] { c->OnStart(); });
    }
  }
}

namespace {
// Components lie apart in memory and each is looked at once a pass: the one a few places ahead is
// fetched while this one runs, and, nearer, its object's transform (which a hook that steers or
// animates reads first), found through the component fetched earlier. A level of victims
// otherwise waits on memory for every component the pass reaches and again for its transform.
constexpr size_t kPrefetchComponentAhead = 8;
constexpr size_t kPrefetchTransformAhead = 4;
}  // namespace

template <typename Fn>
void Lifecycle::ForEachTickable(FrameHook hook, Fn fn) {
  auto& s = S();
  const int list = ListOf(hook);
  ++s.passDepth;
  for (auto& [order, bucket] : s.buckets) {
    // By index and re-read each time: hooks may add components (they tick from the next frame),
    // remove them (their slot turns null) or make them idle or active again.
    auto& slots = bucket.lists[list].slots;
    auto& idle = bucket.lists[list].idle;
    const size_t n = slots.size();
    for (size_t i = 0; i < n; ++i) {
      if (i + kPrefetchComponentAhead < n && !idle[i + kPrefetchComponentAhead])
        if (Component* ahead = slots[i + kPrefetchComponentAhead]) {
          __builtin_prefetch(ahead);
          __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
        }
      if (i + kPrefetchTransformAhead < n && !idle[i + kPrefetchTransformAhead])
        if (Component* ahead = slots[i + kPrefetchTransformAhead])
          if (const Transform* t = ahead->ownerTransform_) {
            // The local values, the parent and the cached world rotation.
            const char* at = reinterpret_cast<const char*>(t);
            __builtin_prefetch(at + 64);
            __builtin_prefetch(at + 128);
            __builtin_prefetch(at + 192);
          }
      if (idle[i]) continue;
      Component* c = slots[i];
      if (!c || !c->started_ || !c->enabledNotified_ || c->IsBeingDestroyed()) continue;
      fn(*c);
    }
  }
  if (--s.passDepth == 0 && s.holesPending) CloseHoles(true);
}

void Lifecycle::TickAll() {
  ForEachTickable(FrameHook::Tick, [](Component& c) { Call(c, "OnTick", [&] { c.OnTick(); }); });
}
void Lifecycle::LateTickAll() {
  ForEachTickable(FrameHook::LateTick, [](Component& c) { Call(c, "OnLateTick", [&] { c.OnLateTick(); }); });
}
void Lifecycle::FixedStepAll() {
  ForEachTickable(FrameHook::FixedStep, [](Component& c) { Call(c, "OnFixedStep", [&] { c.OnFixedStep(); }); });
}

namespace {
std::vector<Ref<Component>> AllCreated() {
  std::vector<Ref<Component>> out;
  for (auto& [order, bucket] : S().buckets)
    for (Component* c : bucket.lists[kAllCreated].slots)
      if (c && !c->IsBeingDestroyed()) out.push_back(Ref<Component>(c));
  return out;
}
}  // namespace

void Lifecycle::PauseAll(bool paused) {
  for (auto& r : AllCreated())
    if (Component* c = r.Get()) Call(*c, "OnPause", [&] { c->OnPause(paused); });
}
void Lifecycle::QuitAll() {
  for (auto& r : AllCreated())
    if (Component* c = r.Get()) Call(*c, "OnQuit", [&] { c->OnQuit(); });
}

void Lifecycle::QueueDestroy(Object& o) {
  if (o.destroyQueued_ || o.beingDestroyed_) return;
  o.destroyQueued_ = true;
  S().destroyQueue.push_back(Ref<Object>(&o));
}

void Lifecycle::ProcessDestroyQueue() {
  auto& s = S();
  while (!s.destroyQueue.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(s.destroyQueue);
    for (auto& r : batch)
      if (Object* o = r.Get()) DestroyImmediate(o);
  }
}

void Lifecycle::DestroyComponentNow(Component& c) {
  if (c.beingDestroyed_) return;
  if (c.isTransform_) {
    log::Error("Can't destroy Transform component of '{}'. Destroy the object instead.", c.gameObject().Name());
    return;
  }
  if (c.enabledNotified_) {
    c.enabledNotified_ = false;
    Call(c, "OnDisable", [&] { c.OnDisable(); });
  }
  c.beingDestroyed_ = true;
  if (c.created_) Call(c, "OnDestroyed", [&] { c.OnDestroyed(); });
  TaskSystem::StopStartedBy(c.Handle());
  Unregister(c);
  SceneObject& o = c.gameObject();
  auto it = std::find_if(o.components_.begin(), o.components_.end(),
                         [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
  if (it != o.components_.end()) {
    std::unique_ptr<Component> doomed = std::move(*it);
    o.components_.erase(it);
  }
}

void Lifecycle::DestroyObjectNow(SceneObject& root) {
  if (root.beingDestroyed_) return;
  std::vector<SceneObject*> subtree;
  CollectSubtree(root, subtree);
  for (auto* o : subtree) o->beingDestroyed_ = true;

  // Disable hooks first, for the whole tree; then destruction hooks.
  for (auto* o : subtree) {
    TaskSystem::StopOwnedBy(o->Handle());
    // By index: a hook may add components to the object.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!c->enabledNotified_) continue;
      c->enabledNotified_ = false;
      Call(*c, "OnDisable", [&] { c->OnDisable(); });
    }
    o->activeInHierarchy_ = false;
  }
  for (auto* o : subtree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      c->beingDestroyed_ = true;
      if (c->created_) Call(*c, "OnDestroyed", [&] { c->OnDestroyed(); });
      TaskSystem::StopStartedBy(c->Handle());
      Unregister(*c);
    }
    // Tasks started from the destruction hooks die with the object too.
    TaskSystem::StopOwnedBy(o->Handle());
  }
  // Children made by the hooks above are not in the collected tree: they die with it, through
  // their own hooks, instead of being left behind under a freed parent.
  for (;;) {
    std::vector<Ref<SceneObject>> late;
    for (auto* o : subtree)
      for (auto* child : o->transform().Children())
        if (!child->gameObject().beingDestroyed_) late.push_back(Ref<SceneObject>(&child->gameObject()));
    if (late.empty()) break;
    for (auto& r : late)
      if (SceneObject* l = r.Get()) DestroyObjectNow(*l);
  }

  // Detach the root from its parent or scene, then free bottom-up.
  Transform& t = root.transform();
  if (t.parent_) {
    std::erase(t.parent_->children_, &t);
    t.parent_ = nullptr;
  } else if (root.scene_) {
    std::erase(root.scene_->rootTransforms_, &t);
  }
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) delete *it;
}

}  // namespace engine
