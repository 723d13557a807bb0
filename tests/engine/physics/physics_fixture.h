#pragma once
// Shared helpers for the physics tests: an application that runs one fixed step per frame,
// and small components that record trigger calls and drive bodies.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/test_journal.h"

namespace physics_test {

struct PhysicsJournalTag {};
inline std::vector<std::string>& Journal() { return testing_support::TestJournal<PhysicsJournalTag>(); }

// Writes "enter <own object> <- <other collider's object>" and the like.
class TriggerLog : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider& other) override {
    Journal().push_back("enter " + gameObject().Name() + " <- " + other.gameObject().Name());
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit(engine::Collider& other) override {
    Journal().push_back("exit " + gameObject().Name() + " <- " + other.gameObject().Name());
  }
  std::function<void(engine::Collider&)> onEnter;
};

// Calls fn on every fixed step (before the physics step, as game code does).
class EveryStep : public engine::Component {
 public:
  explicit EveryStep(std::function<void()> fn) : fn_(std::move(fn)) {}
  void OnFixedStep() override { fn_(); }

 private:
  std::function<void()> fn_;
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : app_(engine::Application::Options{false, 0.02}) { engine::physics::Install(app_); }
  // Runs frames until n more fixed steps have run (a frame of 0.02 s holds at most one).
  void Steps(int n) {
    const uint64_t target = engine::PhysicsWorld::Get().StepCount() + n;
    app_.RunUntil([&] { return engine::PhysicsWorld::Get().StepCount() >= target; }, 4 * n + 4);
    ASSERT_EQ(engine::PhysicsWorld::Get().StepCount(), target);
  }

  engine::SceneObject* Box(const std::string& name, engine::Vec3 pos, engine::Vec3 size = engine::Vec3(1.0f),
                           bool trigger = false) {
    auto* o = engine::SceneObject::Create(name);
    o->transform().SetPosition(pos);
    auto& c = o->AddComponent<engine::BoxCollider>();
    c.SetSize(size);
    c.SetIsTrigger(trigger);
    return o;
  }
  engine::RigidBody& Body(engine::SceneObject* o, bool kinematic, bool gravity = true) {
    auto& rb = o->AddComponent<engine::RigidBody>();
    rb.SetIsKinematic(kinematic);
    rb.SetUseGravity(gravity);
    return rb;
  }

  engine::Application app_;
};

}  // namespace physics_test
