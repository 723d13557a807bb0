#include "engine/tasks/task_system.h"

#include <unordered_map>
#include <vector>

#include "engine/tasks/task_owner_index.h"

#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/core/engine_state.h"

namespace engine {

namespace {
constexpr double kTimeEpsilon = 1e-9;

enum SlotFlags : uint8_t {
  kRunning = 1,        // its step is executing: a stop waits until the step ends
  kStopRequested = 2,  // stopped while running
  kDead = 4,           // ended; swept out later
};

// The part of a running task that every pass reads. The pass walks these in start order and,
// for the commonest wait (NextFrame), decides from the slot alone whether to resume: beyond the
// slot it touches only the frame it resumes, like a loop over bare coroutine handles.
struct Slot {
  Task root;                       // owns the frames of the task and its nested tasks
  uint64_t frame = 0;              // frame of the last step: a wait never ends in the frame it began
  WaitKind kind = WaitKind::None;  // the innermost task's wait, copied after each step (None once dead)
  uint8_t flags = 0;
};

// What only starting, stopping and sweeping read, kept apart from the slots.
struct Record {
  uint64_t id;
  ObjectHandle owner;
  ObjectHandle startedBy;
};

// Slots and records are parallel arrays in start order, so a pass walks one small array. Indices
// stay put while a pass runs (tasks only join at the end; sweeping waits until no pass runs); a
// reference into either array does not survive a step, which may start tasks and so grow them.
struct State {
  std::vector<Slot> slots;
  std::vector<Record> records;
  std::unordered_map<uint64_t, size_t> byId;  // id -> index
  TaskOwnerIndex byOwner;                     // owner object -> its tasks
  TaskOwnerIndex byStarter;                   // starting component -> its tasks
  uint64_t nextId = 1;
  int passDepth = 0;
  size_t dead = 0;  // slots killed but not yet swept out
  // Whether a task may wait on EndOfFrame: set when such a wait is made, and by the end-of-frame
  // pass for a wait it leaves pending. Without one the end-of-frame pass has nothing to resume
  // and skips its walk over every task; kept out of the steps so that they pay nothing for it.
  bool endOfFrameWaitsPending = false;
  bool inEndOfFramePass = false;
};
State& S() {
  return EngineState::Current().Get<State>();
}

// The clock of one pass, read once: nothing a task does in its step moves it.
struct PassClock {
  uint64_t frame;
  bool endOfFrame;
  double time;
  double realtime;
};

Task::Handle Innermost(Task::Handle h) {
  while (h.promise().child) h = h.promise().child;
  return h;
}

// Whether the wait of a slot other than a live NextFrame one is over in this pass. A predicate
// that throws ends the task (predicateFailed).
bool WaitIsOver(const Slot& slot, const PassClock& clock, bool& predicateFailed) {
  if (slot.flags & kDead) return false;
  const WaitState* w = Innermost(slot.root.RawHandle()).promise().wait;
  switch (slot.kind) {
    case WaitKind::None: return !clock.endOfFrame;
    case WaitKind::EndOfFrame:
      return clock.endOfFrame && (clock.frame > slot.frame || !w->duringEndOfFrame);
    default: break;
  }
  if (clock.endOfFrame || clock.frame <= slot.frame) return false;
  switch (slot.kind) {
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return clock.time + kTimeEpsilon >= w->target;
    case WaitKind::SecondsRealtime: return clock.realtime + kTimeEpsilon >= w->target;
    case WaitKind::Until:
      try {
        return w->condition && *w->condition && (*w->condition)();
      } catch (...) {
        log::CaughtException("task wait condition", std::current_exception());
        predicateFailed = true;
        return false;
      }
    default: return false;
  }
}

// A WaitUntil condition is the task's own code running outside a step: while it runs, the task
// counts as running, so a condition that stops its own task does not destroy itself mid-call.
bool UntilIsOver(State& s, size_t i, const PassClock& clock, bool& ended) {
  s.slots[i].flags |= kRunning;
  bool failed = false;
  const bool over = WaitIsOver(s.slots[i], clock, failed);
  Slot& slot = s.slots[i];  // the condition may have started tasks
  slot.flags &= ~kRunning;
  ended = failed || (slot.flags & kStopRequested);
  return over && !ended;
}

void Kill(State& s, size_t i) {
  Slot& slot = s.slots[i];
  slot.flags |= kDead;
  slot.kind = WaitKind::None;
  ++s.dead;
  const Record record = s.records[i];
  s.byId.erase(record.id);
  auto isLive = [&s](uint64_t id) { return s.byId.count(id) != 0; };
  s.byOwner.Ended(record.owner, isLive);
  s.byStarter.Ended(record.startedBy, isLive);
  // Move out first and destroy last: destroying the frame runs destructors that may start or
  // stop tasks (and so move the slots).
  Task doomed = std::move(slot.root);
}

// Runs one step of the innermost task of slot i. `frame` is the current frame count: the wait the
// task begins in this step is stamped with it. Inlined into the pass: the call and its spills cost
// as much as the rest of a resume.
[[gnu::always_inline]] inline void Step(State& s, size_t i, uint64_t frame) {
  Task::Handle leaf = Innermost(s.slots[i].root.RawHandle());
  leaf.promise().wait = nullptr;  // what a step ends on if it suspends on no wait of ours
  s.slots[i].flags |= kRunning;
  leaf.resume();
  Slot& slot = s.slots[i];  // the step may have started tasks: the array may have moved
  slot.flags &= ~kRunning;
  Task::Handle root = slot.root.RawHandle();
  if (root.done()) {
    if (auto err = root.promise().error) log::CaughtException("task", err);
    Kill(s, i);
    return;
  }
  // Nested tasks may have begun or ended in the step.
  const WaitState* wait = Innermost(root).promise().wait;
  slot.kind = wait ? wait->kind : WaitKind::None;
  slot.frame = frame;
  if (slot.flags & kStopRequested) Kill(s, i);
}

void Sweep(State& s) {
  if (s.dead == 0) return;
  size_t kept = 0;
  for (size_t i = 0; i < s.slots.size(); ++i) {
    if (s.slots[i].flags & kDead) continue;
    if (kept != i) {
      s.slots[kept] = std::move(s.slots[i]);
      s.records[kept] = s.records[i];
      s.byId[s.records[kept].id] = kept;
    }
    ++kept;
  }
  s.slots.erase(s.slots.begin() + static_cast<std::ptrdiff_t>(kept), s.slots.end());
  s.records.resize(kept);
  s.dead = 0;
}

// Outside a pass, dead slots are swept once they are half the list, so starting or stopping
// one task costs O(1) amortised instead of a walk over every task.
void SweepIfWorthIt(State& s) {
  if (s.passDepth == 0 && s.dead * 2 > s.slots.size()) Sweep(s);
}

// One pass over the tasks, in start order. Made once per kind of pass, so the frame walk carries
// no test of which pass it is.
template <bool kEndOfFrame>
void RunPass(State& s, const PassClock& clock) {
  const size_t n = s.slots.size();  // tasks started during the pass wait for the next one
  for (size_t i = 0; i < n; ++i) {
    const Slot& slot = s.slots[i];
    // NextFrame is decided here from the slot alone; dead slots carry None and take the slow path.
    if (slot.kind == WaitKind::NextFrame) {
      if (!kEndOfFrame && slot.frame < clock.frame) Step(s, i, clock.frame);
      continue;
    }
    if (slot.kind == WaitKind::Until && !(slot.flags & kDead)) {
      bool ended = false;
      if (!UntilIsOver(s, i, clock, ended)) {
        if (ended) Kill(s, i);
        continue;
      }
    } else {
      bool failed = false;
      if (!WaitIsOver(slot, clock, failed)) {
        if (kEndOfFrame && slot.kind == WaitKind::EndOfFrame) s.endOfFrameWaitsPending = true;
        continue;
      }
    }
    Step(s, i, clock.frame);
  }
}

void StopAll(std::vector<uint64_t> ids) {
  for (auto id : ids) TaskSystem::Stop(TaskHandle{id});
}

template <typename Pred>
void StopWhere(Pred pred) {
  // Collect first: destroying a frame may start or stop other tasks.
  std::vector<uint64_t> ids;
  auto& s = S();
  for (size_t i = 0; i < s.records.size(); ++i)
    if (!(s.slots[i].flags & kDead) && pred(s.records[i])) ids.push_back(s.records[i].id);
  StopAll(std::move(ids));
}
}  // namespace

detail::WaitAwaiter WaitSeconds(double seconds) {
  WaitState s;
  s.kind = WaitKind::Seconds;
  s.target = Time::TimeSinceStart() + seconds;
  return {std::move(s)};
}
detail::WaitAwaiter WaitSecondsRealtime(double seconds) {
  WaitState s;
  s.kind = WaitKind::SecondsRealtime;
  s.target = Time::RealtimeSinceStartup() + seconds;
  return {std::move(s)};
}
detail::WaitAwaiter EndOfFrame() {
  WaitState s;
  s.kind = WaitKind::EndOfFrame;
  auto& state = S();
  s.duringEndOfFrame = state.inEndOfFramePass;
  state.endOfFrameWaitsPending = true;
  return {std::move(s)};
}
detail::UntilAwaiter WaitUntil(std::function<bool()> predicate) { return {std::move(predicate)}; }

TaskHandle TaskSystem::Start(Task task, ObjectHandle ownerObject, ObjectHandle startedBy) {
  if (!task.Valid() || task.Done()) return {};
  auto& s = S();
  const uint64_t id = s.nextId++;
  const size_t index = s.slots.size();
  const uint64_t frame = Time::FrameCount();
  s.slots.push_back(Slot{std::move(task), frame});
  s.records.push_back(Record{id, ownerObject, startedBy});
  s.byId[id] = index;
  s.byOwner.Add(ownerObject, id);
  s.byStarter.Add(startedBy, id);
  ++s.passDepth;
  Step(s, index, frame);
  --s.passDepth;
  SweepIfWorthIt(s);
  return TaskHandle{id};
}

void TaskSystem::Stop(TaskHandle handle) {
  auto& s = S();
  auto it = s.byId.find(handle.id);
  if (it == s.byId.end()) return;
  const size_t index = it->second;
  Slot& slot = s.slots[index];
  if (slot.flags & kRunning) {
    slot.flags |= kStopRequested;  // cannot destroy a frame that is executing; done after its step
    return;
  }
  Kill(s, index);
  SweepIfWorthIt(s);
}

// Tasks started while these stop (from the destructors of stopped tasks' locals) are not in the
// taken list, and keep running, as with a walk that collects first.
void TaskSystem::StopOwnedBy(ObjectHandle object) { StopAll(S().byOwner.Take(object)); }
void TaskSystem::StopStartedBy(ObjectHandle component) { StopAll(S().byStarter.Take(component)); }
void TaskSystem::StopUnowned() {
  StopWhere([](const Record& r) { return r.owner.generation == 0; });
}
void TaskSystem::StopEverything() {
  StopWhere([](const Record&) { return true; });
}

bool TaskSystem::IsRunning(TaskHandle handle) { return S().byId.count(handle.id) != 0; }
size_t TaskSystem::Count() { return S().byId.size(); }

void TaskSystem::ResumePass(bool endOfFrame) {
  auto& s = S();
  if (endOfFrame) {
    if (!s.endOfFrameWaitsPending) {
      if (s.passDepth == 0) Sweep(s);
      return;
    }
    s.endOfFrameWaitsPending = false;  // waits made or left pending in this pass set it again
  }
  s.inEndOfFramePass = endOfFrame;
  ++s.passDepth;
  const PassClock clock{Time::FrameCount(), endOfFrame, Time::TimeSinceStart(), Time::RealtimeSinceStartup()};
  if (endOfFrame)
    RunPass<true>(s, clock);
  else
    RunPass<false>(s, clock);
  --s.passDepth;
  s.inEndOfFramePass = false;
  if (s.passDepth == 0) Sweep(s);
}

}  // namespace engine
