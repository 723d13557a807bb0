/*
 * Assembles runners, victims and belts from real components, with no content files, and steps them
 * in a small application. The GameplayTest constructor installs physics and tweens before a test
 * can create objects. MakeRunner builds its hands through MakeHand, which fills each one through
 * MakeSlot, while MakeVictim hangs a belt from MakeBelt on the victim. Each builder returns plain
 * pointers to what it made, and a test then advances time with RunUntil or Frames and reads the
 * results through them.
 */
#pragma once
// Runner-gameplay objects built in code for the belt, victim and level-object tests: a runner with
// two hands and a belt holder, victims with a 12-rig belt, and an application whose frames are one
// fixed step long (0.02 s), so hop and step counts read directly.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/scene_manager.h"
#include "engine/log/log.h"
#include "engine/core/scene_object.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/renderer.h"
#include "engine/tween/tween.h"
#include "game/framework/events/event_manager.h"
#include "game/framework/events/events.h"
#include "game/gameplay/belts/belt_chain_renderer.h"
#include "game/gameplay/belts/belt_controller.h"
#include "game/gameplay/belts/belt_path_controller.h"
#include "game/gameplay/belts/belt_rig.h"
#include "game/gameplay/belts/player_belt.h"
#include "game/gameplay/belts/player_hand.h"
#include "game/gameplay/belts/player_hands_controller.h"
#include "game/gameplay/belts/stackable_belt.h"
#include "game/gameplay/level_objects/belt_trap_behaviour.h"
#include "game/gameplay/player/base_player_controller.h"
#include "game/gameplay/victims/base_victim_controller.h"
#include "game/gameplay/victims/victim_behaviours.h"
#include "game/gameplay/victims/victim_movement_controller.h"

namespace gameplay_test {

using engine::SceneObject;
using engine::Transform;
using engine::Vec3;

// A runner that records what reaches it instead of ending the level.
class RecordingPlayer : public vorn::BasePlayerController {
 public:
  // Does not call the base version, so a theft is only counted. lastVictimX keeps the latest
  // victim's x and stays 0 until the first theft, so check thefts before relying on it.
  void OnBeltStealing(vorn::VictimInfo victim) override {
    ++thefts;
    lastVictimX = victim.TrData().Position().x;
  }
  void OnObstacle() override { ++obstacles; }
  void OnLevelEnd() override { ++levelEnds; }
  int thefts = 0;
  int obstacles = 0;
  int levelEnds = 0;
  float lastVictimX = 0.0f;
};

// Handles to the parts of one runner. They own nothing and are valid only while the scene objects
// live.
struct Runner {
  SceneObject* object = nullptr;
  RecordingPlayer* player = nullptr;
  vorn::PlayerHandsController* hands = nullptr;
  vorn::PlayerHand* left = nullptr;
  vorn::PlayerHand* right = nullptr;
  vorn::PlayerBelt* holder = nullptr;
  engine::RigidBody* body = nullptr;
};

// Handles to one victim and its belt, under the same lifetime rule as Runner.
struct Victim {
  SceneObject* object = nullptr;
  vorn::DefaultVictimController* controller = nullptr;
  vorn::VictimMovementController* movement = nullptr;
  vorn::VictimBeltTheftTrigger* trigger = nullptr;
  vorn::BeltController* belt = nullptr;
  vorn::BeltPathController* path = nullptr;
  engine::RigidBody* body = nullptr;
};

class GameplayTest : public ::testing::Test {
 protected:
  GameplayTest() : app_(engine::Application::Options{false, 0.02}) {
    engine::physics::Install(app_);
    engine::tween::Install(app_);
    // The test framework constructs a new fixture for each test, so every test starts from the
    // same random sequence whatever ran before it.
    engine::Random::InitState(1234);
    // Services made on demand may apply their settings' log filter; the tests read every line.
    engine::EngineLog::SetEnabled(true);
    engine::EngineLog::SetFilterLogType(engine::LogType::Log);
  }

