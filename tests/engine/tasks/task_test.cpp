#include <gtest/gtest.h>

#include <memory>

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/tasks/task_system.h"
#include "engine/time/time.h"
#include "tests/support/case_name.h"

using engine::Task;

namespace {

struct Trace {
  std::vector<std::string> steps;
  int destructed = 0;
};

// Counts its own destruction, to prove a stopped task's locals are destroyed.
struct Witness {
  explicit Witness(std::shared_ptr<Trace> t) : trace(std::move(t)) {}
  ~Witness() { ++trace->destructed; }
  std::shared_ptr<Trace> trace;
};

Task Steps(std::shared_ptr<Trace> trace) {
  Witness w(trace);
  trace->steps.push_back("first");
  co_await engine::NextFrame();
  trace->steps.push_back("second");
  co_await engine::NextFrame();
  trace->steps.push_back("third");
}

Task WaitThen(std::shared_ptr<double> doneAt, double seconds, bool realtime) {
  if (realtime)
    co_await engine::WaitSecondsRealtime(seconds);
  else
    co_await engine::WaitSeconds(seconds);
  *doneAt = engine::Time::RealtimeSinceStartup();
}

struct Host : engine::Component {};

}  // namespace

TEST(Tasks, FirstStepRunsInsideStartThenOneStepPerFrame) {
  engine::Application app;
  auto trace = std::make_shared<Trace>();
  auto h = engine::Scheduler::Run(Steps(trace));
  EXPECT_EQ(trace->steps, std::vector<std::string>{"first"});
  app.RunFrame();
  EXPECT_EQ(trace->steps.size(), 2u);
  app.RunFrame();
  EXPECT_EQ(trace->steps.size(), 3u);
  EXPECT_FALSE(engine::TaskSystem::IsRunning(h));
  EXPECT_EQ(trace->destructed, 1);
}

// A 1 s wait in scaled time takes 1/scale seconds of (simulated) real time; real-time waits ignore the scale.
struct WaitCase {
  float scale;
  bool realtime;
  double expectedRealSeconds;  // < 0: never within the run
};
std::string WaitCaseName(const WaitCase& c) {
  return testing_support::CaseName(std::string(c.realtime ? "real time" : "scaled time") + " at scale " +
                                   fmt::format("{}", c.scale));
}
void PrintTo(const WaitCase& c, std::ostream* os) { *os << WaitCaseName(c); }

class WaitByTimeScale : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitByTimeScale, EndsAfterTheRightAmountOfRealTime) {
  auto c = GetParam();
  engine::Application app;
  engine::Time::SetTimeScale(c.scale);
  auto doneAt = std::make_shared<double>(-1);
  double start = engine::Time::RealtimeSinceStartup();
  engine::Scheduler::Run(WaitThen(doneAt, 1.0, c.realtime));
  app.RunFrames(60 * 5);
  if (c.expectedRealSeconds < 0) {
    EXPECT_LT(*doneAt, 0);
  } else {
    ASSERT_GE(*doneAt, 0);
    EXPECT_NEAR(*doneAt - start, c.expectedRealSeconds, 1.5 / 60);
  }
}
INSTANTIATE_TEST_SUITE_P(Scales, WaitByTimeScale,
                         ::testing::Values(WaitCase{1.0f, false, 1.0}, WaitCase{0.5f, false, 2.0},
                                           WaitCase{0.0f, false, -1}, WaitCase{1.0f, true, 1.0},
                                           WaitCase{0.5f, true, 1.0}, WaitCase{0.0f, true, 1.0}),
                         [](const auto& info) { return WaitCaseName(info.param); });

