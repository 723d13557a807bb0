/*
 * Exercises scene loading, unloading and object lookup through the static SceneManager, with an
 * engine::Application alive in every test that loads or creates anything. Most tests first
 * register small builders, then load by name, path or build index and check what exists
 * afterwards. Immediate calls act before they return, while the Async ones return an operation
 * that finishes during app.RunFrame(). Hook order is read from the shared Journal that Recorder
 * components write to, and notification order from local vectors filled by handlers.
 */
#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/scene_manager.h"
#include "engine/log/log.h"
#include "recorder.h"

using engine::SceneManager;
using engine::SceneObject;
using testing_support::Journal;
using testing_support::Recorder;

namespace {
// Gives each build scene the same content: a root named after the scene, such as "GameRoot", with
// a plain "Child" below it. Only the root carries a Recorder, so each loaded scene adds exactly
// one to Recorder counts and one set of journal lines.
void UseTestScenes() {
  // Position in this list is the build index: Boot is 0 and Game is 1, which the tests loading by
  // number rely on.
  SceneManager::SetBuildScenes({"content/scenes/Boot.scene", "content/scenes/Game.scene", "content/scenes/ui.v2.scene"});
  for (const auto& path : SceneManager::BuildScenes()) {
    SceneManager::RegisterBuilder(path, [](engine::Scene& scene) {
      auto* root = SceneObject::Create(scene.Name() + "Root");
      root->AddComponent<Recorder>();
      SceneObject::Create("Child", &root->transform());
    });
  }
}
}  // namespace

TEST(Scenes, NameIsBetweenLastSlashAndLastDot) {
  EXPECT_EQ(SceneManager::SceneNameFromPath("content/scenes/Game.scene"), "Game");
  // Only the last dot ends the name, so "ui.v2" keeps its inner one. "Plain" has neither slash nor
  // dot and comes back whole.
  EXPECT_EQ(SceneManager::SceneNameFromPath("content/scenes/ui.v2.scene"), "ui.v2");
  EXPECT_EQ(SceneManager::SceneNameFromPath("Plain"), "Plain");
}

TEST(Scenes, ImmediateLoadBuildsObjectsInThatSceneAndNotifies) {
  engine::Application app;
  UseTestScenes();
  std::vector<std::string> loaded;
  SceneManager::SceneLoaded().Add([&](const engine::SceneHandle& h, engine::LoadSceneMode) { loaded.push_back(h.name); });
  engine::Scene* boot = SceneManager::LoadScene("Boot");
  ASSERT_NE(boot, nullptr);
  engine::Scene* game = SceneManager::LoadScene(1);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Boot", "Game"}));
  // The second load adds to the first instead of replacing it, so both scenes stay, in load order.
  EXPECT_EQ(SceneManager::SceneCount(), 2);
  EXPECT_EQ(SceneManager::GetSceneAt(0), boot);
  EXPECT_EQ(SceneManager::GetSceneAt(1), game);
  EXPECT_EQ(game->BuildIndex(), 1);
  // One root, not two, because "Child" is parented under GameRoot.
  ASSERT_EQ(game->RootCount(), 1);
  EXPECT_EQ(game->RootObjects()[0]->Name(), "GameRoot");
  EXPECT_EQ(SceneManager::GetActiveScene(), boot) << "the first loaded scene stays active";
  // New objects go to the active scene.
  EXPECT_EQ(SceneObject::Create("Loose")->GetScene(), boot);
  SceneManager::SetActiveScene(game);
  EXPECT_EQ(SceneObject::Create("Loose2")->GetScene(), game);
}

TEST(Scenes, AsyncLoadAndUnloadAreDoneOnlyAfterAFrame) {
  engine::Application app;
  UseTestScenes();
  std::vector<std::string> events;
  SceneManager::SceneLoaded().Add([&](const engine::SceneHandle& h, engine::LoadSceneMode) { events.push_back("loaded " + h.name); });
  SceneManager::SceneUnloaded().Add([&](const engine::SceneHandle& h) { events.push_back("unloaded " + h.name); });
  auto op = SceneManager::LoadSceneAsync("content/scenes/Game.scene");
  bool completed = false;
  // Storing IsDone() instead of plain true checks two things: that the callback ran, and that the
  // operation already counted as done when it did.
  op->OnCompleted([&](engine::AsyncOperation& o) { completed = o.IsDone(); });
  EXPECT_FALSE(op->IsDone());
  EXPECT_EQ(SceneManager::SceneCount(), 0);
  app.RunFrame();
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(completed);
  EXPECT_EQ(op->Scene().name, "Game");
  ASSERT_NE(SceneManager::Find(op->Scene()), nullptr);

  auto unload = SceneManager::UnloadSceneAsync(op->Scene());
  EXPECT_FALSE(unload->IsDone());
  EXPECT_EQ(SceneManager::SceneCount(), 1);
  // Drops the lines written while the scene loaded, so the comparison below sees only the unload:
  // disable first, then destroy.
  Journal().clear();
  app.RunFrame();
  EXPECT_TRUE(unload->IsDone());
  EXPECT_EQ(SceneManager::SceneCount(), 0);
  EXPECT_EQ(SceneManager::Find(op->Scene()), nullptr) << "a kept handle reads as unloaded";
  EXPECT_EQ(Journal(), (std::vector<std::string>{"disable GameRoot", "destroy GameRoot"}));
  EXPECT_EQ(events, (std::vector<std::string>{"loaded Game", "unloaded Game"}));
}

