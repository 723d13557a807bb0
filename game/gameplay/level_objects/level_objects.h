#pragma once
// The objects placed along the road that act on whatever enters their trigger volume: traps,
// ziplines, saws and the level end.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace vorn {

// Takes a belt from the runner who passes it and is then armed: it catches the victims that reach
// it. It removes itself kDestroyDelay seconds after the runner passed, armed or not.
class TrapController : public engine::Component {
 public:
  static constexpr double kDestroyDelay = 1.5;
  static constexpr float kBeltGrowTime = 0.2f;

  // Authored.
  engine::Ref<engine::SceneObject> belt;
  engine::Ref<engine::SceneObject> noManUI;

  bool IsTrapSet() const { return isTrapSet_; }
  // Arms the trap: its own belt grows into view and the "no man" indicator goes.
  void SetTrap();

  void OnEnable() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  engine::Task DestroyLater();
  bool isTrapSet_ = false;
  bool runnerPassed_ = false;
};

// Pins the runner to its line (the zip point's x) at zipline speed.
class ZiplineController : public engine::Component {
 public:
  // Authored.
  engine::Ref<engine::Transform> zipPoint;

  bool PlayerReachedZipline() const { return playerReachedZipline_; }

  void OnEnable() override { playerReachedZipline_ = false; }
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  bool playerReachedZipline_ = false;
};

// Slides 5 units right and back every 4 s while turning a quarter turn every 0.5 s; catches
// victims and makes the runner fall.
class Saw : public engine::Component {
 public:
  static constexpr float kTravel = 5.0f;
  static constexpr float kTravelTime = 2.0f;
  static constexpr float kQuarterTurnTime = 0.5f;
  static constexpr int kLoops = 1000;

  void Movement();

  void OnEnable() override { Movement(); }
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
};

// Wins the level once.
class LevelEndTrigger : public engine::Component {
 public:
  bool CanEnter() const { return canEnter_; }
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  bool canEnter_ = true;
};

}  // namespace vorn