TEST(Tasks, EveryWaitLetsAFramePassEvenZeroSeconds) {
  engine::Application app;
  auto frames = std::make_shared<std::vector<uint64_t>>();
  auto body = [](std::shared_ptr<std::vector<uint64_t>> f) -> Task {
    f->push_back(engine::Time::FrameCount());
    co_await engine::WaitSeconds(0);
    f->push_back(engine::Time::FrameCount());
    co_await engine::WaitSecondsRealtime(0);
    f->push_back(engine::Time::FrameCount());
    co_await engine::WaitUntil([] { return true; });
    f->push_back(engine::Time::FrameCount());
  };
  engine::Scheduler::Run(body(frames));
  app.RunFrames(5);
  ASSERT_EQ(frames->size(), 4u);
  for (size_t i = 1; i < frames->size(); ++i) EXPECT_EQ((*frames)[i], (*frames)[i - 1] + 1);
}

TEST(Tasks, WaitUntilChecksEachFrameAndWaitsAtScaleZero) {
  engine::Application app;
  engine::Time::SetTimeScale(0);
  auto flag = std::make_shared<bool>(false);
  auto done = std::make_shared<bool>(false);
  auto body = [](std::shared_ptr<bool> f, std::shared_ptr<bool> d) -> Task {
    co_await engine::WaitUntil([&f] { return *f; });
    *d = true;
  };
  engine::Scheduler::Run(body(flag, done));
  app.RunFrames(3);
  EXPECT_FALSE(*done);
  *flag = true;
  app.RunFrame();
  EXPECT_TRUE(*done);
}

TEST(Tasks, EndOfFrameResumesAfterLateTicksInTheSameFrame) {
  struct Marks : engine::Component {
    void OnLateTick() override { log->push_back("late"); }
    std::vector<std::string>* log = nullptr;
  };
  engine::Application app;
  std::vector<std::string> log;
  auto& m = engine::SceneObject::Create("M")->AddComponent<Marks>();
  m.log = &log;
  auto body = [](std::vector<std::string>* l) -> Task {
    co_await engine::EndOfFrame();
    l->push_back("end " + std::to_string(engine::Time::FrameCount()));
    co_await engine::EndOfFrame();
    l->push_back("end " + std::to_string(engine::Time::FrameCount()));
  };
  app.RunFrame();
  log.clear();
  engine::Scheduler::Run(body(&log));
  app.RunFrames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"late", "end 2", "late", "end 3"}));
}

TEST(Tasks, NestedTaskRunsAtOnceAndParentContinuesWhenItEnds) {
  engine::Application app;
  auto trace = std::make_shared<Trace>();
  auto child = [](std::shared_ptr<Trace> t) -> Task {
    t->steps.push_back("child start");
    co_await engine::NextFrame();
    t->steps.push_back("child end");
  };
  auto parent = [child](std::shared_ptr<Trace> t) -> Task {
    t->steps.push_back("parent start");
    co_await child(t);
    t->steps.push_back("parent after child");
    co_await child(t);
    t->steps.push_back("parent end");
  };
  engine::Scheduler::Run(parent(trace));
  EXPECT_EQ(trace->steps, (std::vector<std::string>{"parent start", "child start"}));
  app.RunFrames(3);
  EXPECT_EQ(trace->steps, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child",
                                                    "child start", "child end", "parent end"}));
}

TEST(Tasks, ExceptionInNestedTaskReachesParentAndEndsOnlyThatTask) {
  engine::Application app;
  engine::LogCapture log;
  auto caught = std::make_shared<bool>(false);
  auto thrower = []() -> Task {
    co_await engine::NextFrame();
    throw std::runtime_error("nested failure");
  };
  auto catcher = [thrower](std::shared_ptr<bool> c) -> Task {
    try {
      co_await thrower();
    } catch (const std::runtime_error&) {
      *c = true;
    }
  };
  auto escapes = []() -> Task {
    co_await engine::NextFrame();
    throw std::runtime_error("escaped");
  };
  auto trace = std::make_shared<Trace>();
  engine::Scheduler::Run(catcher(caught));
  engine::Scheduler::Run(escapes());
  auto other = engine::Scheduler::Run(Steps(trace));
  app.RunFrames(3);
  EXPECT_TRUE(*caught);
  EXPECT_TRUE(log.Contains(engine::LogType::Exception, "task: escaped"));
  EXPECT_EQ(trace->steps.size(), 3u) << "other tasks go on";
  EXPECT_FALSE(engine::TaskSystem::IsRunning(other));
}

