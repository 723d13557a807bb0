// The level reader keeps each object's colliders between frames: what it hands out must match a
// fresh search of the object's components after every kind of change to them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/autoplay/level_reader.h"
#include "game/gameplay/level_objects/level_objects.h"
#include "tests/support/gameplay_fixture.h"

namespace {

using engine::SceneObject;

// One change made between two reads. The application is passed along because some changes only
// take effect once a frame has run.
struct Step {
  const char* what;
  std::function<void(SceneObject&, engine::Application&)> change;
};

// Searches afresh on each call, so the index counts the colliders present now. An index past the
// end throws instead of returning null.
engine::Collider* Nth(SceneObject& o, size_t n) { return o.GetComponents<engine::Collider>().at(n); }

TEST(ColliderList, MatchesASearchOfTheComponentsAfterEveryChange) {
  engine::Application app;
  engine::physics::Install(app);
  SceneObject* object = SceneObject::Create("Volume");
  object->AddComponent<engine::BoxCollider>();
  // The steps build on each other, so their order matters. The box is joined by a sphere and a
  // plain component; the box goes, leaving the sphere; the sphere is swapped for a capsule; the
  // capsule is destroyed, leaving no collider.
  const std::vector<Step> steps = {
      {"unchanged", [](SceneObject&, engine::Application&) {}},
      {"a trigger added", [](SceneObject& o, engine::Application&) {
         o.AddComponent<engine::SphereCollider>().SetIsTrigger(true);
       }},
      {"another kind of component added", [](SceneObject& o, engine::Application&) {
         // The number of components changes here but the colliders do not, so the list must not
         // pick up the newcomer.
         o.AddComponent<engine::Component>();
       }},
      {"the first queued for destruction", [](SceneObject& o, engine::Application&) {
         // Only queued: whether it still counts until the frame ends is settled by GetComponents,
         // and the list has to agree with it either way.
         engine::Destroy(Nth(o, 0));
       }},
      {"a frame later, gone", [](SceneObject&, engine::Application& a) { a.RunFrame(); }},
      // One gone at the end of a frame and one added in the next: as many components as before.
      {"swapped across a frame", [](SceneObject& o, engine::Application& a) {
         // Index 0 is the sphere by now. A list that compared only the number of components would
         // still hand it out after the capsule took its place.
         engine::Destroy(Nth(o, 0));
         a.RunFrame();
         o.AddComponent<engine::CapsuleCollider>();
       }},
      {"destroyed at once", [](SceneObject& o, engine::Application&) { engine::DestroyImmediate(Nth(o, 0)); }},
  };
  // One list serves all the steps. It is read once before the loop so that it already holds
  // something that could go stale.
  vorn::autoplay::ColliderList list;
  EXPECT_EQ(list.Of(*object), object->GetComponents<engine::Collider>()) << "first read";
  for (const Step& step : steps) {
    step.change(*object, app);
    EXPECT_EQ(list.Of(*object), object->GetComponents<engine::Collider>()) << step.what;
  }
}

// Destruction hooks run while the object's components are still on it, marked as going.
TEST(ColliderList, LeavesOutCollidersWhoseDestructionHasBegun) {
  // Gives the test a moment inside the destruction to read from. The function must be set before
  // the object goes, as calling an empty std::function throws.
  struct Probe : engine::Component {
    std::function<void()> onDestroyed;
    void OnDestroyed() override { onDestroyed(); }
  };
  engine::Application app;
  engine::physics::Install(app);
  SceneObject* object = SceneObject::Create("Volume");
  object->AddComponent<engine::BoxCollider>();
  auto& probe = object->AddComponent<Probe>();
  vorn::autoplay::ColliderList list;
  // The list has to hold the collider before the destruction, or an empty answer in the hook would
  // prove nothing about dropping it.
  ASSERT_EQ(list.Of(*object).size(), 1u);
  // Starts with one null entry so that it is not empty: the check at the end then also fails if
  // the hook never ran.
  std::vector<engine::Collider*> seen{nullptr};
  probe.onDestroyed = [&] { seen = list.Of(*object); };
  engine::DestroyImmediate(object);
  EXPECT_TRUE(seen.empty());
}

}  // namespace

