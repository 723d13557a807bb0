#include <gtest/gtest.h>

#include <map>

#include "engine/app/application.h"
#include "engine/core/execution_order.h"
#include "engine/core/lifecycle.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "engine/log/log.h"
#include "engine/time/time.h"
#include "recorder.h"

using engine::SceneObject;
using testing_support::EarlyRecorder;
using testing_support::Journal;
using testing_support::LateRecorder;
using testing_support::Recorder;
using Strings = std::vector<std::string>;

TEST(Lifecycle, BatchRunsCreateAndEnableByExecutionOrderThenHierarchy) {
  engine::Application app;
  engine::ExecutionOrder::Set<EarlyRecorder>(-100);
  engine::ExecutionOrder::Set<LateRecorder>(50);
  {
    engine::ActivationBatch batch;
    auto* root = SceneObject::Create("Root");
    root->AddComponent<LateRecorder>("late-root");
    root->AddComponent<Recorder>("plain-root");
    auto* child = SceneObject::Create("Child", &root->transform());
    child->AddComponent<EarlyRecorder>("early-child");
    child->AddComponent<Recorder>("plain-child");
    auto* grandchild = SceneObject::Create("Grandchild", &child->transform());
    grandchild->AddComponent<LateRecorder>("late-grandchild");
    // A second root created after the first: later in hierarchy order.
    auto* other = SceneObject::Create("Other");
    other->AddComponent<EarlyRecorder>("early-other");
    other->AddComponent<Recorder>("plain-other");
    EXPECT_TRUE(Journal().empty()) << "nothing runs before the batch ends";
  }
  EXPECT_EQ(Journal(), (Strings{"create early-child", "enable early-child", "create early-other", "enable early-other",
                                "create plain-root", "enable plain-root", "create plain-child", "enable plain-child",
                                "create plain-other", "enable plain-other", "create late-root", "enable late-root",
                                "create late-grandchild", "enable late-grandchild"}));
  Journal().clear();
  app.RunFrame();
  EXPECT_EQ(Journal(), (Strings{"start early-child", "start early-other", "start plain-root", "start plain-child",
                                "start plain-other", "start late-root", "start late-grandchild"}));
}

TEST(Lifecycle, AddComponentOnActiveObjectCreatesAtOnce) {
  engine::Application app;
  auto* o = SceneObject::Create("A");
  auto& r = o->AddComponent<Recorder>();
  EXPECT_TRUE(r.IsCreated());
  EXPECT_EQ(Journal(), (Strings{"create A", "enable A"}));
}

TEST(Lifecycle, CreationDeferredUntilInactiveObjectFirstBecomesActive) {
  engine::Application app;
  auto* parent = SceneObject::Create("Parent");
  parent->SetActive(false);
  auto* child = SceneObject::Create("Child", &parent->transform());
  auto& r = child->AddComponent<Recorder>();
  auto& disabled = child->AddComponent<Recorder>("disabled");
  disabled.SetEnabled(false);
  app.RunFrames(3);
  EXPECT_TRUE(Journal().empty());
  EXPECT_FALSE(r.IsCreated());
  EXPECT_EQ(r.ticks, 0);

  parent->SetActive(true);
  // A disabled component is still created, but not enabled or started.
  EXPECT_EQ(Journal(), (Strings{"create Child", "enable Child", "create disabled"}));
  app.RunFrame();
  EXPECT_EQ(Journal().back(), "start Child");
  EXPECT_FALSE(disabled.IsStarted());

  Journal().clear();
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(Journal(), (Strings{"disable Child", "enable Child"})) << "creation runs once only";
}

TEST(Lifecycle, StartRunsBeforeFirstTickAndOnlyOnce) {
  engine::Application app;
  auto* o = SceneObject::Create("A");
  auto& r = o->AddComponent<Recorder>();
  r.recordTicks = true;
  app.RunFrames(2);
  EXPECT_EQ(Journal(), (Strings{"create A", "enable A", "start A", "tick A", "late A", "tick A", "late A"}));
}