TEST(Tasks, StoppedTaskIsDestroyedAtOnceWithItsNestedTasks) {
  engine::Application app;
  auto trace = std::make_shared<Trace>();
  auto parent = [](std::shared_ptr<Trace> t) -> Task {
    Witness w(t);
    co_await Steps(t);
  };
  auto h = engine::Scheduler::Run(parent(trace));
  EXPECT_EQ(trace->destructed, 0);
  engine::Scheduler::Stop(h);
  EXPECT_EQ(trace->destructed, 2) << "parent's and child's locals destroyed";
  app.RunFrames(3);
  EXPECT_EQ(trace->steps, std::vector<std::string>{"first"});
}

TEST(Tasks, SchedulerStopAllLeavesObjectTasksRunning) {
  engine::Application app;
  auto a = std::make_shared<Trace>();
  auto b = std::make_shared<Trace>();
  auto c = std::make_shared<Trace>();
  auto& host = engine::SceneObject::Create("Host")->AddComponent<Host>();
  engine::Scheduler::Run(Steps(a));
  engine::Scheduler::Run(Steps(b));
  host.StartTask(Steps(c));
  engine::Scheduler::StopAll();
  EXPECT_EQ(a->destructed + b->destructed, 2);
  app.RunFrames(3);
  EXPECT_EQ(c->steps.size(), 3u);
}

TEST(Tasks, ObjectTasksEndOnDeactivationOrDestructionNotOnDisable) {
  engine::Application app;
  auto disabled = std::make_shared<Trace>();
  auto deactivated = std::make_shared<Trace>();
  auto destroyed = std::make_shared<Trace>();
  auto* o1 = engine::SceneObject::Create("O1");
  auto& h1 = o1->AddComponent<Host>();
  h1.StartTask(Steps(disabled));
  h1.SetEnabled(false);
  auto* o2 = engine::SceneObject::Create("O2");
  o2->AddComponent<Host>().StartTask(Steps(deactivated));
  o2->SetActive(false);
  EXPECT_EQ(deactivated->destructed, 1);
  auto* o3 = engine::SceneObject::Create("O3");
  o3->AddComponent<Host>().StartTask(Steps(destroyed));
  engine::DestroyImmediate(o3);
  EXPECT_EQ(destroyed->destructed, 1);
  app.RunFrames(3);
  EXPECT_EQ(disabled->steps.size(), 3u);
  EXPECT_EQ(deactivated->steps.size(), 1u);
  o2->SetActive(true);
  app.RunFrames(3);
  EXPECT_EQ(deactivated->steps.size(), 1u) << "a stopped task does not come back";
}

TEST(Tasks, TaskCanStopItselfAndStartOthersDuringItsStep) {
  engine::Application app;
  auto self = std::make_shared<engine::TaskHandle>();
  auto trace = std::make_shared<Trace>();
  auto body = [](std::shared_ptr<engine::TaskHandle> me, std::shared_ptr<Trace> t) -> Task {
    Witness w(t);
    co_await engine::NextFrame();
    engine::Scheduler::Run(Steps(t));
    engine::Scheduler::Stop(*me);
    t->steps.push_back("after stop request");
    co_await engine::NextFrame();
    t->steps.push_back("never");
  };
  *self = engine::Scheduler::Run(body(self, trace));
  app.RunFrames(4);
  EXPECT_EQ(trace->steps, (std::vector<std::string>{"first", "after stop request", "second", "third"}));
  EXPECT_EQ(trace->destructed, 2);
}

TEST(Tasks, StartOnInactiveObjectIsRefusedWithAWarning) {
  engine::Application app;
  engine::LogCapture log;
  auto* o = engine::SceneObject::Create("Sleeping");
  auto& host = o->AddComponent<Host>();
  o->SetActive(false);
  auto trace = std::make_shared<Trace>();
  auto h = host.StartTask(Steps(trace));
  EXPECT_FALSE(h.IsValid());
  EXPECT_TRUE(trace->steps.empty());
  EXPECT_EQ(trace->destructed, 0) << "never started, so its body never ran";
  EXPECT_EQ(log.CountOfType(engine::LogType::Warning), 1);
}

