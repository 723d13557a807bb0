#include "engine/tasks/task_system.h"

#include <unordered_map>
#include <vector>

#include "engine/log/log.h"
#include "engine/time/time.h"
#include "engine/core/engine_state.h"

namespace engine {

namespace {
struct EndOfFramePass {
  bool running = false;
};
bool& InEndOfFramePass() { return EngineState::Current().Get<EndOfFramePass>().running; }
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
  s.duringEndOfFrame = InEndOfFramePass();
  return {std::move(s)};
}
detail::UntilAwaiter WaitUntil(std::function<bool()> predicate) {
  return {std::make_unique<std::function<bool()>>(std::move(predicate))};
}

namespace {
constexpr double kTimeEpsilon = 1e-9;

struct Entry {
  uint64_t id;
  Task task;
  ObjectHandle owner;
  ObjectHandle startedBy;
  bool running = false;
  bool stopRequested = false;
  bool dead = false;
};

// Entries are held by value, in start order, so a pass walks one array. Indices stay put while a
// pass runs (entries only join at the end; sweeping waits until no pass runs); a reference to an
// entry does not survive a step, which may start tasks and so grow the array.
struct State {
  std::vector<Entry> entries;
  std::unordered_map<uint64_t, size_t> byId;  // id -> index in entries
  uint64_t nextId = 1;
  int passDepth = 0;
  size_t dead = 0;  // entries killed but not yet swept out of `entries`
};
State& S() {
  return EngineState::Current().Get<State>();
}

Task::Handle Leaf(Task::Handle h) {
  while (h.promise().child) h = h.promise().child;
  return h;
}

// Whether the wait is over in this frame. A predicate that throws ends the task (returns error).
bool WaitIsOver(Task::promise_type& p, uint64_t frame, bool endOfFrame, bool& predicateFailed) {
  const WaitState& w = p.wait;
  switch (w.kind) {
    case WaitKind::None: return !endOfFrame;
    case WaitKind::EndOfFrame:
      return endOfFrame && (frame > w.frame || !w.duringEndOfFrame);
    default: break;
  }
  if (endOfFrame || frame <= w.frame) return false;
  switch (w.kind) {
    case WaitKind::NextFrame: return true;
    case WaitKind::Seconds: return Time::TimeSinceStart() + kTimeEpsilon >= w.target;
    case WaitKind::SecondsRealtime: return Time::RealtimeSinceStartup() + kTimeEpsilon >= w.target;
    case WaitKind::Until:
      try {
        return p.predicate && *p.predicate && (*p.predicate)();
      } catch (...) {
        log::CaughtException("task wait condition", std::current_exception());
        predicateFailed = true;
        return false;
      }
    default: return false;
  }
}

void Kill(Entry& e) {
  e.dead = true;
  ++S().dead;
  S().byId.erase(e.id);
  // Move out first: destroying the frame runs destructors that may start or stop tasks.
  Task doomed = std::move(e.task);
}

// Runs one step of the innermost task of entry i. `frame` is the current frame count: the task
// that suspends in this step is stamped with it.
void Step(size_t i, uint64_t frame, bool endOfFrame, bool first) {
  auto& entries = S().entries;
  Task::Handle root = entries[i].task.RawHandle();
  Task::Handle leaf = Leaf(root);
  bool failed = false;
  auto& promise = leaf.promise();
  if (!first && !WaitIsOver(promise, frame, endOfFrame, failed)) {
    if (failed) Kill(entries[i]);
    return;
  }
  if (promise.wait.kind == WaitKind::Until) promise.predicate.reset();
  promise.wait = WaitState{};
  entries[i].running = true;
  leaf.resume();
  Entry& e = entries[i];  // the step may have started tasks: the array may have moved
  e.running = false;
  if (root.done()) {
    if (auto err = root.promise().error) log::CaughtException("task", err);
    Kill(e);
  } else {
    Leaf(root).promise().wait.frame = frame;
    if (e.stopRequested) Kill(e);
  }
}

void Sweep() {
  auto& s = S();
  if (s.dead == 0) return;
  std::erase_if(s.entries, [](const Entry& e) { return e.dead; });
  for (size_t i = 0; i < s.entries.size(); ++i) s.byId[s.entries[i].id] = i;
  s.dead = 0;
}

// Outside a pass, dead entries are swept once they are half the list, so starting or stopping
// one task costs O(1) amortised instead of a walk over every task.
void SweepIfWorthIt() {
  auto& s = S();
  if (s.passDepth == 0 && s.dead * 2 > s.entries.size()) Sweep();
}

template <typename Pred>
void StopWhere(Pred pred) {
  // Collect first: destroying a frame may start or stop other tasks.
  std::vector<uint64_t> ids;
  for (auto& e : S().entries)
    if (!e.dead && pred(e)) ids.push_back(e.id);
  for (auto id : ids) TaskSystem::Stop(TaskHandle{id});
}
}  // namespace

TaskHandle TaskSystem::Start(Task task, ObjectHandle ownerObject, ObjectHandle startedBy) {
  if (!task.Valid() || task.Done()) return {};
  auto& s = S();
  const uint64_t id = s.nextId++;
  const size_t index = s.entries.size();
  s.entries.push_back(Entry{id, std::move(task), ownerObject, startedBy});
  s.byId[id] = index;
  ++s.passDepth;
  Step(index, Time::FrameCount(), false, true);
  --s.passDepth;
  SweepIfWorthIt();
  return TaskHandle{id};
}

void TaskSystem::Stop(TaskHandle handle) {
  auto& s = S();
  auto it = s.byId.find(handle.id);
  if (it == s.byId.end()) return;
  Entry& e = s.entries[it->second];
  if (e.running) {
    e.stopRequested = true;  // cannot destroy a frame that is executing; done after its step
    return;
  }
  Kill(e);
  SweepIfWorthIt();
}

void TaskSystem::StopOwnedBy(ObjectHandle object) {
  StopWhere([&](const Entry& e) { return e.owner == object; });
}
void TaskSystem::StopStartedBy(ObjectHandle component) {
  StopWhere([&](const Entry& e) { return e.startedBy == component; });
}
void TaskSystem::StopUnowned() {
  StopWhere([](const Entry& e) { return e.owner.generation == 0; });
}
void TaskSystem::StopEverything() {
  StopWhere([](const Entry&) { return true; });
}

bool TaskSystem::IsRunning(TaskHandle handle) { return S().byId.count(handle.id) != 0; }
size_t TaskSystem::Count() { return S().byId.size(); }

void TaskSystem::ResumePass(bool endOfFrame) {
  auto& s = S();
  bool& flag = InEndOfFramePass();
  flag = endOfFrame;
  ++s.passDepth;
  const uint64_t frame = Time::FrameCount();
  const size_t n = s.entries.size();  // tasks started during the pass wait for the next one
  for (size_t i = 0; i < n; ++i) {
    if (s.entries[i].dead) continue;
    Step(i, frame, endOfFrame, false);
  }
  --s.passDepth;
  flag = false;
  if (s.passDepth == 0) Sweep();
}

}  // namespace engine
