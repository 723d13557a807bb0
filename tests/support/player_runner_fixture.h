/*
 * Extends PlayerAppTest with a complete runner, the game's state machine and simulated touches.
 * The base SetUp has already created the service registry and AppSystem when a test body runs,
 * which Input relies on. A test usually calls MakeRunner and PlaceStates, then FirstTouch, then
 * Drag between the base's Steps. Both builders wire their components inside an ActivationBatch.
 */
#pragma once
// A runner built in code as the runner template builds it (kinematic body, capsule, controller,
// movement with three speed data, animation with the runner's parameters), the state machine
// with its six states, and shortcuts to the input service.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "game/flow/game_state_system.h"
#include "game/flow/states/game_states.h"
#include "game/framework/services/vorn.h"
#include "game/gameplay/animation/player_animation_controller.h"
#include "game/gameplay/player/base_player_controller.h"
#include "game/gameplay/player/player_movement_controller.h"
#include "game/input/input_system.h"
#include "tests/support/player_fixture.h"

namespace player_test {

// An animation controller asset with bool parameters of the given names and one state.
inline std::shared_ptr<engine::AnimationControllerAsset> BoolParameters(const std::vector<std::string>& names) {
  // Each call makes a new asset, so runners do not share one. Names are not checked for
  // duplicates: a name given twice is added twice.
  auto asset = std::make_shared<engine::AnimationControllerAsset>();
  for (const auto& n : names) asset->parameters.push_back(engine::AnimParameter{n, engine::AnimParamType::Bool, {}});
  asset->states.push_back(engine::AnimState{"Idle", 1, true, 1, {}});
  return asset;
}

// Argument order matters, as all three are plain floats: forward, lateral, then smoothing.
inline std::shared_ptr<vorn::PlayerMovementSpeedData> Speed(float forward, float lateral, float smooth) {
  return std::make_shared<vorn::PlayerMovementSpeedData>(forward, lateral, smooth);
}

// Plain pointers into the scene. They own nothing and must not be used after the object is
// destroyed.
struct Runner {
  engine::SceneObject* object = nullptr;
  engine::RigidBody* rb = nullptr;
  vorn::DefaultPlayerController* controller = nullptr;
  vorn::DefaultPlayerMovementController* movement = nullptr;
  vorn::PlayerDefaultAnimationController* anim = nullptr;
  engine::AnimationController* animator = nullptr;
};

class RunnerTest : public PlayerAppTest {
 protected:
  // The three sets have different forward speeds, 0.05, 0.08 and 0.02, so a test can tell from the
  // runner's advance which one is in use. To use another object, assign it before MakeRunner,
  // which passes on the pointers held at that moment.
  std::shared_ptr<vorn::PlayerMovementSpeedData> running = Speed(0.05f, 0.01f, 0.5f);
  std::shared_ptr<vorn::PlayerMovementSpeedData> zipline = Speed(0.08f, 0.01f, 0.5f);
  std::shared_ptr<vorn::PlayerMovementSpeedData> levelEnd = Speed(0.02f, 0.005f, 0.5f);

  Runner MakeRunner(engine::Vec3 position = {0, 0, 0}) {
    // Lives until the function returns, so adding the components, linking them and setting their
    // speed data all fall within one batch. Keep new setup calls inside this scope.
    engine::ActivationBatch batch;
    Runner r;
    r.object = engine::SceneObject::Create("Runner");
    r.object->transform().SetPosition(position);
    r.rb = &r.object->AddComponent<engine::RigidBody>();
    r.rb->SetIsKinematic(true);
    r.rb->SetUseGravity(false);
    r.object->AddComponent<engine::CapsuleCollider>();
    r.animator = &r.object->AddComponent<engine::AnimationController>();
    r.animator->controller = BoolParameters({"Walk", "LeftPull", "RightPull", "HaveBeltOnLeft", "HaveBeltOnRight",
                                             "Fall", "Win"});
    r.controller = &r.object->AddComponent<vorn::DefaultPlayerController>();
    r.movement = &r.object->AddComponent<vorn::DefaultPlayerMovementController>();
    r.movement->SetRunningSpeedData(running);
    r.movement->SetZiplineSpeedData(zipline);
    r.movement->SetLevelEndSpeedData(levelEnd);
    r.anim = &r.object->AddComponent<vorn::PlayerDefaultAnimationController>();
    // The animator already has its asset with the seven parameters when it is linked here.
    r.anim->SetAnimator(r.animator);
    return r;
  }

  vorn::GameStateSystem* PlaceStates() {
    // Keeps the batch open across AddComponent and SetGameStates, so the system has its six states
    // before the batch ends.
    engine::ActivationBatch batch;
    auto& system = engine::SceneObject::Create("GameStateSystem")->AddComponent<vorn::GameStateSystem>();
    system.SetGameStates({std::make_shared<vorn::GameInitialState>(), std::make_shared<vorn::GameReadyState>(),
                          std::make_shared<vorn::GamePlayingState>(), std::make_shared<vorn::GamePausedState>(),
                          std::make_shared<vorn::GameWonState>(), std::make_shared<vorn::GameFailedState>()});
    return &system;
  }

  // Looks the service up on every call and stores no pointer, so it needs the registry that SetUp
  // creates.
  vorn::InputSystem* Input() { return vorn::Vorn::GetSystem<vorn::InputSystem>(); }
  // A loaded level, its tutorial shown and the first touch given.
  void FirstTouch() {
    // Sent with a null level and empty data, so handlers reached from here get no real level.
    // Whatever should react must be registered before this call.
    vorn::EventManager::Send(vorn::LevelLoadedEvent::Create(nullptr, {}));
    vorn::EventManager::Send(vorn::TutorialAppearingCompletedEvent::Create());
    // No release follows, so the pointer is still down when a test goes on to call Drag.
    Input()->PointerDown();
  }
  // Sends one purely horizontal drag, y being 0. Call it again between steps for a longer
  // movement.
  void Drag(float referencePixels) { Input()->DragExecuting({referencePixels, 0}); }
};

}  // namespace player_test