// Frame-counted awaitables do not depend on the time scale: each resumes one frame later at
// every scale, 0 included (the seconds-based waits are covered by WaitByTimeScale above).
class FrameWaitsByTimeScale : public ::testing::TestWithParam<float> {};

TEST_P(FrameWaitsByTimeScale, ResumeOneFrameLater) {
  engine::Application app;
  engine::Time::SetTimeScale(GetParam());
  auto frames = std::make_shared<std::vector<uint64_t>>();
  auto child = []() -> Task { co_await engine::NextFrame(); };
  auto body = [child](std::shared_ptr<std::vector<uint64_t>> f) -> Task {
    f->push_back(engine::Time::FrameCount());
    co_await engine::NextFrame();
    f->push_back(engine::Time::FrameCount());
    co_await engine::EndOfFrame();
    f->push_back(engine::Time::FrameCount());
    co_await engine::EndOfFrame();
    f->push_back(engine::Time::FrameCount());
    co_await engine::WaitUntil([] { return true; });
    f->push_back(engine::Time::FrameCount());
    co_await child();
    f->push_back(engine::Time::FrameCount());
  };
  app.RunFrame();
  engine::Scheduler::Run(body(frames));
  app.RunFrames(10);
  // Started between frames 1 and 2: NextFrame in 2, EndOfFrame at the end of 2, the next
  // EndOfFrame at the end of 3, WaitUntil in 4, the nested task's NextFrame in 5.
  EXPECT_EQ(*frames, (std::vector<uint64_t>{1, 2, 2, 3, 4, 5}));
}
INSTANTIATE_TEST_SUITE_P(Scales, FrameWaitsByTimeScale, ::testing::Values(1.0f, 0.5f, 0.0f), [](const auto& info) {
  return testing_support::CaseName(fmt::format("scale {}", info.param));
});

namespace {
// Logs its number every frame, forever.
Task Logger(std::shared_ptr<std::vector<int>> log, int number) {
  for (;;) {
    co_await engine::NextFrame();
    log->push_back(number);
  }
}

// One step of a script run outside any pass: start the next-numbered logger, stop logger n, or
// run a frame and expect the loggers to have logged in this order.
struct ScriptStep {
  enum Kind { Start, Stop, Frame } kind;
  int number = 0;
  std::vector<int> expected = {};
};
}  // namespace

// Stopped tasks are swept out of the list lazily; whatever the mix of starts and stops between
// frames, the survivors keep resuming in the order they were started and stopped ones never run.
TEST(Tasks, StartsAndStopsBetweenFramesKeepStartOrder) {
  using K = ScriptStep::Kind;
  const std::vector<ScriptStep> script = {
      {K::Start, 0}, {K::Start, 1}, {K::Start, 2}, {K::Start, 3}, {K::Start, 4}, {K::Start, 5},
      {K::Stop, 1},  {K::Stop, 3},  {K::Frame, 0, {0, 2, 4, 5}},
      {K::Stop, 0},  {K::Start, 6}, {K::Stop, 4},  {K::Frame, 0, {2, 5, 6}},
      {K::Stop, 2},  {K::Stop, 5},  {K::Stop, 6},  {K::Frame, 0, {}},
      {K::Start, 7}, {K::Start, 8}, {K::Stop, 7},  {K::Start, 9}, {K::Frame, 0, {8, 9}},
  };
  engine::Application app;
  auto log = std::make_shared<std::vector<int>>();
  std::vector<engine::TaskHandle> handles;
  for (size_t i = 0; i < script.size(); ++i) {
    const ScriptStep& step = script[i];
    SCOPED_TRACE("script step " + std::to_string(i));
    switch (step.kind) {
      case K::Start:
        handles.push_back(engine::Scheduler::Run(Logger(log, step.number)));
        break;
      case K::Stop:
        engine::Scheduler::Stop(handles[static_cast<size_t>(step.number)]);
        EXPECT_FALSE(engine::TaskSystem::IsRunning(handles[static_cast<size_t>(step.number)]));
        break;
      case K::Frame:
        log->clear();
        app.RunFrame();
        EXPECT_EQ(*log, step.expected);
        EXPECT_EQ(engine::TaskSystem::Count(), step.expected.size());
        break;
    }
  }
}

