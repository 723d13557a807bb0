// In-game pools: registration of the pool controllers, spawning and despawning through them,
// copies that die without the pool, and the win effect.
#include <gtest/gtest.h>

#include "engine/content/content_types.h"
#include "engine/pool/object_pool.h"
#include "game/pools/game_play_pool_system.h"
#include "game/pools/pools_content_types.h"
#include "engine/render/shape_renderer.h"
#include "game/pools/shape_burst.h"
#include "game/pools/win_fx_pool_controller.h"
#include "tests/engine/content/content_test_util.h"
#include "tests/game/flow/flow_fixture.h"

namespace poolstest {
namespace {

using engine::LogType;
using engine::ObjectPool;
using engine::SceneObject;
using vorn::GamePlayPoolSystem;
using vorn::Vorn;

// Coin holds a pointer to the controller while the controller's base is instantiated with Coin, so
// one of the two has to be declared first.
class CoinPoolController;
// A pooled component whose despawn hook can be armed to interfere with the pool in the middle of a
// walk. With both hooks left empty, OnDespawned does nothing.
struct Coin : engine::Component, engine::IPoolable {
  // Hooks of one copy that destroy another copy, or spawn a new one through the same pool.
  engine::Ref<SceneObject> destroyOnDespawn;
  // Not owned, and good for one use: OnDespawned clears it when it fires.
  CoinPoolController* spawnOnDespawn = nullptr;
  std::shared_ptr<engine::Prefab> spawnTemplate;
  // Only declared here, because its body calls Spawn on the controller, which is still an
  // incomplete type at this point.
  void OnDespawned() override;
};
// Has no relation to Coin, which makes it the wrong class for a coin controller to hand out.
struct Gem : engine::Component {};

// Both controllers are empty and pool the same component; they differ only in type. The pool
// system looks controllers up by class, so a second type is needed to have two registered side by
// side.
class CoinPoolController : public vorn::BaseInGamePoolController<Coin> {};
class OtherCoinPoolController : public vorn::BaseInGamePoolController<Coin> {};

// Destroys the other copy first and spawns afterwards, so one despawn both removes a copy the walk
// has yet to reach and adds new ones.
void Coin::OnDespawned() {
  if (auto* other = destroyOnDespawn.Get()) engine::DestroyImmediate(other);
  // std::exchange empties the field before the first Spawn, so the hook cannot fire again if this
  // same copy is taken from the pool and later despawned. Eight spawns far exceed the three coins
  // the test starts with, which puts real pressure on code that walks the live list.
  if (CoinPoolController* pool = std::exchange(spawnOnDespawn, nullptr))
    for (int i = 0; i < 8; ++i) pool->Spawn<Coin>(spawnTemplate, engine::Vec3(0), engine::QuatIdentity);
}

// Boots the app with two test components and three small prefabs written to temporary content. The
// component types are registered before a prefab is loaded, because the JSON refers to them by
// name.
class PoolsTest : public flowtest::FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    vorn::RegisterPoolsContentTypes();
    engine::ContentTypes::Component<Coin>("Coin");
    engine::ContentTypes::Component<Gem>("Gem");
    content.Write("prefabs/Coin.prefab", R"({"name": "Coin", "components": [{"type": "Coin"}]})");
    content.Write("prefabs/Gem.prefab", R"({"name": "Gem", "components": [{"type": "Gem"}]})");
    content.Write("prefabs/WinFX.prefab",
                  R"({"name": "WinFX", "components": [{"type": "ShapeBurst", "count": 5, "lifetime": 0.5,
                       "colors": ["#FF0000", "#00FF00"]}]})");
    // Created after the three writes, so the prefab files exist when the database opens the
    // folder.
    db = std::make_unique<engine::ContentDatabase>(content.Dir());
    coin = db->LoadPrefab("prefabs/Coin.prefab");
    BootApp();
    // Fetched only after BootApp, as the systems come up with the app.
    pools = Vorn::GetSystem<GamePlayPoolSystem>();
  }
  // Adds the controller to a fresh object, which owns it. Enabling is what registers it with the
  // pool system, so a placed controller can be looked up at once; the returned pointer dies with
  // its object.
  template <class C>
  C* Place(const char* name = "Pool") {
    return &SceneObject::Create(name)->AddComponent<C>();
  }
  // Places the copies at x = 0, 1, 2 and so on, and returns them in spawn order, which the tests
  // rely on when they compare with SpawnedObjects().
  std::vector<Coin*> SpawnCoins(CoinPoolController& pool, int n) {
    std::vector<Coin*> out;
    for (int i = 0; i < n; ++i) out.push_back(pool.Spawn<Coin>(coin, engine::Vec3(float(i), 0, 0), engine::QuatIdentity));
    return out;
  }

  // Declared before the database and the prefab, so it is destroyed after them and the content
  // folder outlasts its users.
  engine::test::TempContent content;
  std::unique_ptr<engine::ContentDatabase> db;
  std::shared_ptr<engine::Prefab> coin;
  GamePlayPoolSystem* pools = nullptr;
};

