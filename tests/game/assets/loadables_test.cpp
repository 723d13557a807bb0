// Asset loading by content path: completion and progress, the holders of loaded assets and
// copies, releases, and the one unload per frame that follows them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/async_loader.h"
#include "engine/content/content_database.h"
#include "engine/content/content_types.h"
#include "engine/core/scene_manager.h"
#include "game/framework/assets/loadables_system.h"
#include "tests/engine/content/content_test_util.h"
#include "tests/support/service_test.h"

namespace {

using engine::AsyncLoader;
using vorn::LoadablesSystem;

// The one field is set to 3 in the content file and is 0 by default, so a test can tell a loaded
// asset from a fresh one.
struct Tuning : engine::Asset {
  float speed = 0;
};

class LoadablesTest : public testing_support::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // The type must be registered before the database is loaded, because the asset file refers to
    // it by name.
    engine::ContentTypes::Asset<Tuning>("Tuning").Field("speed", &Tuning::speed);
    content.Write("build.json", R"({"scenes": []})");
    content.Write("data/Tuning.asset", R"({"type": "Tuning", "speed": 3})");
    content.Write("prefabs/Coin.prefab", R"({"name": "Coin", "position": [0, 2, 0]})");
    ASSERT_TRUE(engine::ContentDatabase::Load(content.Dir()));
    // Clears assets that nothing holds, so that a later check of what is loaded reflects the
    // test's own loads.
    engine::ContentDatabase::Main().UnloadUnusedAssets();
    loadables = &engine::SceneObject::Create("LoadablesSystem")->AddComponent<LoadablesSystem>();
  }
  void TearDown() override {
    // The latency is static and would carry over to the next test, where loads are expected to
    // finish inside the call.
    AsyncLoader::SetLatencyFrames(0);
    ServiceTest::TearDown();
  }
  engine::test::TempContent content;
  LoadablesSystem* loadables = nullptr;
};

// With no latency the callback runs before the call returns, so the result can be read on the next
// line, and progress is not reported at all. The handle is recorded even so.
TEST_F(LoadablesTest, AnImmediateLoadCompletesInsideTheCallWithoutProgress) {
  std::shared_ptr<Tuning> loaded;
  int progressCalls = 0;
  loadables->LoadAssetAsync<Tuning>(
      "data/Tuning.asset", [&](std::shared_ptr<Tuning> t) { loaded = std::move(t); },
      [&](float) { ++progressCalls; });
  ASSERT_NE(loaded, nullptr);
  EXPECT_FLOAT_EQ(loaded->speed, 3.0f);
  EXPECT_EQ(progressCalls, 0);
  ASSERT_NE(loadables->HolderOf<Tuning>(), nullptr);
  EXPECT_EQ(loadables->HolderOf<Tuning>()->Handles().size(), 1u);
}

TEST_F(LoadablesTest, ASlowLoadReportsProgressEachFrameThenCompletesOnce) {
  AsyncLoader::SetLatencyFrames(3);
  std::vector<float> progress;
  int completions = 0;
  // A load that yields nothing adds 100, so a total of exactly 1 rules out both a second
  // completion and an empty result.
  loadables->LoadAssetAsync<Tuning>("data/Tuning.asset", [&](std::shared_ptr<Tuning> t) { completions += t ? 1 : 100; },
                                    [&](float p) { progress.push_back(p); });
  EXPECT_EQ(completions, 0);
  app.RunFrames(5);
  EXPECT_EQ(completions, 1);
  ASSERT_GE(progress.size(), 2u);
  EXPECT_LT(progress.front(), 1.0f);
  // Progress may stand still between frames but must not go back.
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
}

TEST_F(LoadablesTest, AFailedLoadCompletesWithNothingAndIsStillRecorded) {
  bool called = false;
  // Starts non-null, so that a null afterwards proves the callback delivered it.
  std::shared_ptr<Tuning> result = std::make_shared<Tuning>();
  loadables->LoadAssetAsync<Tuning>("data/Missing.asset", [&](std::shared_ptr<Tuning> t) {
    called = true;
    result = std::move(t);
  });
  EXPECT_TRUE(called);
  EXPECT_EQ(result, nullptr);
  // A failed load leaves a handle behind too, so code that walks the handles has to expect invalid
  // ones.
  EXPECT_EQ(loadables->HolderOf<Tuning>()->Handles().size(), 1u);
  loadables->ReleaseAllLoadedAssets();  // skips handles that are no longer valid
  EXPECT_TRUE(loadables->HolderOf<Tuning>()->Handles().empty());
}