// Inside a pass: a task stopped by an earlier one in the same pass does not run, one started
// there runs its first step at once and its next one in the next pass.
TEST(Tasks, StartsAndStopsInsideAPassTakeEffectInOrder) {
  engine::Application app;
  auto log = std::make_shared<std::vector<int>>();
  auto later = std::make_shared<engine::TaskHandle>();
  auto conductor = [](std::shared_ptr<std::vector<int>> l, std::shared_ptr<engine::TaskHandle> victim) -> Task {
    co_await engine::NextFrame();
    l->push_back(100);
    engine::Scheduler::Stop(*victim);
    engine::Scheduler::Run(Logger(l, 3));
    for (;;) {
      co_await engine::NextFrame();
      l->push_back(100);
    }
  };
  engine::Scheduler::Run(Logger(log, 1));
  engine::Scheduler::Run(conductor(log, later));
  *later = engine::Scheduler::Run(Logger(log, 2));
  app.RunFrame();
  EXPECT_EQ(*log, (std::vector<int>{1, 100})) << "2 was stopped before its turn; 3 only waits";
  log->clear();
  app.RunFrame();
  EXPECT_EQ(*log, (std::vector<int>{1, 100, 3}));
  EXPECT_EQ(engine::TaskSystem::Count(), 3u);
}

// A WaitUntil condition lives exactly as long as the wait: released once it holds, and with the
// task when the task is stopped while waiting.
TEST(Tasks, WaitConditionIsReleasedWithTheWait) {
  engine::Application app;
  auto flag = std::make_shared<bool>(false);
  auto waits = [](std::shared_ptr<bool> f) -> Task {
    auto ready = [f] { return *f; };
    co_await engine::WaitUntil(ready);
    for (;;) co_await engine::NextFrame();
  };
  auto running = engine::Scheduler::Run(waits(flag));
  auto stopped = engine::Scheduler::Run(waits(flag));
  // Each task holds three: its parameter, its local lambda and the condition waited on.
  EXPECT_EQ(flag.use_count(), 7);
  engine::Scheduler::Stop(stopped);
  EXPECT_EQ(flag.use_count(), 4);
  *flag = true;
  app.RunFrame();
  EXPECT_EQ(flag.use_count(), 3) << "the condition went once it held";
  EXPECT_TRUE(engine::TaskSystem::IsRunning(running));
}

namespace {
// Logs its name every frame, forever.
Task Named(std::shared_ptr<std::vector<std::string>> log, std::string name) {
  for (;;) {
    co_await engine::NextFrame();
    log->push_back(name);
  }
}

// A task waiting in a nested task, to prove both frames go when the task is stopped.
Task NestedNamed(std::shared_ptr<std::vector<std::string>> log, std::shared_ptr<Trace> trace) {
  Witness w(trace);
  auto child = [](std::shared_ptr<std::vector<std::string>> l, std::shared_ptr<Trace> t) -> Task {
    Witness cw(t);
    co_await Named(l, "nested");
  };
  co_await child(log, trace);
}

struct Victim {
  engine::SceneObject* object;
  Host* first;
  Host* second;
};

// What ends some of a victim object's tasks, done from inside a pass; and which tasks keep logging.
struct OwnerStopCase {
  std::string name;
  std::function<void(const Victim&)> act;
  std::vector<std::string> survivors;
};
void PrintTo(const OwnerStopCase& c, std::ostream* os) { *os << c.name; }

// Runs in the first pass: starts one more task on the victim, then ends its tasks, then ends.
Task Conductor(std::shared_ptr<std::vector<std::string>> log, Victim victim, std::function<void(const Victim&)> act) {
  co_await engine::NextFrame();
  victim.first->StartTask(Named(log, "started in the pass"));
  act(victim);
}
}  // namespace