  // A slot of `points` attachment points under `hand`.
  static vorn::StackableBelt* MakeSlot(SceneObject* hand, int index, int points = 12) {
    auto* slot = SceneObject::Create("Slot" + std::to_string(index), &hand->transform());
    auto& s = slot->AddComponent<vorn::StackableBelt>();
    for (int i = 0; i < points; ++i) {
      auto* p = SceneObject::Create("P" + std::to_string(i), &slot->transform());
      // Points run downwards 0.03 apart and slots sit 0.1 apart in z, so no two points of a hand
      // coincide. Point 3 of slot 2 is at (0, -0.09, 0.2) under the hand.
      p->transform().SetLocalPosition(Vec3(0.0f, -0.03f * i, 0.1f * index));
      s.stackablePoints.emplace_back(&p->transform());
    }
    return &s;
  }

  // The sign of x picks the side of the runner. Slots are appended in index order, so
  // stackableBelts[i] is the object named "Slot" plus i.
  static vorn::PlayerHand* MakeHand(SceneObject* runner, const std::string& name, float x, int slots) {
    auto* o = SceneObject::Create(name, &runner->transform());
    o->transform().SetLocalPosition(Vec3(x, 1.0f, 0.0f));
    auto& hand = o->AddComponent<vorn::PlayerHand>();
    for (int i = 0; i < slots; ++i) hand.stackableBelts.emplace_back(MakeSlot(o, i));
    return &hand;
  }

  // `slots` is the number of slots in each hand, while `stackPoints` is the number of points on
  // the single belt holder.
  Runner MakeRunner(Vec3 at = Vec3(0.0f), int slots = 3, int stackPoints = 4) {
    Runner r;
    r.object = SceneObject::Create("Runner");
    r.object->transform().SetPosition(at);
    r.body = &r.object->AddComponent<engine::RigidBody>();
    // Kinematic and without gravity, so the runner moves only when code moves it and does not fall
    // in a scene that has no floor.
    r.body->SetIsKinematic(true);
    r.body->SetUseGravity(false);
    auto& box = r.object->AddComponent<engine::BoxCollider>();
    box.SetSize(Vec3(0.6f, 1.8f, 0.6f));
    // Half the height of 1.8, which puts the bottom of the box at the object's origin. The
    // runner's position is therefore at its feet.
    box.SetCenter(Vec3(0.0f, 0.9f, 0.0f));
    r.player = &r.object->AddComponent<RecordingPlayer>();
    r.left = MakeHand(r.object, "LeftHand", -0.4f, slots);
    r.right = MakeHand(r.object, "RightHand", 0.4f, slots);
    r.hands = &r.object->AddComponent<vorn::PlayerHandsController>();
    r.hands->leftHand = r.left;
    r.hands->rightHand = r.right;
    auto* holder = SceneObject::Create("BeltHolder", &r.object->transform());
    r.holder = &holder->AddComponent<vorn::PlayerBelt>();
    for (int i = 0; i < stackPoints; ++i) {
      auto* p = SceneObject::Create("Stack" + std::to_string(i), &holder->transform());
      // Spreads the points sideways at z = -0.3. The default four land at x = -0.2, -0.07, 0.06
      // and 0.19.
      p->transform().SetLocalPosition(Vec3(-0.2f + 0.13f * i, 0.9f, -0.3f));
      r.holder->stackPoints.emplace_back(&p->transform());
    }
    r.object->AddComponent<vorn::PlayerDefaulttBeltTrapBehaviour>();
    return r;
  }