TEST(Lifecycle, ComponentAddedDuringTickStartsBeforeItsOwnFirstTick) {
  struct Spawner : engine::Component {
    void OnTick() override {
      if (!spawned) {
        spawned = &gameObject().AddComponent<Recorder>("spawned");
        spawned->recordTicks = true;
      }
    }
    Recorder* spawned = nullptr;
  };
  engine::Application app;
  auto* o = SceneObject::Create("A");
  o->AddComponent<Spawner>();
  app.RunFrames(2);
  EXPECT_EQ(Journal(), (Strings{"create spawned", "enable spawned", "start spawned", "tick spawned", "late spawned"}));
}

TEST(Lifecycle, DisableRunsBeforeDestroyAndChildrenAreDestroyed) {
  engine::Application app;
  auto* parent = SceneObject::Create("Parent");
  parent->AddComponent<Recorder>();
  auto* child = SceneObject::Create("Child", &parent->transform());
  child->AddComponent<Recorder>();
  engine::Ref<SceneObject> childRef(child);
  Journal().clear();
  engine::DestroyImmediate(parent);
  EXPECT_EQ(Journal(), (Strings{"disable Parent", "disable Child", "destroy Parent", "destroy Child"}));
  EXPECT_FALSE(childRef);
}

TEST(Lifecycle, DestroyWaitsForEndOfFrameDestroyImmediateDoesNot) {
  struct DestroysInTick : engine::Component {
    void OnTick() override {
      if (victim) engine::Destroy(victim.Get());
      stillThereAfterDestroy = static_cast<bool>(victim);
    }
    engine::Ref<SceneObject> victim;
    bool stillThereAfterDestroy = false;
  };
  engine::Application app;
  auto* victim = SceneObject::Create("Victim");
  auto& r = victim->AddComponent<Recorder>();
  r.recordTicks = true;
  auto* killer = SceneObject::Create("Killer");
  auto& k = killer->AddComponent<DestroysInTick>();
  k.victim = victim;
  engine::Ref<SceneObject> ref(victim);
  app.RunFrame();
  EXPECT_TRUE(k.stillThereAfterDestroy);
  EXPECT_FALSE(ref) << "gone at the end of the frame";
  // It still got its late tick in the frame it was destroyed.
  EXPECT_EQ(Journal().back(), "destroy Victim");
  EXPECT_NE(std::find(Journal().begin(), Journal().end(), "late Victim"), Journal().end());

  auto* now = SceneObject::Create("Now");
  engine::Ref<SceneObject> nowRef(now);
  engine::DestroyImmediate(now);
  EXPECT_FALSE(nowRef);
}

TEST(Lifecycle, RefReadsEmptyAfterDestructionAndSlotReuseDoesNotRevive) {
  engine::Application app;
  auto* a = SceneObject::Create("A");
  auto& comp = a->AddComponent<Recorder>();
  engine::Ref<SceneObject> objRef(a);
  engine::Ref<Recorder> compRef(&comp);
  engine::Ref<engine::Component> baseRef = compRef;
  EXPECT_EQ(compRef.Get(), &comp);
  engine::DestroyImmediate(&comp);
  EXPECT_FALSE(compRef);
  EXPECT_FALSE(baseRef);
  EXPECT_TRUE(objRef);
  engine::DestroyImmediate(a);
  EXPECT_FALSE(objRef);
  // New objects reuse freed slots with a new generation: old refs stay empty.
  for (int i = 0; i < 10; ++i) SceneObject::Create("B")->AddComponent<Recorder>();
  EXPECT_FALSE(objRef);
  EXPECT_FALSE(compRef);
}