// Both handles stand for the same asset. A release by asset pointer gives up the first match and
// leaves the second valid, so each load needs a release of its own.
TEST_F(LoadablesTest, TwoLoadsOfOneAssetGiveTwoHandlesAndReleasingItReleasesTheFirstOnly) {
  std::shared_ptr<Tuning> first;
  loadables->LoadAssetAsync<Tuning>("data/Tuning.asset", [&](std::shared_ptr<Tuning> t) { first = t; });
  loadables->LoadAssetAsync<Tuning>("data/Tuning.asset", {});
  // This is a copy of the list, so the first handle can still be asked after the holder has
  // dropped it.
  const auto handles = loadables->HolderOf<Tuning>()->Handles();
  ASSERT_EQ(handles.size(), 2u);
  loadables->ReleaseLoadedTargetAsset<Tuning>(first.get());
  EXPECT_FALSE(handles[0]->IsValid());
  EXPECT_TRUE(handles[1]->IsValid());
  EXPECT_EQ(loadables->HolderOf<Tuning>()->Handles().size(), 1u);
}

// A release only marks an unload as pending, and the next frame carries it out. Three releases in
// one frame thus count as one unload, and a release in the following frame brings the count to 2.
TEST_F(LoadablesTest, ReleasesWithinAFrameLeadToOneUnloadAndTheNextFrameToAnother) {
  loadables->ReleaseAllLoadedAssets();  // nothing loaded: only the unload
  loadables->ReleaseAllInstantiatedObjects();
  loadables->ReleaseTargetSceneObject(nullptr);
  EXPECT_TRUE(loadables->IsUnloadPending());
  app.RunFrame();
  EXPECT_EQ(loadables->UnloadCount(), 1);
  EXPECT_FALSE(loadables->IsUnloadPending());
  loadables->ReleaseAllLoadedAssets();
  app.RunFrame();
  EXPECT_EQ(loadables->UnloadCount(), 2);
}

// Unlike the calls that release everything, which ask for an unload even with nothing loaded, a
// targeted release of a type without a holder does not schedule one.
TEST_F(LoadablesTest, ReleasingATypeNeverLoadedDoesNothingAtAll) {
  Tuning stray;
  loadables->ReleaseLoadedTargetAsset<Tuning>(&stray);
  EXPECT_FALSE(loadables->IsUnloadPending());
}

TEST_F(LoadablesTest, ReleasingAllFreesWhatOnlyTheHandlesHeld) {
  // With an empty callback the test keeps no reference, so the handle alone holds the asset. It
  // leaves memory after the frame that runs the pending unload.
  loadables->LoadAssetAsync<Tuning>("data/Tuning.asset", {});
  EXPECT_TRUE(engine::ContentDatabase::Main().IsLoaded("data/Tuning.asset"));
  loadables->ReleaseAllLoadedAssets();
  app.RunFrame();
  EXPECT_FALSE(engine::ContentDatabase::Main().IsLoaded("data/Tuning.asset"));
}

TEST_F(LoadablesTest, CopiesAreMadeRecordedAndReleasedByDestroyingThem) {
  engine::SceneObject* copy = nullptr;
  loadables->InstantiateAssetAsync("prefabs/Coin.prefab", [&](engine::SceneObject* o) { copy = o; });
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().Position().y, 2.0f);
  ASSERT_NE(loadables->SceneObjectHolder(), nullptr);
  // Releasing destroys the copy, so its fate is read through this reference and not through the
  // plain pointer.
  engine::Ref<engine::SceneObject> ref(copy);
  loadables->ReleaseTargetSceneObject(copy);
  app.RunFrame();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(loadables->SceneObjectHolder()->Handles().empty());
}

}  // namespace
