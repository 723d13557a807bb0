// The level reader keeps each object's colliders between frames: what it hands out must match a
// fresh search of the object's components after every kind of change to them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/autoplay/level_reader.h"

namespace {

using engine::SceneObject;

struct Step {
  const char* what;
  std::function<void(SceneObject&, engine::Application&)> change;
};

engine::Collider* Nth(SceneObject& o, size_t n) { return o.GetComponents<engine::Collider>().at(n); }

TEST(ColliderList, MatchesASearchOfTheComponentsAfterEveryChange) {
  engine::Application app;
  engine::physics::Install(app);
  SceneObject* object = SceneObject::Create("Volume");
  object->AddComponent<engine::BoxCollider>();
  const std::vector<Step> steps = {
      {"unchanged", [](SceneObject&, engine::Application&) {}},
      {"a trigger added", [](SceneObject& o, engine::Application&) {
         o.AddComponent<engine::SphereCollider>().SetIsTrigger(true);
       }},
      {"another kind of component added", [](SceneObject& o, engine::Application&) {
         o.AddComponent<engine::Component>();
       }},
      {"the first queued for destruction", [](SceneObject& o, engine::Application&) {
         engine::Destroy(Nth(o, 0));
       }},
      {"a frame later, gone", [](SceneObject&, engine::Application& a) { a.RunFrame(); }},
      // One gone at the end of a frame and one added in the next: as many components as before.
      {"swapped across a frame", [](SceneObject& o, engine::Application& a) {
         engine::Destroy(Nth(o, 0));
         a.RunFrame();
         o.AddComponent<engine::CapsuleCollider>();
       }},
      {"destroyed at once", [](SceneObject& o, engine::Application&) { engine::DestroyImmediate(Nth(o, 0)); }},
  };
  vorn::autoplay::ColliderList list;
  EXPECT_EQ(list.Of(*object), object->GetComponents<engine::Collider>()) << "first read";
  for (const Step& step : steps) {
    step.change(*object, app);
    EXPECT_EQ(list.Of(*object), object->GetComponents<engine::Collider>()) << step.what;
  }
}

// Destruction hooks run while the object's components are still on it, marked as going.
TEST(ColliderList, LeavesOutCollidersWhoseDestructionHasBegun) {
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
  ASSERT_EQ(list.Of(*object).size(), 1u);
  std::vector<engine::Collider*> seen{nullptr};
  probe.onDestroyed = [&] { seen = list.Of(*object); };
  engine::DestroyImmediate(object);
  EXPECT_TRUE(seen.empty());
}

}  // namespace