// Follows the lookup through enabling, disabling and a duplicate. Lookup depends on the controller
// being enabled, while the registered count stays at one through the off and on cycle.
TEST_F(PoolsTest, EnabledControllersRegisterOncePerClass) {
  auto* first = Place<CoinPoolController>();
  EXPECT_EQ(pools->GetPoolManager<CoinPoolController>(), first);
  first->gameObject().SetActive(false);
  EXPECT_EQ(pools->GetPoolManager<CoinPoolController>(), nullptr);
  first->gameObject().SetActive(true);
  EXPECT_EQ(pools->GetPoolManager<CoinPoolController>(), first);
  EXPECT_EQ(pools->RegisteredCount(), 1) << "enabled, disabled and enabled again: registered once";

  auto* second = Place<CoinPoolController>("Second");
  EXPECT_EQ(pools->GetPoolManager<CoinPoolController>(), first) << "a second of the class is ignored";
  second->SetEnabled(false);
  // The first controller is still enabled here, yet the lookup gives null: the class is removed
  // whichever of its instances is disabled, including the one that was ignored.
  EXPECT_EQ(pools->GetPoolManager<CoinPoolController>(), nullptr) << "disabling either removes the class";

  auto* other = Place<OtherCoinPoolController>();
  EXPECT_EQ(pools->GetPoolManager<OtherCoinPoolController>(), other);
  EXPECT_EQ(pools->GetPoolManager<vorn::WinFXPoolController>(), nullptr);
}

TEST_F(PoolsTest, DespawnReturnsOnlyWhatTheControllerSpawned) {
  auto* pool = Place<CoinPoolController>();
  std::vector<Coin*> coins = SpawnCoins(*pool, 3);
  // Taken from the same prefab but straight from ObjectPool, so the controller has no record of it
  // even though its class is right.
  Coin* stranger = ObjectPool::Spawn<Coin>(coin, engine::Vec3(9, 0, 0), engine::QuatIdentity);
  pool->Despawn(stranger);
  EXPECT_TRUE(ObjectPool::IsSpawned(&stranger->gameObject())) << "not spawned through this controller";
  EXPECT_EQ(pool->SpawnedObjects().size(), 3u);

  pool->Despawn(coins[1]);
  EXPECT_FALSE(coins[1]->gameObject().ActiveSelf());
  // The remaining copies keep their spawn order when one is taken out of the middle.
  EXPECT_EQ(pool->SpawnedObjects(), (std::vector<Coin*>{coins[0], coins[2]}));

  pool->DespawnAll();
  EXPECT_TRUE(pool->SpawnedObjects().empty());
  for (Coin* c : coins) EXPECT_FALSE(ObjectPool::IsSpawned(&c->gameObject()));
  // Three, not four: coins[1] went back alone, the other two through DespawnAll, and the stranger
  // is still out in the world.
  EXPECT_EQ(ObjectPool::InactiveCount(*coin), 3);
  pool->DespawnAll();  // nothing left: nothing happens
  EXPECT_EQ(ObjectPool::InactiveCount(*coin), 3);
}

TEST_F(PoolsTest, SpawnUnderAParentAndCopiesThatDieWithIt) {
  auto* pool = Place<CoinPoolController>();
  SceneObject* level = SceneObject::Create("Level");
  level->transform().SetPosition(engine::Vec3(0, 0, 10));
  Coin* child = pool->Spawn<Coin>(coin, &level->transform(), false);
  Coin* loose = pool->Spawn<Coin>(coin, engine::Vec3(1, 2, 3), engine::QuatIdentity);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->transform().Parent(), &level->transform());
  EXPECT_EQ(loose->transform().Position(), engine::Vec3(1, 2, 3));

  // Destroying the parent takes the child copy with it without going through the pool. The
  // controller may still hold an entry for it, and DespawnAll has to get past that entry and
  // return the loose copy.
  engine::DestroyImmediate(level);
  pool->DespawnAll();
  EXPECT_FALSE(loose->gameObject().ActiveSelf());
  EXPECT_TRUE(pool->SpawnedObjects().empty());
  EXPECT_EQ(log.CountOfType(LogType::Exception), 0);
}

// While coins[0] is being returned, its hook destroys coins[1] and spawns eight more. The walk has
// to skip the dead copy, still reach coins[2], and leave the newcomers alone.
TEST_F(PoolsTest, DespawnAllWalksASnapshotWhileHooksDestroyCopies) {
  auto* pool = Place<CoinPoolController>();
  std::vector<Coin*> coins = SpawnCoins(*pool, 3);
  coins[0]->destroyOnDespawn = &coins[1]->gameObject();
  coins[0]->spawnOnDespawn = pool;
  coins[0]->spawnTemplate = coin;
  // Held through a Ref so that a destroyed copy shows up as null in the ASSERT below, where a raw
  // pointer would dangle.
  engine::Ref<SceneObject> last = &coins[2]->gameObject();
  pool->DespawnAll();
  ASSERT_NE(last.Get(), nullptr);
  EXPECT_FALSE(last->ActiveSelf()) << "the copy after the destroyed one is still returned";
  // The three original copies are gone from the record, one destroyed and two returned, which
  // leaves exactly the eight spawned by the hook.
  EXPECT_EQ(pool->SpawnedObjects().size(), 8u) << "copies spawned during the walk stay recorded, out in the world";
  for (Coin* c : pool->SpawnedObjects()) EXPECT_TRUE(c->gameObject().ActiveSelf());
  EXPECT_EQ(log.CountOfType(LogType::Exception), 0);
}