// The reader hands out one view that it fills again on every read: after the level changed, it
// must read as a reader that has never read before would, and place things where the transforms
// say they are.
namespace {

using gameplay_test::GameplayTest;
using gameplay_test::Runner;
using gameplay_test::Victim;

// Turns a view into text so that two views can be compared at once and a failure shows both. The
// order of the objects counts, and to_string keeps six decimals. A field left out here is not
// compared.
std::string Describe(const vorn::autoplay::LevelView& v) {
  std::string s = "runner " + std::to_string(v.runner.x) + " " + std::to_string(v.runner.bodyX) + " " +
                  std::to_string(v.runner.z) + " " + std::to_string(v.runner.belts) + " lateral " +
                  std::to_string(v.lateralSpeed) + (v.onZipline ? " zipline" : "") + "\n";
  for (const auto& o : v.objects)
    s += std::to_string(static_cast<int>(o.kind)) + " " + std::to_string(o.x) + " " + std::to_string(o.z) + " " +
         std::to_string(o.halfWidth) + " " + std::to_string(o.halfDepth) + (o.worthTouching ? " worth" : "") + "\n";
  return s;
}

TEST_F(GameplayTest, EveryReadOfTheLevelIsAFreshOne) {
  auto* level = SceneObject::Create("Level");
  // Moved and turned so that local and world positions differ: a reader that ignored the parent
  // would be caught.
  level->transform().SetPositionAndRotation(engine::Vec3(0.5f, 0, 3.0f), engine::AngleAxis(15.0f, engine::Vec3Up));
  Runner runner = MakeRunner(engine::Vec3(0, 0, 0));
  runner.object->transform().SetParent(&level->transform(), false);
  Victim near = MakeVictim(engine::Vec3(1.0f, 0, 4.0f), &level->transform());
  Victim far = MakeVictim(engine::Vec3(-1.0f, 0, 9.0f), &level->transform());
  MakeVictim(engine::Vec3(0.2f, 0, 1.0f), &near.object->transform());  // one inside another, read in walk order
  // This reader lives through all the steps, so anything it keeps from one read can go wrong in
  // the next.
  vorn::autoplay::LevelReader kept;
  kept.Reset();
  // The lambdas work on the captured runner and victims and ignore their arguments, which are
  // there only because Step is shared. The destroyed victim comes last and takes the one nested
  // inside it along, leaving only the far one.
  const std::vector<Step> steps = {
      {"nothing changed", [](SceneObject&, engine::Application&) {}},
      {"the runner moved",
       [&](SceneObject&, engine::Application&) { runner.object->transform().SetLocalPosition(engine::Vec3(0.7f, 0, 2.5f)); }},
      {"a victim moved", [&](SceneObject&, engine::Application&) { far.object->transform().SetLocalPosition(engine::Vec3(0, 0, 6)); }},
      {"a victim went", [&](SceneObject&, engine::Application&) { engine::DestroyImmediate(near.object); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(*level, app_);
    const vorn::autoplay::LevelView* view = kept.Read();
    ASSERT_NE(view, nullptr);
    // A new reader for each step has nothing kept from before, so its view is the reference. Each
    // reader fills its own view, so both pointers can be used side by side.
    vorn::autoplay::LevelReader fresh;
    const vorn::autoplay::LevelView* expected = fresh.Read();
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(Describe(*view), Describe(*expected));
    // The victims in the order a search for their theft volumes gives.
    std::vector<float> searched, read;
    // The expected x is worked out from the theft volume's first collider, in world space, without
    // the reader. Comparing the lists in sequence checks the order as well as the places.
    for (auto* theft : engine::FindObjectsOfType<vorn::VictimBeltTheftTrigger>())
      searched.push_back(theft->transform().TransformPoint(Nth(theft->gameObject(), 0)->Center()).x);
    for (const auto& o : view->objects)
      if (o.kind == vorn::autoplay::RoadObjectKind::Victim) read.push_back(o.x);
    EXPECT_EQ(read, searched);
    const engine::Vec3 at = runner.object->transform().Position();
    // Compared exactly, not within a tolerance: the reader has to pass on the transform's own
    // position.
    EXPECT_EQ(view->runner.bodyX, at.x);
    EXPECT_EQ(view->runner.z, at.z);
  }
}

// An object is read at its volume's centre, or where it stands when it has no volume, as its
// volume comes and goes.
TEST_F(GameplayTest, AnObjectIsReadAtItsVolumeOrWhereItStands) {
  auto* level = SceneObject::Create("Level");
  level->transform().SetPositionAndRotation(engine::Vec3(0.5f, 0, 3.0f), engine::AngleAxis(30.0f, engine::Vec3Up));
  Runner runner = MakeRunner(engine::Vec3(0, 0, 0));
  runner.object->transform().SetParent(&level->transform(), false);
  auto* end = SceneObject::Create("LevelEnd");
  end->transform().SetParent(&level->transform(), false);
  end->transform().SetLocalPosition(engine::Vec3(-0.8f, 0, 20.0f));
  end->AddComponent<vorn::LevelEndTrigger>();
  vorn::autoplay::LevelReader reader;
  reader.Reset();
  // Copies the place out, because the next read fills the same view again. Empty means there was
  // no view or no level end in it.
  auto endRead = [&]() -> std::optional<engine::Vec3> {
    const vorn::autoplay::LevelView* view = reader.Read();
    if (!view) return std::nullopt;
    for (const auto& o : view->objects)
      if (o.kind == vorn::autoplay::RoadObjectKind::LevelEnd) return engine::Vec3(o.x, 0, o.z);
    return std::nullopt;
  };
  // Taken once for all the changes, since only the volume comes and goes and the object never
  // moves.
  const engine::Vec3 stands = end->transform().Position();
  struct Change {
    const char* what;
    std::function<void()> change;
    bool volume;
  };
  // Set by the second change and destroyed by the third, so the changes must run in the order
  // listed.
  engine::BoxCollider* box = nullptr;
  const std::vector<Change> changes = {
      {"no volume", [] {}, false},
      {"a volume off its centre",
       [&] {
         box = &end->AddComponent<engine::BoxCollider>();
         box->SetIsTrigger(true);
         // The centre lies 2.5 away from the object (1.5 across, 2 along), so reading the wrong
         // one of the two places cannot pass.
         box->SetCenter(engine::Vec3(1.5f, 0, -2.0f));
       },
       true},
      {"the volume gone", [&] { engine::DestroyImmediate(box); }, false},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.change();
    const std::optional<engine::Vec3> read = endRead();
    ASSERT_TRUE(read.has_value());
    // The box is read only where the case says there is a volume: before the second change the
    // pointer is null, and after the third its object is gone.
    const engine::Vec3 expected = c.volume ? end->transform().TransformPoint(box->Center()) : stands;
    EXPECT_FLOAT_EQ(read->x, expected.x);
    EXPECT_FLOAT_EQ(read->z, expected.z);
  }
}

}  // namespace