// A CachedRef reads as its Ref at every moment, however it last looked: read every frame while its
// target lives, across others destroyed and their slots reused, inside the target's own
// destruction hooks, and after the target is gone and its slot taken by a newcomer.
TEST(Lifecycle, CachedRefReadsAsItsRefThroughDestructionAndSlotReuse) {
  struct Watcher : engine::Component {
    void OnDestroyed() override { *seenWhileDying = cached->Get(); }
    engine::CachedRef<Recorder>* cached = nullptr;
    Recorder** seenWhileDying = nullptr;  // outside: the watcher dies with the target
  };
  engine::Application app;
  auto* target = SceneObject::Create("Target");
  auto& comp = target->AddComponent<Recorder>();
  engine::Ref<Recorder> ref(&comp);
  engine::CachedRef<Recorder> cached(&comp);
  engine::CachedRef<Recorder> neverRead(&comp);
  Recorder* seenWhileDying = nullptr;
  auto& watcher = target->AddComponent<Watcher>();
  watcher.cached = &cached;
  watcher.seenWhileDying = &seenWhileDying;
  auto same = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(cached.Get(), ref.Get());
    EXPECT_EQ(static_cast<bool>(cached), static_cast<bool>(ref));
  };
  same("first read");
  app.RunFrames(2);
  same("frames later");
  for (int i = 0; i < 3; ++i) engine::DestroyImmediate(SceneObject::Create("Other"));
  auto* newcomer = SceneObject::Create("Newcomer");  // takes a freed slot
  same("others destroyed and their slots reused");
  engine::Destroy(target);
  same("destruction queued");
  app.RunFrame();
  EXPECT_EQ(seenWhileDying, &comp) << "the destruction hooks still read the target";
  same("target destroyed");
  for (int i = 0; i < 10; ++i) SceneObject::Create("Later")->AddComponent<Recorder>();
  same("its slot reused");
  EXPECT_EQ(cached.Get(), nullptr);
  EXPECT_EQ(neverRead.Get(), nullptr) << "first read after the target is gone";
  engine::DestroyImmediate(newcomer);
}

TEST(Lifecycle, DisablingComponentRunsDisableButKeepsObjectAlive) {
  engine::Application app;
  auto* o = SceneObject::Create("A");
  auto& r = o->AddComponent<Recorder>();
  app.RunFrame();
  int ticks = r.ticks;
  r.SetEnabled(false);
  app.RunFrames(3);
  EXPECT_EQ(r.ticks, ticks);
  r.SetEnabled(true);
  app.RunFrame();
  EXPECT_EQ(r.ticks, ticks + 1);
  EXPECT_EQ(Journal(), (Strings{"create A", "enable A", "start A", "disable A", "enable A"}));
}

TEST(Lifecycle, QuitHooksAllRunBeforeAnythingIsDestroyed) {
  engine::Application app;
  SceneObject::Create("A")->AddComponent<Recorder>();
  auto* b = SceneObject::Create("B");
  b->AddComponent<Recorder>();
  SceneObject::Create("C", &b->transform())->AddComponent<Recorder>();
  app.RunFrame();
  Journal().clear();
  app.Quit();
  ASSERT_GE(Journal().size(), 3u);
  EXPECT_EQ((Strings(Journal().begin(), Journal().begin() + 3)), (Strings{"quit A", "quit B", "quit C"}));
  for (size_t i = 3; i < Journal().size(); ++i) EXPECT_EQ(Journal()[i].rfind("quit", 0), std::string::npos);
  EXPECT_TRUE(app.HasQuit());
}

TEST(Lifecycle, PauseReachesEveryCreatedComponentIncludingDisabledOnes) {
  engine::Application app;
  SceneObject::Create("A")->AddComponent<Recorder>();
  auto* b = SceneObject::Create("B");
  b->AddComponent<Recorder>().SetEnabled(false);
  Journal().clear();
  app.Pause(true);
  app.Resume();
  EXPECT_EQ(Journal(), (Strings{"pause A", "pause B", "resume A", "resume B"}));
}

TEST(Lifecycle, ExceptionInHookIsLoggedAndTheLoopGoesOn) {
  struct Throws : engine::Component {
    void OnTick() override { throw std::runtime_error("boom"); }
  };
  engine::Application app;
  engine::LogCapture log;
  SceneObject::Create("Bad")->AddComponent<Throws>();
  auto& good = SceneObject::Create("Good")->AddComponent<Recorder>();
  app.RunFrames(3);
  EXPECT_EQ(good.ticks, 3);
  EXPECT_EQ(log.CountOfType(engine::LogType::Exception), 3);
  EXPECT_EQ(log.Count("boom"), 3);
}