TEST_F(PoolsTest, ACopyOfAnotherClassIsRefused) {
  auto* pool = Place<CoinPoolController>();
  auto gem = db->LoadPrefab("prefabs/Gem.prefab");
  // Spawn is a template, so asking a coin controller for a Gem compiles and the mismatch is found
  // at run time. By then a copy has been taken from the pool, and it has to be given back before
  // the exception leaves.
  EXPECT_THROW(pool->Spawn<Gem>(gem, engine::Vec3(0), engine::QuatIdentity), std::logic_error);
  EXPECT_TRUE(pool->SpawnedObjects().empty());
  EXPECT_EQ(ObjectPool::InactiveCount(*gem), 1) << "the copy went back to the pool";
}

// Controllers are emptied in turn, and one of them may disappear during another's turn. The
// service must notice that before it calls into it.
TEST_F(PoolsTest, ServiceDespawnsEveryControllerAndSkipsDeadOnes) {
  pools->DespawnAll();  // nothing registered: nothing happens
  auto* a = Place<CoinPoolController>("A");
  auto* b = Place<OtherCoinPoolController>("B");
  std::vector<Coin*> fromA = SpawnCoins(*a, 2);
  Coin* fromB = b->Spawn<Coin>(coin, engine::Vec3(0), engine::QuatIdentity);
  // A's first copy takes B's controller down while A is being emptied.
  fromA[0]->destroyOnDespawn = &b->gameObject();
  pools->DespawnAll();
  EXPECT_TRUE(a->SpawnedObjects().empty());
  EXPECT_FALSE(fromA[1]->gameObject().ActiveSelf());
  // Only B's controller was destroyed, and nobody else knows about its copy, so that copy stays
  // spawned.
  EXPECT_TRUE(ObjectPool::IsSpawned(&fromB->gameObject())) << "its controller died before its turn";
  EXPECT_EQ(pools->GetPoolManager<OtherCoinPoolController>(), nullptr);
  EXPECT_EQ(log.CountOfType(LogType::Exception), 0);
}

TEST_F(PoolsTest, WinEffectIsABurstOfColouredShapesThatEnds) {
  auto* fx = Place<vorn::WinFXPoolController>("WinFX pool");
  // The controller is given its prefab by hand here; SetWinFx spawns from it.
  fx->SetWinFXPrefab(db->LoadPrefab("prefabs/WinFX.prefab"));
  EXPECT_EQ(pools->GetPoolManager<vorn::WinFXPoolController>(), fx);
  vorn::ShapeBurst* burst = fx->SetWinFx(engine::Vec3(0, 1, 4), engine::QuatIdentity);
  ASSERT_NE(burst, nullptr);
  EXPECT_EQ(burst->transform().Position(), engine::Vec3(0, 1, 4));
  ASSERT_EQ(burst->Shapes().size(), 5u);
  // The prefab lists red and green for five shapes, so the first two shapes must not share a
  // colour.
  EXPECT_NE(burst->Shapes()[0]->GetComponent<engine::ShapeRenderer>()->Color(),
            burst->Shapes()[1]->GetComponent<engine::ShapeRenderer>()->Color());
  EXPECT_TRUE(burst->IsPlaying());
  app.RunFrames(10);
  EXPECT_NE(burst->Shapes()[0]->transform().LocalPosition(), engine::Vec3(0)) << "the shapes fly out";
  // With the ten frames before, forty frames have passed, which the test expects to outlast the
  // burst's lifetime of 0.5.
  app.RunFrames(30);
  EXPECT_FALSE(burst->IsPlaying());
  for (SceneObject* s : burst->Shapes()) EXPECT_FALSE(s->ActiveSelf());

  // Goes through the service and not the controller, which shows that the win effect is returned
  // along with the other pools.
  pools->DespawnAll();
  EXPECT_FALSE(burst->gameObject().ActiveSelf());
  // The same pointer must come back, restarted, and still with five shapes: a reused burst may not
  // add a second set to the first.
  vorn::ShapeBurst* again = fx->SetWinFx(engine::Vec3(0), engine::QuatIdentity);
  EXPECT_EQ(again, burst) << "reused from the pool";
  EXPECT_TRUE(again->IsPlaying()) << "and plays again";
  EXPECT_EQ(again->Shapes().size(), 5u);
}

}  // namespace
}  // namespace poolstest