class StopByOwner : public ::testing::TestWithParam<OwnerStopCase> {};

// Ending an object's (or one component's) tasks ends exactly those: the nested ones with them, one
// started in the same pass, one stopped earlier by hand; the other object's and unowned tasks go on.
TEST_P(StopByOwner, EndsExactlyThatOwnersTasks) {
  const OwnerStopCase& c = GetParam();
  engine::Application app;
  auto log = std::make_shared<std::vector<std::string>>();
  auto nestedTrace = std::make_shared<Trace>();
  auto* object = engine::SceneObject::Create("Victim");
  Victim victim{object, &object->AddComponent<Host>(), &object->AddComponent<Host>()};
  auto& bystander = engine::SceneObject::Create("Bystander")->AddComponent<Host>();
  engine::Scheduler::Run(Conductor(log, victim, c.act));
  victim.first->StartTask(Named(log, "first"));
  auto stoppedEarlier = victim.first->StartTask(Named(log, "stopped earlier"));
  victim.first->StartTask(NestedNamed(log, nestedTrace));
  victim.second->StartTask(Named(log, "second"));
  bystander.StartTask(Named(log, "bystander"));
  engine::Scheduler::Run(Named(log, "unowned"));
  engine::Scheduler::Stop(stoppedEarlier);
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    log->clear();
    app.RunFrame();
    EXPECT_EQ(*log, c.survivors);
  }
  EXPECT_EQ(nestedTrace->destructed, 2) << "the nested task and its parent";
  EXPECT_EQ(engine::TaskSystem::Count(), c.survivors.size());
}
INSTANTIATE_TEST_SUITE_P(
    Owners, StopByOwner,
    ::testing::Values(
        OwnerStopCase{"object destroyed", [](const Victim& v) { engine::DestroyImmediate(v.object); },
                      {"bystander", "unowned"}},
        OwnerStopCase{"object deactivated", [](const Victim& v) { v.object->SetActive(false); },
                      {"bystander", "unowned"}},
        OwnerStopCase{"first component destroyed", [](const Victim& v) { engine::DestroyImmediate(v.first); },
                      {"second", "bystander", "unowned"}},
        OwnerStopCase{"first component stops its tasks", [](const Victim& v) { v.first->StopAllTasks(); },
                      {"second", "bystander", "unowned"}}),
    [](const auto& info) { return testing_support::CaseName(info.param.name); });

// An owner whose many short tasks ended before still has its running ones found and stopped.
TEST(Tasks, StoppingAnOwnerAfterManyOfItsTasksEndedStopsTheRunningOnes) {
  engine::Application app;
  auto log = std::make_shared<std::vector<std::string>>();
  auto* object = engine::SceneObject::Create("Busy");
  auto& host = object->AddComponent<Host>();
  auto shortLived = []() -> Task { co_await engine::NextFrame(); };
  host.StartTask(Named(log, "early"));
  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 7; ++i) host.StartTask(shortLived());
    app.RunFrame();
  }
  host.StartTask(Named(log, "late"));
  ASSERT_EQ(engine::TaskSystem::Count(), 2u);
  object->SetActive(false);
  EXPECT_EQ(engine::TaskSystem::Count(), 0u);
  log->clear();
  app.RunFrame();
  EXPECT_TRUE(log->empty());
}