TEST(Lifecycle, FixedStepsFollowScaledTime) {
  engine::Application app;  // 1/60 s frames
  auto& r = SceneObject::Create("A")->AddComponent<Recorder>();
  app.RunFrames(60);  // one second: 50 fixed steps
  EXPECT_EQ(r.fixedSteps, 50);
  engine::Time::SetTimeScale(0.5f);
  app.RunFrames(60);
  EXPECT_EQ(r.fixedSteps, 75);
  engine::Time::SetTimeScale(0);
  app.RunFrames(60);
  EXPECT_EQ(r.fixedSteps, 75);
  EXPECT_EQ(r.ticks, 180) << "frame ticks go on at time scale 0";
}

TEST(Lifecycle, HookThatDestroysItsOwnObjectDuringActivationIsSafe) {
  struct SelfDestruct : engine::Component {
    void OnEnable() override { engine::DestroyImmediate(&gameObject()); }
  };
  engine::Application app;
  engine::ActivationBatch* batch = new engine::ActivationBatch;
  auto* o = SceneObject::Create("A");
  o->AddComponent<SelfDestruct>();
  o->AddComponent<Recorder>();
  engine::Ref<SceneObject> ref(o);
  delete batch;
  EXPECT_FALSE(ref);
  app.RunFrames(2);
}

TEST(Lifecycle, FixedStepsAtExactlyTheFixedDeltaNeverDrift) {
  engine::Application::Options options;
  options.frameDelta = 0.02;
  engine::Application app(options);
  auto& r = SceneObject::Create("A")->AddComponent<Recorder>();
  app.RunFrames(500);
  EXPECT_EQ(r.fixedSteps, 500);
}

TEST(Lifecycle, ClassThatAllowsOnePerObjectRefusesASecond) {
  struct Single : engine::Component {
    bool AllowsMultiplePerObject() const override { return false; }
  };
  engine::Application app;
  engine::LogCapture log;
  auto* o = SceneObject::Create("A");
  auto& first = o->AddComponent<Single>();
  auto& second = o->AddComponent<Single>();
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(o->GetComponents<Single>().size(), 1u);
  EXPECT_EQ(log.CountOfType(engine::LogType::Error), 1);
  o->AddComponent<Recorder>();
  o->AddComponent<Recorder>();
  EXPECT_EQ(o->GetComponents<Recorder>().size(), 2u);
}

// Hooks that run while a tree is being destroyed may try to change that tree. A child made
// under a dying object dies with it; an object cannot leave or join a dying tree.
TEST(Lifecycle, HooksCannotMoveObjectsInOrOutOfATreeBeingDestroyed) {
  struct Escapes : engine::Component {
    void OnDisable() override { transform().SetParent(&refuge->transform(), false); }
    SceneObject* refuge = nullptr;
  };
  struct Adopts : engine::Component {
    void OnDestroyed() override { stray->transform().SetParent(&transform(), false); }
    SceneObject* stray = nullptr;
  };
  struct Spawns : engine::Component {
    void OnDisable() override {
      auto* late = SceneObject::Create("Late", &transform());
      late->AddComponent<Recorder>("late");
      *spawned = late;
    }
    engine::Ref<SceneObject>* spawned = nullptr;
  };
  engine::Application app;
  engine::LogCapture log;
  auto* refuge = SceneObject::Create("Refuge");
  auto* stray = SceneObject::Create("Stray");
  const size_t liveBefore = engine::ObjectRegistry::LiveCount();

  auto* doomed = SceneObject::Create("Doomed");
  auto* runner = SceneObject::Create("Runner", &doomed->transform());
  runner->AddComponent<Escapes>().refuge = refuge;
  doomed->AddComponent<Adopts>().stray = stray;
  engine::Ref<SceneObject> spawned;
  doomed->AddComponent<Spawns>().spawned = &spawned;
  engine::Ref<SceneObject> runnerRef(runner);
  Journal().clear();
  engine::DestroyImmediate(doomed);

  EXPECT_FALSE(runnerRef);
  EXPECT_TRUE(refuge->transform().Children().empty()) << "no pointer to a freed child is left behind";
  EXPECT_EQ(stray->transform().Parent(), nullptr) << "a living object is not pulled into a dying tree";
  EXPECT_EQ(log.CountOfType(engine::LogType::Error), 2);
  EXPECT_FALSE(spawned) << "a child made during destruction dies with its parent";
  EXPECT_EQ(Journal(), (Strings{"create late", "enable late", "disable late", "destroy late"}));
  EXPECT_EQ(engine::ObjectRegistry::LiveCount(), liveBefore) << "nothing leaks";
  app.RunFrames(2);
}

