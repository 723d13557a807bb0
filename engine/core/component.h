#pragma once
// Component: behaviour attached to a SceneObject. The engine drives its hooks in one
// fixed lifecycle; subclasses override hooks and never call the base versions.
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/object.h"
#include "engine/tasks/task.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
enum class FrameHook;  // lifecycle.h

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& gameObject() const { return *owner_; }
  Transform& transform() const { return *ownerTransform_; }
  const std::string& Name() const;

  bool Enabled() const { return enabled_; }
  // Enabling or disabling runs the enable/disable hook at once when the object is active.
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  bool IsCreated() const { return created_; }
  bool IsStarted() const { return started_; }

  // False for classes of which an object may carry only one; the engine refuses a second.
  virtual bool AllowsMultiplePerObject() const { return true; }

  // The class's execution order (see ExecutionOrder); override to fix it in code.
  virtual int ExecutionOrderValue() const;

  template <typename T>
  T* GetComponent() const;

  // Resumable tasks on this component's object. The first step runs inside the call.
  // Tasks end when the object is deactivated or destroyed (not when only this component is disabled).
  TaskHandle StartTask(Task task);
  void StopTask(TaskHandle handle);
  // Stops the tasks this component started.
  void StopAllTasks();

  // A component whose per-frame hook has nothing to do for a while can leave that hook's pass
  // until it has: the pass then passes its place by without reading the component (a level of a
  // thousand waiting belts otherwise costs a fetch from memory each, every step). Its place in the
  // pass is kept, so once active again it runs in the order it always had; made active during a
  // pass, it runs in that pass if the pass has not yet reached it. Enabling and starting rule as
  // before: an active hook of a disabled component still does not run.
  void SetFrameHookIdle(FrameHook hook, bool idle);
  bool IsFrameHookIdle(FrameHook hook) const;

  // ---- hooks ----
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnTick() {}
  virtual void OnLateTick() {}
  virtual void OnFixedStep() {}
  virtual void OnDisable() {}
  virtual void OnDestroyed() {}
  virtual void OnPause(bool /*paused*/) {}
  virtual void OnQuit() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

 private:
  friend class SceneObject;
  friend class Lifecycle;
  template <class T, class... Args>
  friend std::unique_ptr<T> MakeComponent(Args&&... args);
  SceneObject* owner_ = nullptr;
  Transform* ownerTransform_ = nullptr;  // the owner's, kept here: steering reads it every step
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabledNotified_ = false;  // OnEnable ran and OnDisable has not yet
  bool startQueued_ = false;
  bool isTransform_ = false;
  uint64_t creationSeq_ = 0;
  int tickBucket_ = 0;
  // Place in each of the lifecycle's walk lists (all created, tick, late tick, fixed step).
  static constexpr uint32_t kNoSlot = UINT32_MAX;
  uint32_t listSlots_[4] = {kNoSlot, kNoSlot, kNoSlot, kNoSlot};

 public:
  // The per-frame hooks of the component's class, as bits; the passes visit a component only for
  // the hooks its class has. Unknown (made other than through MakeComponent): all of them.
  enum FrameHookBits : uint8_t { kTickBit = 1, kLateTickBit = 2, kFixedStepBit = 4, kAllFrameHooks = 7 };
  uint8_t FrameHooks() const { return frameHooks_; }

 private:
  uint8_t frameHooks_ = kAllFrameHooks;
  uint8_t idleHooks_ = 0;  // FrameHookBits left out of their passes for now
};

namespace component_detail {
// T takes the hook from Component itself: no class between them declares it. An override the
// compiler cannot see from here (a private one) counts as declared.
template <class T>
concept InheritsTick = requires { requires std::same_as<decltype(&T::OnTick), void (Component::*)()>; };
template <class T>
concept InheritsLateTick = requires { requires std::same_as<decltype(&T::OnLateTick), void (Component::*)()>; };
template <class T>
concept InheritsFixedStep = requires { requires std::same_as<decltype(&T::OnFixedStep), void (Component::*)()>; };
}  // namespace component_detail

// The per-frame hooks class T declares, decided by the compiler.
template <class T>
constexpr uint8_t FrameHooksOf() {
  using namespace component_detail;
  return static_cast<uint8_t>((InheritsTick<T> ? 0 : Component::kTickBit) |
                              (InheritsLateTick<T> ? 0 : Component::kLateTickBit) |
                              (InheritsFixedStep<T> ? 0 : Component::kFixedStepBit));
}

// Makes a T for attaching to an object, noting which per-frame hooks its class has (AddComponent
// and content make components this way).
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  c->frameHooks_ = FrameHooksOf<T>();
  return c;
}

}  // namespace engine