TEST(Scenes, SceneLoadIsOneActivationBatch) {
  engine::Application app;
  SceneManager::SetBuildScenes({"s/A.scene"});
  SceneManager::RegisterBuilder("s/A.scene", [](engine::Scene&) {
    SceneObject::Create("First")->AddComponent<Recorder>();
    EXPECT_TRUE(Journal().empty()) << "hooks wait until the whole scene is built";
    SceneObject::Create("Second")->AddComponent<Recorder>();
  });
  SceneManager::LoadScene("A");
  // Each object gets create and enable together before the next object's turn. No "start" lines
  // appear, as no frame has run yet.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"create First", "enable First", "create Second", "enable Second"}));
}

TEST(Scenes, SurvivorsOutliveUnloads) {
  engine::Application app;
  UseTestScenes();
  engine::Scene* boot = SceneManager::LoadScene("Boot");
  // Keeper is created in Boot, the active scene, so it would go down with Boot if
  // DontDestroyOnLoad did not take it out first.
  auto* keeper = SceneObject::Create("Keeper");
  SceneManager::DontDestroyOnLoad(keeper);
  engine::Ref<SceneObject> keeperRef(keeper);
  // A Ref tests false once its object is destroyed, so it can be checked after the unload, where a
  // raw pointer would dangle.
  engine::Ref<SceneObject> bootRoot(boot->RootObjects()[0]);
  SceneManager::UnloadSceneNow(boot->Handle());
  EXPECT_FALSE(bootRoot);
  EXPECT_TRUE(keeperRef);
  EXPECT_EQ(SceneManager::FindObjectByName("Keeper"), keeper);
}

TEST(Scenes, UnknownSceneIsAnErrorNotACrash) {
  engine::Application app;
  UseTestScenes();
  engine::LogCapture log;
  EXPECT_EQ(SceneManager::LoadScene("Nowhere"), nullptr);
  EXPECT_EQ(SceneManager::LoadScene(7), nullptr);
  auto op = SceneManager::LoadSceneAsync("Nowhere");
  app.RunFrame();
  EXPECT_TRUE(op->IsDone());
  EXPECT_TRUE(op->Failed());
  // One error for each failed request: the unknown name, index 7 (valid ones are 0 to 2) and the
  // async load, which still completes but reports Failed().
  EXPECT_EQ(log.CountOfType(engine::LogType::Error), 3);
}

TEST(Scenes, LookupsByClassAndTagSpanLoadedScenes) {
  engine::Application app;
  UseTestScenes();
  SceneManager::LoadScene("Boot");
  SceneManager::LoadScene("Game");
  EXPECT_EQ(engine::FindObjectsOfType<Recorder>().size(), 2u);
  auto* tagged = SceneObject::Create("Cam");
  tagged->SetTag("MAINCamera");
  EXPECT_EQ(SceneManager::FindWithTag("MAINCamera"), tagged);
  tagged->SetActive(false);
  EXPECT_EQ(SceneManager::FindWithTag("MAINCamera"), nullptr);
  auto* hidden = SceneObject::Create("Hidden");
  hidden->AddComponent<Recorder>();
  hidden->SetActive(false);
  // Still 2, one per scene root, since the inactive object is skipped; passing true adds it and
  // gives 3.
  EXPECT_EQ(engine::FindObjectsOfType<Recorder>().size(), 2u);
  EXPECT_EQ(engine::FindObjectsOfType<Recorder>(true).size(), 3u);
}

// Always added together with the "Marked" tag, so lookups by type and by tag have the same set of
// objects to find.
struct Marker : engine::Component {};

