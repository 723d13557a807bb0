#pragma once
// VictimMovementController: a victim's motion by state: idle drift, being dragged after the runner
// during the theft, chasing with physical forces, and the leap at the runner.
#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/rigid_body.h"
#include "game/framework/events/events.h"
#include "game/gameplay/victims/victim_movement_speed_data.h"

namespace vorn {

class BasePlayerController;
class BaseVictimController;

class VictimMovementController : public engine::Component {
 public:
  enum class VictimMovementState : int32_t { idle = 0, chasing = 2, beltStealing = 4, jump = 5 };

  // What every fixed step of the chase reads comes first, just behind the component's own
  // fields: a pass fetches the first lines of the components it is about to run, so these are
  // at hand when a victim's turn comes instead of each costing a wait on memory.
  bool canMove = false;

 private:
  VictimMovementState state_ = VictimMovementState::idle;

 public:
  float chasingRandomX = 0.0f;
  float chasingBaseForce = 16.5f;
  float chasingDistanceForce = 0.7f;
  std::shared_ptr<VictimMovementSpeedData> currentMovementInfo;

 private:
  engine::CachedRef<engine::RigidBody> rb_;
  engine::CachedRef<BasePlayerController> player_;

 public:
  // Authored.
  std::shared_ptr<VictimMovementSpeedData> idleMovementInfo;
  std::shared_ptr<VictimMovementSpeedData> chasingMovementInfo;
  float idleSpeed = 0.0f;

  static constexpr double kDelayToChasing = 1.5;
  static constexpr float kChaseRandomX = 1.3f;
  static constexpr float kBeltStealingForce = 15.0f;
  static constexpr float kCatchDistance = 1.2f;
  static constexpr float kTryCatchDistance = 4.2f;
  static constexpr int kTryCatchChances = 65;  // one draw in [0, 65) wins
  static constexpr int kTryCatchWinner = 10;

  VictimMovementState currentMovementState() const { return state_; }
  void SetCurrentMovementState(VictimMovementState s) { state_ = s; }
  BaseVictimController* victimController();
  // The victim's body: the one last found while it lives, else looked up again.
  engine::RigidBody* rb() {
    if (engine::RigidBody* body = rb_.Get()) return body;
    return FindRb();
  }
  BasePlayerController* Player() const;

  void OnFirstInput(const FirstInputEvent&);
  void OnStop(const StopAllVictimsEvent&);
  void OnTrapped();
  void OnJumpOnPlayer() {}
  void OnBeltStealing(BasePlayerController* player);
  void OnStartChasing();

  void OnEnable() override;
  void OnDisable() override;
  void OnFixedStep() override;

 private:
  engine::RigidBody* FindRb();
  void IdleMovement();
  void BeltStealing();
  void ChaseMeovement();
  engine::Task DelayToChasing();

  engine::Ref<BaseVictimController> victimController_;
};

}  // namespace vorn