// Components leaving the walk lists (destroyed before a frame, or from a hook in the middle of a
// pass, before or after their own turn) leave the callback order of the others as it was:
// execution order, then creation order; components added later join the end of their order.
// The objects whose tick ran in one frame of `app`, in the order they ran (one letter each).
std::string TicksOfOneFrame(engine::Application& app) {
  Journal().clear();
  app.RunFrame();
  std::string order;
  for (auto& line : Journal())
    if (line.rfind("tick ", 0) == 0) order += line.substr(5);
  return order;
}

struct RemovalCase {
  const char* name;
  std::string before;  // destroyed before the first frame
  std::string during;  // destroyed by c's first tick
  std::string firstFrame;
  std::string nextFrame;  // after i (order 0) and j (early) were added
  friend void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.name; }
};
class LifecycleRemoval : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(LifecycleRemoval, OthersKeepTheirOrder) {
  struct Remover : Recorder {
    using Recorder::Recorder;
    void OnTick() override {
      Recorder::OnTick();
      // This remover may be among the targets: nothing of it is read once it is destroyed.
      std::vector<engine::Ref<Recorder>>* list = targets;
      for (auto& r : *list) engine::DestroyImmediate(r.Get());
      list->clear();
    }
    std::vector<engine::Ref<Recorder>>* targets = nullptr;
  };
  const RemovalCase& c = GetParam();
  engine::Application app;
  engine::ExecutionOrder::Set<EarlyRecorder>(-100);
  engine::ExecutionOrder::Set<LateRecorder>(50);
  std::map<char, Recorder*> all;
  std::vector<engine::Ref<Recorder>> targets;
  // Created a..h; in order g h (early), a b c d (0), e f (late).
  for (char n = 'a'; n <= 'h'; ++n) {
    auto* o = SceneObject::Create(std::string(1, n));
    Recorder* r = n == 'c'   ? &o->AddComponent<Remover>()
                  : n >= 'g' ? &o->AddComponent<EarlyRecorder>()
                  : n >= 'e' ? &o->AddComponent<LateRecorder>()
                             : &o->AddComponent<Recorder>();
    r->recordTicks = true;
    all[n] = r;
  }
  static_cast<Remover*>(all['c'])->targets = &targets;
  for (char n : c.before) engine::DestroyImmediate(all[n]);
  for (char n : c.during) targets.push_back(all[n]);
  EXPECT_EQ(TicksOfOneFrame(app), c.firstFrame);
  SceneObject::Create("i")->AddComponent<Recorder>().recordTicks = true;
  SceneObject::Create("j")->AddComponent<EarlyRecorder>().recordTicks = true;
  EXPECT_EQ(TicksOfOneFrame(app), c.nextFrame);
  EXPECT_EQ(TicksOfOneFrame(app), c.nextFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleRemoval,
    ::testing::Values(RemovalCase{"NoneRemoved", "", "", "ghabcdef", "ghjabcdief"},
                      RemovalCase{"TwoBeforeAFrame", "be", "", "ghacdf", "ghjacdif"},
                      RemovalCase{"MostBeforeAFrame", "gabde", "", "hcf", "hjcif"},
                      RemovalCase{"DuringAPassBeforeAndAfterTheirTurn", "", "ahd", "ghabcef", "gjbcief"},
                      RemovalCase{"ItselfDuringAPass", "", "c", "ghabcdef", "ghjabdief"},
                      RemovalCase{"BeforeAndDuring", "b", "geaf", "ghacd", "hjcdi"}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });

// A class without a hook of its own is left out of that pass only; a subclass that has it is not,
// nor one whose hook calls the (inherited, empty) base version, nor one whose hook is private.
TEST(Lifecycle, ClassWithoutATickStillGetsItsLateTickAndItsSubclassTicks) {
  struct LateOnly : engine::Component {
    void OnLateTick() override { Journal().push_back("late " + gameObject().Name()); }
  };
  struct TicksToo : LateOnly {
    void OnTick() override { Journal().push_back("tick " + gameObject().Name()); }
  };
  struct Plain : engine::Component {};
  struct CallsBase : Plain {
    void OnTick() override {
      Plain::OnTick();
      Journal().push_back("tick " + gameObject().Name());
    }
  };
  class PrivateTick : public engine::Component {
    void OnTick() override { Journal().push_back("tick " + gameObject().Name()); }
  };
  engine::Application app;
  auto& x = SceneObject::Create("x")->AddComponent<Recorder>();
  SceneObject::Create("y")->AddComponent<LateOnly>();
  auto& z = SceneObject::Create("z")->AddComponent<Recorder>();
  x.recordTicks = z.recordTicks = true;
  app.RunFrames(2);
  SceneObject::Create("w")->AddComponent<TicksToo>();
  SceneObject::Create("v")->AddComponent<LateOnly>();
  SceneObject::Create("u")->AddComponent<CallsBase>();
  SceneObject::Create("p")->AddComponent<PrivateTick>();
  app.RunFrame();  // w, v, u and p start
  Journal().clear();
  app.RunFrames(2);
  const Strings frame{"tick x", "tick z", "tick w", "tick u", "tick p", "late x", "late y", "late z", "late w", "late v"};
  Strings twice = frame;
  twice.insert(twice.end(), frame.begin(), frame.end());
  EXPECT_EQ(Journal(), twice);
}

// A batch over many siblings (more than a short list) still runs in hierarchy order, which is
// sibling order, not creation order: under one parent and among a scene's roots.
TEST(Lifecycle, BatchOverManySiblingsFollowsSiblingOrder) {
  for (bool underParent : {true, false}) {
    SCOPED_TRACE(underParent ? "children of one parent" : "scene roots");
    engine::Application app;
    Journal().clear();
    std::vector<SceneObject*> made;
    {
      engine::ActivationBatch batch;
      SceneObject* parent = underParent ? SceneObject::Create("Parent") : nullptr;
      for (int i = 0; i < 40; ++i) {
        made.push_back(SceneObject::Create(std::to_string(i), parent ? &parent->transform() : nullptr));
        made.back()->AddComponent<Recorder>();
      }
      made[39]->transform().SetAsFirstSibling();
      made[5]->transform().SetSiblingIndex(20);
    }
    Strings expected;
    std::vector<SceneObject*> bySibling(made.size());
    for (SceneObject* o : made) bySibling[o->transform().GetSiblingIndex()] = o;
    for (SceneObject* o : bySibling) expected.push_back("create " + o->Name());
    Strings creates;
    for (auto& line : Journal())
      if (line.rfind("create ", 0) == 0) creates.push_back(line);
    EXPECT_EQ(creates, expected);
  }
}

// A tick made idle leaves its pass and comes back to its old place: set before a frame or from a
// hook in the middle of a pass, before or after the target's turn, with others destroyed around
// it (their holes closed under it). Components a..e in creation order; b changes the others from
// its first tick.
struct IdleCase {
  const char* name;
  std::string idleBefore;       // made idle before the first frame
  std::string destroyedBefore;  // destroyed before the first frame
  std::string idleByB;          // made idle by b's first tick
  std::string activeByB;        // made active again by b's first tick
  std::string firstFrame;
  std::string nextFrame;
  friend void PrintTo(const IdleCase& c, std::ostream* os) { *os << c.name; }
};
class LifecycleIdle : public ::testing::TestWithParam<IdleCase> {};

TEST_P(LifecycleIdle, AnIdleTickIsPassedByAndComesBackToItsPlace) {
  struct Changer : Recorder {
    using Recorder::Recorder;
    void OnTick() override {
      Recorder::OnTick();
      for (auto& [target, idle] : changes)
        if (Recorder* r = target.Get()) r->SetFrameHookIdle(engine::FrameHook::Tick, idle);
      changes.clear();
    }
    std::vector<std::pair<engine::Ref<Recorder>, bool>> changes;
  };
  const IdleCase& c = GetParam();
  engine::Application app;
  std::map<char, Recorder*> all;
  for (char n = 'a'; n <= 'e'; ++n) {
    auto* o = SceneObject::Create(std::string(1, n));
    all[n] = n == 'b' ? &o->AddComponent<Changer>() : &o->AddComponent<Recorder>();
    all[n]->recordTicks = true;
  }
  auto& changer = static_cast<Changer&>(*all['b']);
  for (char n : c.idleBefore) all[n]->SetFrameHookIdle(engine::FrameHook::Tick, true);
  for (char n : c.destroyedBefore) engine::DestroyImmediate(all[n]);
  for (char n : c.idleByB) changer.changes.emplace_back(all[n], true);
  for (char n : c.activeByB) changer.changes.emplace_back(all[n], false);
  EXPECT_EQ(TicksOfOneFrame(app), c.firstFrame);
  EXPECT_EQ(TicksOfOneFrame(app), c.nextFrame);
  for (char n : c.idleBefore + c.idleByB) {
    if (c.destroyedBefore.find(n) != std::string::npos) continue;
    EXPECT_EQ(all[n]->IsFrameHookIdle(engine::FrameHook::Tick), c.activeByB.find(n) == std::string::npos) << n;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LifecycleIdle,
    ::testing::Values(IdleCase{"NoneIdle", "", "", "", "", "abcde", "abcde"},
                      IdleCase{"IdleBeforeAFrame", "ad", "", "", "", "bce", "bce"},
                      IdleCase{"ActiveAgainBeforeAndAfterTheTurnOfWhatWokeIt", "ad", "", "", "ad", "bcde", "abcde"},
                      IdleCase{"IdleDuringAPassBeforeAndAfterItsTurn", "", "", "ad", "", "abce", "bce"},
                      IdleCase{"OthersDestroyedAroundIt", "d", "ac", "", "", "be", "be"},
                      IdleCase{"OthersDestroyedThenActiveAgain", "d", "ac", "", "d", "bde", "bde"},
                      IdleCase{"MostDestroyedOneIdle", "e", "acd", "", "", "b", "b"},
                      IdleCase{"MostDestroyedOneIdleThenActive", "e", "acd", "", "e", "be", "be"},
                      IdleCase{"MostDestroyedThenIdleInAPass", "", "acd", "e", "", "b", "b"}),
    [](const ::testing::TestParamInfo<IdleCase>& info) { return std::string(info.param.name); });

// Idle is per hook, kept from before the component exists in the passes, and apart from being
// enabled: a disabled component made active again still does not tick until enabled.
TEST(Lifecycle, IdleIsPerHookAndApartFromEnabling) {
  engine::Application app;
  auto* sleeper = SceneObject::Create("sleeper");
  sleeper->SetActive(false);
  auto& r = sleeper->AddComponent<Recorder>();
  r.recordTicks = true;
  r.SetFrameHookIdle(engine::FrameHook::Tick, true);  // not in any pass yet
  sleeper->SetActive(true);
  Journal().clear();
  app.RunFrames(2);
  EXPECT_EQ(Journal(), (Strings{"start sleeper", "late sleeper", "late sleeper"})) << "its late tick is not idle";
  EXPECT_GT(r.fixedSteps, 0);

  r.SetEnabled(false);
  r.SetFrameHookIdle(engine::FrameHook::Tick, false);
  Journal().clear();
  app.RunFrame();
  EXPECT_EQ(Journal(), (Strings{}));
  r.SetEnabled(true);
  Journal().clear();
  app.RunFrame();
  EXPECT_EQ(Journal(), (Strings{"tick sleeper", "late sleeper"}));
}