// The single lookups stop at their first match: it must be the first of what a walk of every
// object finds (scene by scene, each object before its children), inactive ones only when asked for.
TEST(Scenes, SingleLookupsGiveTheFirstOfTheFullWalk) {
  engine::Application app;
  UseTestScenes();
  SceneManager::LoadScene("Boot");
  SceneManager::LoadScene("Game");
  auto mark = [](SceneObject* o) {
    o->SetTag("Marked");
    o->AddComponent<Marker>();
    return o;
  };
  engine::Transform& bootRoot = SceneManager::FindObjectByName("BootRoot")->transform();
  SceneObject* hidden = mark(SceneObject::Create("Twin", &bootRoot));
  // Puts the inactive twin ahead of Child, so the first match differs between the two passes of
  // the loop below.
  hidden->transform().SetAsFirstSibling();
  hidden->SetActive(false);
  SceneObject* child = mark(&bootRoot.Find("Child")->gameObject());
  SceneObject* deep = mark(SceneObject::Create("Twin", bootRoot.Find("Child")));
  mark(SceneObject::Create("Twin"));
  SceneManager::DontDestroyOnLoad(mark(SceneObject::Create("Twin")));
  for (bool includeInactive : {false, true}) {
    SCOPED_TRACE(includeInactive ? "inactive included" : "active only");
    std::vector<SceneObject*> marked;
    SceneManager::ForEachObject([&](SceneObject& o) { if (o.CompareTag("Marked")) marked.push_back(&o); }, includeInactive);
    // Five objects are marked: hidden, child, deep, the loose Twin and the one kept by
    // DontDestroyOnLoad. Without the inactive one, four remain.
    ASSERT_EQ(marked.size(), includeInactive ? 5u : 4u);
    EXPECT_EQ(marked.front(), includeInactive ? hidden : child);
    EXPECT_EQ(SceneManager::FindFirstObject([](SceneObject& o) { return o.CompareTag("Marked"); }, includeInactive),
              marked.front());
    EXPECT_EQ(engine::FindObjectOfType<Marker>(includeInactive), engine::FindObjectsOfType<Marker>(includeInactive).front());
  }
  EXPECT_EQ(SceneManager::FindWithTag("Marked"), child);
  // Several objects share this name. The hidden one is inactive and so passed over, which leaves
  // the one under Child as the first.
  EXPECT_EQ(SceneManager::FindObjectByName("Twin"), deep);
  EXPECT_EQ(SceneManager::FindFirstObject([](SceneObject& o) { return o.Name() == "Nobody"; }, true), nullptr);
}

TEST(Scenes, ThrowingNotificationHandlerIsLoggedAndTheOthersStillRun) {
  engine::Application app;
  UseTestScenes();
  engine::LogCapture log;
  std::vector<std::string> heard;
  // Added ahead of the recording handler, so that one is reached only if the exception is caught
  // per handler.
  SceneManager::SceneLoaded().Add([](const engine::SceneHandle&, engine::LoadSceneMode) {
    throw std::runtime_error("boom on load");
  });
  SceneManager::SceneLoaded().Add(
      [&](const engine::SceneHandle& h, engine::LoadSceneMode) { heard.push_back("loaded " + h.name); });
  SceneManager::SceneUnloaded().Add([](const engine::SceneHandle&) { throw std::runtime_error("boom on unload"); });
  SceneManager::SceneUnloaded().Add([&](const engine::SceneHandle& h) { heard.push_back("unloaded " + h.name); });

  auto op = SceneManager::LoadSceneAsync("Game");
  app.RunFrame();  // the load runs inside the frame: a handler's exception must not escape it
  EXPECT_TRUE(op->IsDone());
  // A throwing listener does not turn the load itself into a failure.
  EXPECT_FALSE(op->Failed());
  auto unload = SceneManager::UnloadSceneAsync(op->Scene());
  app.RunFrame();
  EXPECT_TRUE(unload->IsDone());
  EXPECT_EQ(heard, (std::vector<std::string>{"loaded Game", "unloaded Game"}));
  EXPECT_EQ(log.Count("boom on load"), 1);
  EXPECT_EQ(log.Count("boom on unload"), 1);
  EXPECT_EQ(log.CountOfType(engine::LogType::Exception), 2);
  app.RunFrames(2);
}

// Covers re-entry: destroying Trigger runs its hook, which unloads the scene that still holds
// Trigger, so the unload meets an object already being destroyed and must not start over on it.
TEST(Scenes, UnloadAskedForFromADestructionHookOfThatSceneEnds) {
  struct UnloadsItsScene : engine::Component {
    void OnDestroyed() override { SceneManager::UnloadSceneNow(gameObject().GetScene()->Handle()); }
  };
  engine::Application app;
  SceneManager::SetBuildScenes({"s/A.scene"});
  SceneManager::RegisterBuilder("s/A.scene", [](engine::Scene&) {
    SceneObject::Create("Other")->AddComponent<Recorder>();
    SceneObject::Create("Trigger")->AddComponent<UnloadsItsScene>();
  });
  engine::Scene* scene = SceneManager::LoadScene("A");
  ASSERT_NE(scene, nullptr);
  // Roots are listed in creation order, so index 0 is Other and index 1 is Trigger.
  engine::Ref<SceneObject> other(scene->RootObjects()[0]);
  engine::Ref<SceneObject> trigger(scene->RootObjects()[1]);
  engine::DestroyImmediate(trigger.Get());  // its hook unloads the scene it is in
  EXPECT_FALSE(trigger);
  EXPECT_FALSE(other);
  EXPECT_EQ(SceneManager::SceneCount(), 0);
  app.RunFrames(2);  // the unloaded scene is freed once nothing is being destroyed in it
}
