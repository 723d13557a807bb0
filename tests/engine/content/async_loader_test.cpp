#include "engine/content/async_loader.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/app/application.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "tests/engine/content/content_test_util.h"

namespace engine {
namespace {

struct Tuning : Asset {
  float speed = 0;
};

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ContentTypes::Asset<Tuning>("Tuning").Field("speed", &Tuning::speed);
    content.Write("build.json", R"({"scenes": []})");
    content.Write("data/Tuning.asset", R"({"type": "Tuning", "speed": 3})");
    content.Write("prefabs/Coin.prefab", R"({"name": "Coin", "position": [0, 2, 0]})");
    ASSERT_TRUE(ContentDatabase::Load(content.Dir()));
    ContentDatabase::Main().UnloadUnusedAssets();  // validation loaded everything once
  }
  test::TempContent content;
  Application app;
};

TEST_F(LoaderTest, LoadCompletesOverFramesWithProgressAndReleaseFreesTheAsset) {
  AsyncLoader::SetLatencyFrames(4);
  AsyncHandle h = AsyncLoader::LoadAssetAsync("data/Tuning.asset");
  EXPECT_FALSE(h->IsDone());
  EXPECT_FLOAT_EQ(h->Progress(), 0.0f);
  EXPECT_EQ(h->Result(), nullptr);
  std::vector<float> progress;
  while (!h->IsDone() && progress.size() < 10) {
    app.RunFrames(1);
    progress.push_back(h->Progress());
  }
  EXPECT_EQ(progress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
  ASSERT_TRUE(h->Result<Tuning>());
  EXPECT_FLOAT_EQ(h->Result<Tuning>()->speed, 3.0f);
  EXPECT_EQ(h->Result<Prefab>(), nullptr);  // not a template

  EXPECT_EQ(ContentDatabase::Main().UnloadUnusedAssets(), 0);  // the handle holds it
  AsyncLoader::Release(h);
  EXPECT_FALSE(h->IsValid());
  EXPECT_EQ(h->Result(), nullptr);
  EXPECT_EQ(ContentDatabase::Main().UnloadUnusedAssets(), 1);
  EXPECT_FALSE(ContentDatabase::Main().IsLoaded("data/Tuning.asset"));
}

TEST_F(LoaderTest, ZeroLatencyCompletesInsideTheCallAndFailuresHaveNoResult) {
  AsyncLoader::SetLatencyFrames(0);
  AsyncHandle h = AsyncLoader::LoadAssetAsync("data/Tuning.asset");
  EXPECT_TRUE(h->IsDone());
  EXPECT_TRUE(h->Result<Tuning>());
  LogCapture log;
  AsyncHandle missing = AsyncLoader::LoadAssetAsync("data/Nope.asset");
  EXPECT_TRUE(missing->IsDone());
  EXPECT_TRUE(missing->Failed());
  EXPECT_TRUE(missing->IsValid());
  EXPECT_TRUE(log.Contains(LogType::Error, "content/data/Nope.asset: missing file"));

  // Releasing keeps the outcome: a load that worked did not fail, one that failed still did.
  AsyncLoader::Release(h);
  AsyncLoader::Release(missing);
  EXPECT_FALSE(h->Failed());
  EXPECT_TRUE(missing->Failed());
  EXPECT_FALSE(h->IsValid());
  EXPECT_FALSE(missing->IsValid());
}

TEST_F(LoaderTest, CopyLoadBuildsWhenDoneAndReleasingTheCopyDestroysIt) {
  AsyncLoader::SetLatencyFrames(2);
  SceneObject* parent = SceneObject::Create("Parent");
  parent->transform().SetPosition(Vec3(0, 10, 0));
  AsyncHandle h = AsyncLoader::InstantiateAsync("prefabs/Coin.prefab", &parent->transform(), false);
  EXPECT_EQ(h->Instance(), nullptr);
  EXPECT_EQ(SceneManager::FindObjectByName("Coin"), nullptr);
  app.RunFrames(2);
  ASSERT_TRUE(h->IsDone());
  SceneObject* coin = h->Instance();
  ASSERT_TRUE(coin);
  EXPECT_EQ(coin->transform().Parent(), &parent->transform());
  EXPECT_NEAR(coin->transform().Position().y, 12, 1e-5);
  Ref<SceneObject> ref(coin);
  AsyncLoader::ReleaseInstance(h);
  app.RunFrames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(h->IsValid());

  // A pending load released before it completes never builds anything.
  AsyncHandle cancelled = AsyncLoader::InstantiateAsync("prefabs/Coin.prefab");
  AsyncLoader::Release(cancelled);
  app.RunFrames(3);
  EXPECT_EQ(SceneManager::FindObjectByName("Coin"), nullptr);
  EXPECT_EQ(AsyncLoader::PendingCount(), 0);
}

// A later application, even one that takes the place of the first in memory, starts with no
// pending loads of the first and drives its own by itself.
TEST(LoaderApps, ALaterApplicationDrivesPendingLoads) {
  test::TempContent content;
  content.Write("build.json", R"({"scenes": []})");
  content.Write("prefabs/Coin.prefab", R"({"name": "Coin"})");
  std::optional<Application> app;
  app.emplace();
  ASSERT_TRUE(ContentDatabase::Load(content.Dir()));
  AsyncLoader::SetLatencyFrames(2);
  AsyncLoader::Release(AsyncLoader::LoadAssetAsync("prefabs/Coin.prefab"));
  app->RunFrames(1);
  app.reset();
  app.emplace();  // same storage, so the same address
  EXPECT_EQ(AsyncLoader::PendingCount(), 0);
  ASSERT_TRUE(ContentDatabase::Load(content.Dir()));
  AsyncLoader::SetLatencyFrames(2);
  AsyncHandle h = AsyncLoader::InstantiateAsync("prefabs/Coin.prefab");
  app->RunFrames(3);
  // Built by the frame hook, not by a query on the handle.
  EXPECT_NE(SceneManager::FindObjectByName("Coin"), nullptr);
  EXPECT_TRUE(h->IsDone());
}

}  // namespace
}  // namespace engine