// Nested tasks begin and end at every depth, some at once and some after waits of each kind; each
// step resumes the innermost one, in the frame its wait allows.
TEST(Tasks, NestedChainsResumeTheirInnermostTask) {
  engine::Application app;
  auto log = std::make_shared<std::vector<std::string>>();
  auto mark = [](std::shared_ptr<std::vector<std::string>> l, const std::string& what) {
    l->push_back(what + " " + std::to_string(engine::Time::FrameCount()));
  };
  auto atOnce = [mark](std::shared_ptr<std::vector<std::string>> l) -> Task {
    mark(l, "at once");
    co_return;
  };
  auto grandchild = [mark](std::shared_ptr<std::vector<std::string>> l) -> Task {
    co_await engine::EndOfFrame();
    mark(l, "grandchild end of frame");
    co_await engine::NextFrame();
    mark(l, "grandchild");
  };
  auto child = [mark, atOnce, grandchild](std::shared_ptr<std::vector<std::string>> l) -> Task {
    co_await atOnce(l);
    co_await grandchild(l);
    mark(l, "child");
    auto ready = [] { return true; };
    co_await engine::WaitUntil(ready);
    mark(l, "child after condition");
  };
  auto parent = [mark, atOnce, child](std::shared_ptr<std::vector<std::string>> l) -> Task {
    co_await child(l);
    mark(l, "parent");
    co_await atOnce(l);
    co_await engine::NextFrame();
    mark(l, "parent end");
  };
  app.RunFrame();
  engine::Scheduler::Run(parent(log));
  app.RunFrames(5);
  EXPECT_EQ(*log, (std::vector<std::string>{"at once 1", "grandchild end of frame 2", "grandchild 3", "child 3",
                                            "child after condition 4", "parent 4", "at once 4", "parent end 5"}));
  EXPECT_EQ(engine::TaskSystem::Count(), 0u);
}

// A WaitUntil condition is the task's own code: one that stops its own task, or starts another,
// leaves the task system sound; the stopped task never resumes.
TEST(Tasks, WaitConditionMayStopItsOwnTaskOrStartOthers) {
  engine::Application app;
  auto log = std::make_shared<std::vector<std::string>>();
  auto me = std::make_shared<engine::TaskHandle>();
  auto trace = std::make_shared<Trace>();
  auto body = [](std::shared_ptr<std::vector<std::string>> l, std::shared_ptr<engine::TaskHandle> self,
                 std::shared_ptr<Trace> t) -> Task {
    Witness w(t);
    auto condition = [l, self] {
      engine::Scheduler::Run(Named(l, "started by the condition"));
      engine::Scheduler::Stop(*self);
      return true;
    };
    co_await engine::WaitUntil(condition);
    l->push_back("never");
  };
  *me = engine::Scheduler::Run(body(log, me, trace));
  app.RunFrames(3);
  EXPECT_EQ(*log, (std::vector<std::string>{"started by the condition", "started by the condition"}));
  EXPECT_EQ(trace->destructed, 1);
  EXPECT_FALSE(engine::TaskSystem::IsRunning(*me));
}

// Waiters on the end of the frame that were stopped, stopped with their object or ended by an
// exception leave the others waiting on it to resume there, frame after frame.
TEST(Tasks, EndOfFrameWaitersResumeWhateverEndedBeforeThem) {
  engine::Application app;
  engine::LogCapture capture;
  auto log = std::make_shared<std::vector<std::string>>();
  auto waitsForTheEnd = [](std::shared_ptr<std::vector<std::string>> l, std::string name) -> Task {
    for (;;) {
      co_await engine::EndOfFrame();
      l->push_back(name);
    }
  };
  auto throwsAtTheEnd = []() -> Task {
    co_await engine::EndOfFrame();
    throw std::runtime_error("at the end");
  };
  auto* object = engine::SceneObject::Create("Owner");
  auto stopped = engine::Scheduler::Run(waitsForTheEnd(log, "stopped"));
  object->AddComponent<Host>().StartTask(waitsForTheEnd(log, "owned"));
  engine::Scheduler::Run(throwsAtTheEnd());
  engine::Scheduler::Run(waitsForTheEnd(log, "survivor"));
  engine::Scheduler::Stop(stopped);
  object->SetActive(false);
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    log->clear();
    app.RunFrame();
    EXPECT_EQ(*log, std::vector<std::string>{"survivor"});
  }
  EXPECT_TRUE(capture.Contains(engine::LogType::Exception, "task: at the end"));
}
