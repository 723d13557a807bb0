/*
 * Passes a component's requests on to Lifecycle, TaskSystem, ExecutionOrder and its owner, which
 * do the work.
 */
#include "engine/core/component.h"

#include "engine/core/execution_order.h"
#include "engine/core/lifecycle.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/tasks/task_system.h"

namespace engine {

const std::string& Component::Name() const { return owner_->Name(); }

void Component::SetEnabled(bool enabled) { Lifecycle::SetComponentEnabled(*this, enabled); }

void Component::SetFrameHookIdle(FrameHook hook, bool idle) { Lifecycle::SetHookIdle(*this, hook, idle); }
bool Component::IsFrameHookIdle(FrameHook hook) const { return Lifecycle::IsHookIdle(*this, hook); }

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy(); }

// typeid sees the most derived class, so an order set for a base class does not reach its
// subclasses.
int Component::ExecutionOrderValue() const { return ExecutionOrder::Get(std::type_index(typeid(*this))); }

TaskHandle Component::StartTask(Task task) {
  // enabled_ is not tested: a disabled component on an active object can still start tasks.
  if (!owner_->ActiveInHierarchy() || IsBeingDestroyed()) {
    log::Warning("Task couldn't be started because the object '{}' is inactive.", owner_->Name());
    return {};
  }
  // The owner's handle lets deactivation stop the task; this component's handle serves
  // StopAllTasks.
  return TaskSystem::Start(std::move(task), owner_->Handle(), Handle());
}

void Component::StopTask(TaskHandle handle) { TaskSystem::Stop(handle); }
void Component::StopAllTasks() { TaskSystem::StopStartedBy(Handle()); }

}  // namespace engine
