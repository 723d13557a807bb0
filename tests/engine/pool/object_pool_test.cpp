/*
 * Drives ObjectPool with a prefab whose root and child both carry a component that records its
 * hooks, and compares the record with an exact ordered list. The fixture writes the prefab to
 * temporary content, loads it and points the global event list at its own vector, so each test
 * starts with an empty record. The tests follow one copy through spawn, despawn and reuse, then
 * hand the pool an object it did not make, and destroy a waiting copy together with its parent.
 */
#include "engine/pool/object_pool.h"

#include <gtest/gtest.h>

#include "engine/app/application.h"
#include "engine/core/transform.h"
#include "engine/log/log.h"
#include "tests/engine/content/content_test_util.h"

namespace engine {
namespace {

// Null outside a test. TearDown must clear it because the fixture's vector is declared last and so
// destroyed first, while the Application is still alive: a hook running that late would otherwise
// write to a dead vector.
std::vector<std::string>* gEvents = nullptr;

// Records its hooks and pool notifications, with the name of its object.
struct Effect : Component, IPoolable {
  void OnCreate() override { Log("create"); }
  void OnEnable() override { Log("enable"); }
  void OnDisable() override { Log("disable"); }
  void OnSpawned() override { Log("spawned"); }
  // Notes the active state at the moment of the call, which lets a test prove that the
  // notification comes before the object is switched off.
  void OnDespawned() override { Log(gameObject().ActiveSelf() ? "despawned(active)" : "despawned(inactive)"); }
  void Log(const std::string& what) {
    if (gEvents) gEvents->push_back(gameObject().Name() + ":" + what);
  }
};

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ContentTypes::Component<Effect>("Effect");
    gEvents = &events;
    content.Write("prefabs/Fx.prefab", R"({"name": "Fx", "position": [0, 1, 0], "components": [{"type": "Effect"}],
        "children": [{"name": "Spark", "components": [{"type": "Effect"}]}]})");
    db = std::make_unique<ContentDatabase>(content.Dir());
    fx = db->LoadPrefab("prefabs/Fx.prefab");
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use fx
    // without checking it.
    ASSERT_TRUE(fx);
  }
  void TearDown() override { gEvents = nullptr; }
  Application app;
  test::TempContent content;
  std::unique_ptr<ContentDatabase> db;
  std::shared_ptr<Prefab> fx;
  std::vector<std::string> events;
};

TEST_F(PoolTest, DespawnedCopyIsReusedAndNotified) {
  SceneObject* a = ObjectPool::Spawn(fx, Vec3(5, 0, 0), QuatIdentity);
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->ActiveInHierarchy());
  EXPECT_TRUE(ObjectPool::IsSpawned(a));
  // The whole copy is created and enabled, root before child, before either part hears that it was
  // spawned.
  EXPECT_EQ(events, (std::vector<std::string>{"Fx:create", "Fx:enable", "Spark:create", "Spark:enable", "Fx:spawned",
                                              "Spark:spawned"}));
  events.clear();

  ObjectPool::Despawn(a);
  EXPECT_FALSE(a->ActiveSelf());  // at once, not at the end of the frame
  // One copy counts once, although it is made of two objects.
  EXPECT_EQ(ObjectPool::InactiveCount(*fx), 1);
  EXPECT_EQ(events, (std::vector<std::string>{"Fx:despawned(active)", "Spark:despawned(active)", "Fx:disable",
                                              "Spark:disable"}));
  ObjectPool::Despawn(a);  // already in the pool: nothing
  EXPECT_EQ(ObjectPool::InactiveCount(*fx), 1);
  events.clear();

  SceneObject* parent = SceneObject::Create("Parent");
  parent->transform().SetPosition(Vec3(0, 10, 0));
  SceneObject* b = ObjectPool::Spawn(fx, &parent->transform(), false);
  EXPECT_EQ(b, a);  // the same copy comes back
  EXPECT_TRUE(b->ActiveInHierarchy());
  EXPECT_EQ(b->transform().Parent(), &parent->transform());
  EXPECT_NEAR(b->transform().Position().y, 11, 1e-5);  // template placement, local to the parent
  // No create events this time: reuse only enables the old objects and notifies them again.
  EXPECT_EQ(events, (std::vector<std::string>{"Fx:enable", "Spark:enable", "Fx:spawned", "Spark:spawned"}));
  EXPECT_EQ(ObjectPool::InactiveCount(*fx), 0);

  // With a copy in use, the next spawn makes a new one.
  SceneObject* c = ObjectPool::Spawn(fx, &parent->transform(), true);
  EXPECT_NE(c, b);
  EXPECT_NEAR(c->transform().Position().y, 1, 1e-5);  // template placement kept in world space
}

TEST_F(PoolTest, DespawningAnObjectThePoolDidNotSpawnDestroysItWithAWarning) {
  LogCapture log;
  SceneObject* stranger = SceneObject::Create("Stranger");
  Ref<SceneObject> ref(stranger);
  ObjectPool::Despawn(stranger);
  EXPECT_TRUE(log.Contains(LogType::Warning, "ObjectPool: 'Stranger' was not spawned by the pool; destroying it."));
  // The destroy may be deferred, so a frame runs before the Ref is expected to read as empty.
  app.RunFrames(1);
  EXPECT_FALSE(ref);
}

TEST_F(PoolTest, CopiesDestroyedWhileWaitingAreForgotten) {
  SceneObject* parent = SceneObject::Create("Level");
  SceneObject* a = ObjectPool::Spawn(fx, &parent->transform(), false);
  ObjectPool::Despawn(a);
  DestroyImmediate(parent);  // takes the waiting copy with it
  // The count must drop with the destroyed copy, or the next spawn would hand out a dead object.
  EXPECT_EQ(ObjectPool::InactiveCount(*fx), 0);
  SceneObject* b = ObjectPool::Spawn(fx, Vec3(0, 0, 0), QuatIdentity);
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->ActiveInHierarchy());
  // b is still in use, so this builds another copy. The typed form returns a component, and the
  // name shows that it is the root's Effect, not the one on Spark.
  EXPECT_EQ(ObjectPool::Spawn<Effect>(fx, Vec3(0, 0, 0), QuatIdentity)->gameObject().Name(), "Fx");
}

}  // namespace
}  // namespace engine
