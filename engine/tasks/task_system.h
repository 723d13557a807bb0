#pragma once
// Owns every running task. Tasks are owned by a scene object (ended with it) or by
// no object (the global Scheduler). Resumed by the Application twice a frame:
// after the frame ticks, and at the end of the frame.
#include <cstddef>

#include "engine/core/object.h"
#include "engine/tasks/task.h"

namespace engine {

class TaskSystem {
 public:
  // Takes the task and runs its first step inside this call.
  static TaskHandle Start(Task task, ObjectHandle ownerObject = {}, ObjectHandle startedBy = {});
  // Stops the task; it is destroyed at once (its locals' destructors run), or right after
  // its current step if it is the one running.
  static void Stop(TaskHandle handle);
  static void StopOwnedBy(ObjectHandle object);
  static void StopStartedBy(ObjectHandle component);
  static void StopUnowned();
  static void StopEverything();
  static bool IsRunning(TaskHandle handle);
  static size_t Count();

  // Resumes each task whose wait is over. endOfFrame selects the end-of-frame pass.
  static void ResumePass(bool endOfFrame);
};

// The global scheduler: tasks owned by no object.
class Scheduler {
 public:
  static TaskHandle Run(Task task) { return TaskSystem::Start(std::move(task)); }
  static void Stop(TaskHandle handle) { TaskSystem::Stop(handle); }
  static void StopAll() { TaskSystem::StopUnowned(); }
};

}  // namespace engine
