#pragma once
// Drives component hooks: creation/enable batches, start queue, per-frame tick lists,
// deferred destruction. Used by SceneObject, SceneManager and the Application.
#include <cstdint>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class Component;
class SceneObject;

// The per-frame hooks a pass walks.
enum class FrameHook { Tick, LateTick, FixedStep };

class Lifecycle {
 public:
  // While a batch is open, components that come into existence are not created at once;
  // at the end of the outermost batch they are created and enabled together, ordered by
  // execution order, then hierarchy order.
  static void BeginBatch();
  static void EndBatch();

  // Start hooks of components enabled since the last flush, in execution order.
  static void FlushStarts();
  static void TickAll();
  static void LateTickAll();
  static void FixedStepAll();
  // Pause and quit hooks reach every created component.
  static void PauseAll(bool paused);
  static void QuitAll();
  // Deferred destruction queued by Destroy().
  static void ProcessDestroyQueue();

  // ---- for SceneObject / Component ----
  static void OnAttached(Component& c);
  static void Activate(SceneObject& root);
  static void Deactivate(SceneObject& root);
  static void SetComponentEnabled(Component& c, bool enabled);
  static void SetHookIdle(Component& c, FrameHook hook, bool idle);
  static bool IsHookIdle(const Component& c, FrameHook hook);
  static void QueueDestroy(Object& o);
  static void DestroyObjectNow(SceneObject& o);
  static void DestroyComponentNow(Component& c);

 private:
  static void Register(Component& c);
  static void Unregister(Component& c);
  static void RemoveFromList(Component& c, int list);
  static void CloseHoles(bool all);
  static void EnableNow(Component& c);
  static void RunActivations(std::vector<Ref<Component>>& list);
  template <typename Fn>
  static void ForEachTickable(FrameHook hook, Fn fn);
};

// Opens an activation batch for its lifetime (a scene load, a template copy).
class ActivationBatch {
 public:
  ActivationBatch() { Lifecycle::BeginBatch(); }
  ~ActivationBatch() { Lifecycle::EndBatch(); }
  ActivationBatch(const ActivationBatch&) = delete;
  ActivationBatch& operator=(const ActivationBatch&) = delete;
};

}  // namespace engine
