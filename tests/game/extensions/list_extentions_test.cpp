// Random picks and copies of lists.
#include "game/framework/extensions/list_extentions.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/content/content_database.h"
#include "engine/content/content_types.h"
#include "engine/core/component.h"
#include "engine/math/random.h"
#include "engine/pool/object_pool.h"
#include "tests/engine/content/content_test_util.h"

namespace vorn {
namespace {

using ListExtentions::GetRandom;

// The pick is random, so the calls are repeated; a bound one too high would be likely to show
// within 50 rounds.
TEST(ListExtentions, OneElementListAlwaysGivesItAndIndexZero) {
  const std::vector<std::string> list{"only"};
  for (int i = 0; i < 50; ++i) {
    std::optional<int> index;
    EXPECT_EQ(GetRandom(list), "only");
    EXPECT_EQ(GetRandom(list, index), "only");
    EXPECT_EQ(index, 0);
    // Cleared so that the last check can pass only if the three-argument call writes the index
    // itself. Its empty braces exclude nothing.
    index.reset();
    EXPECT_EQ(GetRandom(list, {}, index), "only");
    EXPECT_EQ(index, 0);
  }
}

TEST(ListExtentions, ExcludingAllButOneGivesThatOne) {
  // The values differ from their positions, so treating the exclusions as values, or reporting the
  // value as the index, would fail. Excluding positions 0 to 3 leaves position 4, which holds 14.
  const std::vector<int> list{10, 11, 12, 13, 14};
  for (int i = 0; i < 50; ++i) {
    std::optional<int> index;
    EXPECT_EQ(GetRandom(list, {0, 1, 2, 3}, index), 14);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(GetRandom(list, {3, 1, 0, 2}), 14);  // order of the exclusions does not matter
  }
}

// Every element is reachable and picks are roughly uniform: catches an upper bound that is off by one.
TEST(ListExtentions, PicksCoverEveryIndexUniformly) {
  // A fixed seed repeats the same draws on every run, so the statistical limits below cannot pass
  // once and fail the next time.
  engine::Random::InitState(1234);
  // Each value equals its index, so a picked value can be used directly as the slot to count in.
  const std::vector<int> list{0, 1, 2, 3};
  std::array<int, 4> plain{}, reported{}, excluded{};
  const int draws = 8000;
  for (int i = 0; i < draws; ++i) {
    ++plain[static_cast<std::size_t>(GetRandom(list))];
    std::optional<int> index;
    const int v = GetRandom(list, index);
    // An ASSERT, because the next lines dereference the optional and must not run if it is empty.
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(v, list[static_cast<std::size_t>(*index)]);
    ++reported[static_cast<std::size_t>(*index)];
    // Out-of-range exclusions never match; index 1 is the only real one.
    ++excluded[static_cast<std::size_t>(GetRandom(list, {-1, 1, 4, 99}))];
  }
  // 8000 draws over 4 slots give 2000 expected, and 10 percent allows 1800 to 2200. The standard
  // deviation is about 39, so an even generator stays well inside.
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_NEAR(plain[k], draws / 4, draws / 4 * 0.1) << "index " << k;
    EXPECT_NEAR(reported[k], draws / 4, draws / 4 * 0.1) << "index " << k;
  }
  EXPECT_EQ(excluded[1], 0);
  // With index 1 excluded its share has to spread evenly over the other three: 8000 / 3 is 2666 in
  // whole numbers, give or take about 267.
  for (std::size_t k : {0u, 2u, 3u}) EXPECT_NEAR(excluded[k], draws / 3, draws / 3 * 0.1) << "index " << k;
}

TEST(ListExtentions, PicksFollowTheEngineSeed) {
  const std::vector<int> list{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // Seeding happens inside the lambda, so both runs start from the same state whichever argument
  // of EXPECT_EQ is evaluated first. Equal lists then show that GetRandom draws from the engine's
  // generator and nothing else.
  auto run = [&] {
    engine::Random::InitState(99);
    std::vector<int> picks;
    for (int i = 0; i < 20; ++i) picks.push_back(GetRandom(list, {2}));
    return picks;
  };
  EXPECT_EQ(run(), run());
}

TEST(ListExtentions, PickingFromNothingThrows) {
  const std::vector<int> empty;
  const std::vector<int> two{1, 2};
  std::optional<int> index;
  EXPECT_THROW(GetRandom(empty), std::out_of_range);
  EXPECT_THROW(GetRandom(empty, index), std::out_of_range);
  EXPECT_THROW(GetRandom(empty, {}), std::out_of_range);
  // Caught by hand so the message can be compared too. It tells a fully excluded list apart from
  // an empty one, though both throw the same type.
  try {
    GetRandom(two, {0, 1}, index);
    FAIL() << "expected std::out_of_range";
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "ListExtentions::GetRandom: every index of the list is excluded");
  }
  // The index has been passed to two failing calls by now, and a call that throws must leave it
  // unset.
  EXPECT_FALSE(index.has_value());
}

TEST(ListExtentions, CloneIsAShallowCopyWithExactCapacity) {
  std::vector<std::shared_ptr<int>> list;
  // The spare room is deliberate: a clone that took over the capacity would report 16, not 3.
  list.reserve(16);
  for (int i = 0; i < 3; ++i) list.push_back(std::make_shared<int>(i));
  auto copy = ListExtentions::Clone(list);
  EXPECT_EQ(copy, list);  // the same pointers, in order
  EXPECT_EQ(copy.capacity(), 3u);
  *list[1] = 42;
  // Both lists own the same integers, so a write through one is seen through the other.
  EXPECT_EQ(*copy[1], 42);
  EXPECT_TRUE(ListExtentions::Clone(std::vector<int>{}).empty());
}

// Stands for elements held by unique_ptr, which cannot be copied and must be cloned through the
// base. The virtual destructor is needed because copies are deleted through a Shape pointer.
struct Shape {
  virtual ~Shape() = default;
  virtual std::unique_ptr<Shape> Clone() const = 0;
  virtual std::string Name() const = 0;
};
struct Circle : Shape {
  // Builds the copy as the derived type, so a clone made through a Shape pointer keeps its own
  // Name. The caller owns the result.
  std::unique_ptr<Shape> Clone() const override { return std::make_unique<Circle>(*this); }
  std::string Name() const override { return "circle"; }
};
struct Box : Shape {
  std::unique_ptr<Shape> Clone() const override { return std::make_unique<Box>(*this); }
  std::string Name() const override { return "box"; }
};

// Stands for elements held by value whose Clone returns a value. A plain copy keeps clones as it
// was and Clone adds one, so the count tells which of the two was used.
struct Counted {
  int value = 0;
  int clones = 0;
  Counted Clone() const { return Counted{value, clones + 1}; }
};

TEST(ListExtentions, DeepCloneClonesEveryElementInOrder) {
  std::vector<std::unique_ptr<Shape>> shapes;
  shapes.push_back(std::make_unique<Box>());
  shapes.push_back(std::make_unique<Circle>());
  auto copy = ListExtentions::DeepClone(shapes);
  // Stops here if the size is wrong, as the lines below index into the copy.
  ASSERT_EQ(copy.size(), 2u);
  EXPECT_EQ(copy[0]->Name(), "box");
  EXPECT_EQ(copy[1]->Name(), "circle");
  EXPECT_NE(copy[0].get(), shapes[0].get());

  auto values = ListExtentions::DeepClone(std::vector<Counted>{{1, 0}, {2, 0}});
  EXPECT_EQ(values[0].value, 1);
  EXPECT_EQ(values[1].value, 2);
  EXPECT_EQ(values[1].clones, 1);  // made by Clone, not copied

  // A null element has nothing to clone, so the call must throw instead of passing the null on
  // into the copy.
  shapes.push_back(nullptr);
  EXPECT_THROW(ListExtentions::DeepClone(shapes), std::invalid_argument);
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// Order in which pooled copies hear that they were despawned.
std::vector<std::string>* gDespawned = nullptr;
// Appends the name of its object when the pool takes it back, which exposes both the order and the
// number of despawns. With no list attached it does nothing.
struct Pooled : engine::Component, engine::IPoolable {
  void OnDespawned() override {
    if (gDespawned) gDespawned->push_back(gameObject().Name());
  }
};

// Cached lists of spawned copies (as objects or as their root components) go back to the pool at
// once, in order, and are left empty; a copy the pool holds again is reused by the next spawn.
TEST(ListExtentions, DespawnCachedListReturnsEveryCopyToThePoolAndEmptiesTheList) {
  // Declared first and so destroyed last, after the content, the database and the prefab handle.
  engine::Application app;
  // The prefab text below refers to the component by this name, so it is registered before the
  // prefab is loaded.
  engine::ContentTypes::Component<Pooled>("Pooled");
  engine::test::TempContent content;
  content.Write("prefabs/Copy.prefab", R"({"name": "Copy", "components": [{"type": "Pooled"}]})");
  engine::ContentDatabase db(content.Dir());
  auto prefab = db.LoadPrefab("prefabs/Copy.prefab");
  ASSERT_TRUE(prefab);
  std::vector<std::string> despawned;
  gDespawned = &despawned;

  std::vector<engine::SceneObject*> objects;
  // The copies come from one prefab, so they are given different names to make the despawn order
  // readable in the log.
  for (const char* name : {"a", "b", "c"}) {
    objects.push_back(engine::ObjectPool::Spawn(prefab, engine::Vec3(0, 0, 0), engine::QuatIdentity));
    ASSERT_TRUE(objects.back());
    objects.back()->SetName(name);
  }
  // The call below empties the list, so the pointers are kept here to look at the copies
  // afterwards. They stay usable because the pool holds the copies instead of destroying them.
  std::vector<engine::SceneObject*> copies = objects;
  ListExtentions::DespawnCachedList(objects);
  EXPECT_TRUE(objects.empty());
  EXPECT_EQ(despawned, (std::vector<std::string>{"a", "b", "c"}));
  for (engine::SceneObject* copy : copies) {
    EXPECT_FALSE(copy->ActiveSelf()) << "deactivated at once, not at the end of the frame";
    EXPECT_FALSE(engine::ObjectPool::IsSpawned(copy));
  }
  EXPECT_EQ(engine::ObjectPool::InactiveCount(*prefab), 3);

  despawned.clear();
  // The same call with component pointers: the pool held 3 idle copies, two are taken out again
  // leaving 1, and despawning brings it back to 3, so no new copy was made.
  std::vector<Pooled*> components;
  for (int i = 0; i < 2; ++i)
    components.push_back(engine::ObjectPool::Spawn<Pooled>(prefab, engine::Vec3(0, 0, 0), engine::QuatIdentity));
  EXPECT_EQ(engine::ObjectPool::InactiveCount(*prefab), 1) << "two copies were reused";
  ListExtentions::DespawnCachedList(components);
  EXPECT_TRUE(components.empty());
  EXPECT_EQ(despawned.size(), 2u);
  EXPECT_EQ(engine::ObjectPool::InactiveCount(*prefab), 3);
  // The global points at a vector local to this test, so it is cleared before that vector goes
  // away.
  gDespawned = nullptr;
}

}  // namespace
}  // namespace vorn