  // A belt of `rigs` rigs along `wayPoints` way points, ringed round the waist of `parent`.
  static vorn::BeltController* MakeBelt(SceneObject* parent, int rigs = 12, int wayPoints = 12) {
    // A null parent gives a belt at the root of the scene, where the local offset below is a world
    // position.
    auto* belt = SceneObject::Create("Belt", parent ? &parent->transform() : nullptr);
    belt->transform().SetLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
    auto& path = belt->AddComponent<vorn::BeltPathController>();
    auto& controller = belt->AddComponent<vorn::BeltController>();
    belt->AddComponent<vorn::BeltChainRenderer>();
    for (int i = 0; i < wayPoints; ++i) {
      auto* wp = SceneObject::Create("WP" + std::to_string(i), &belt->transform());
      // The step is fixed at a twelfth of a turn, whatever wayPoints is: 12 points close the ring
      // and 6 cover half of it. Point 0 is at (0, 0, -0.25) and point 3 at about (0.25, 0, 0).
      const float a = 6.2831853f * i / 12.0f;
      wp->transform().SetLocalPosition(Vec3(0.25f * std::sin(a), 0.0f, -0.25f * std::cos(a)));
      path.wayPoints.emplace_back(&wp->transform());
    }
    for (int i = 0; i < rigs; ++i) {
      auto* rig = SceneObject::Create("Rig" + std::to_string(i), &belt->transform());
      // Each rig starts on the way point of its own index. With more rigs than way points, the
      // extra ones get no position here; the check also keeps the index inside wayPoints.
      if (i < wayPoints) rig->transform().SetPosition(path.wayPoints[i]->Position());
      path.beltRigs.emplace_back(&rig->AddComponent<vorn::BeltRig>());
    }
    return &controller;
  }

  // `at` is a world position even when a parent is given, since it is set after parenting and not
  // as a local position.
  Victim MakeVictim(Vec3 at, Transform* parent = nullptr) {
    Victim v;
    v.object = SceneObject::Create("Victim", parent);
    v.object->transform().SetPosition(at);
    v.body = &v.object->AddComponent<engine::RigidBody>();
    v.body->SetIsKinematic(true);
    v.body->SetUseGravity(false);
    v.body->SetDrag(2.0f);
    auto& volume = v.object->AddComponent<engine::BoxCollider>();
    // A trigger reports overlaps without blocking, so a runner can pass through the volume.
    volume.SetIsTrigger(true);
    volume.SetSize(Vec3(1.0f, 2.0f, 1.0f));
    // Half the height of 2, so the volume stands on the victim's origin and reaches from y = 0 to
    // y = 2.
    volume.SetCenter(Vec3(0.0f, 1.0f, 0.0f));
    v.controller = &v.object->AddComponent<vorn::DefaultVictimController>();
    v.movement = &v.object->AddComponent<vorn::VictimMovementController>();
    // All victims of a test share these two data objects, so changing idle_ or chasing_ in place
    // affects each of them.
    v.movement->idleMovementInfo = idle_;
    v.movement->chasingMovementInfo = chasing_;
    v.trigger = &v.object->AddComponent<vorn::VictimBeltTheftTrigger>();
    v.object->AddComponent<vorn::VictimTrapBehaviour>();
    v.object->AddComponent<vorn::VictimDefaultBeltLosingBehaviour>();
    v.belt = MakeBelt(v.object);
    v.path = v.belt->PathController();
    return v;
  }

  // Runs frames (one fixed step each) until pred holds; false after maxFrames.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames) { return app_.RunUntil(pred, maxFrames); }
  // Game time advances by n * 0.02 s, so 50 frames make one second.
  void Frames(int n) { app_.RunFrames(n); }

  std::shared_ptr<vorn::VictimMovementSpeedData> idle_ = std::make_shared<vorn::VictimMovementSpeedData>();
  std::shared_ptr<vorn::VictimMovementSpeedData> chasing_ = std::make_shared<vorn::VictimMovementSpeedData>();
  // Declared after the speed data, so it is destroyed first, while idle_ and chasing_ still exist.
  engine::Application app_;
};

}  // namespace gameplay_test
