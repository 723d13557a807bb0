/*
 * Registers the victims' speed data and components with the content system, binding authored
 * fields to members and attaching checks for incomplete setups. The checks matter because the
 * gameplay code silently skips missing parts, so a badly built victim would just stand still or
 * ignore the runner.
 */
#include "game/gameplay/victims/victims_content_types.h"

#include "engine/content/content_types.h"
#include "engine/physics/rigid_body.h"
#include "game/gameplay/belts/belt_controller.h"
#include "game/gameplay/victims/base_victim_controller.h"
#include "game/gameplay/victims/victim_behaviours.h"
#include "game/gameplay/victims/victim_movement_controller.h"
#include "game/gameplay/victims/victim_movement_speed_data.h"

#include "engine/core/scene_object.h"
namespace vorn {

void RegisterVictimsContentTypes() {
  using engine::ContentTypes;
  using engine::ReadContext;
  // The names are given apart from the member pointers, so renaming a member in C++ leaves the
  // registered name unchanged.
  ContentTypes::Asset<VictimMovementSpeedData>("VictimMovementSpeedData")
      .Field("forwardSpeed", &VictimMovementSpeedData::forwardSpeed)
      .Field("lateralSpeed", &VictimMovementSpeedData::lateralSpeed)
      .Field("rotationSmoothValue", &VictimMovementSpeedData::rotationSmoothValue);
  ContentTypes::Component<DefaultVictimController>("DefaultVictimController")
      .Check([](DefaultVictimController& victim, ReadContext& ctx) {
        // Uses the same search as beltController(), so a belt that passes here is one the theft
        // can find.
        if (!victim.gameObject().GetComponentInChildren<BeltController>(true)) ctx.Error("a victim needs a belt among its children");
        // Without a body the idle, theft and chase routines all return early.
        if (!victim.GetComponent<engine::RigidBody>()) ctx.Error("a victim needs a RigidBody");
        // Without it the theft trigger returns before it reacts to the runner.
        if (!victim.GetComponent<VictimMovementController>()) ctx.Error("a victim needs a VictimMovementController");
      });
  ContentTypes::Component<VictimMovementController>("VictimMovementController")
      .Field("idleMovementInfo", &VictimMovementController::idleMovementInfo)
      .Field("chasingMovementInfo", &VictimMovementController::chasingMovementInfo)
      .Field("idleSpeed", &VictimMovementController::idleSpeed)
      .Check([](VictimMovementController& movement, ReadContext& ctx) {
        if (!movement.idleMovementInfo) {
          // The scope is a named local so that it still exists when the error is raised, and it
          // ends with this block before the next field is checked.
          auto scope = ctx.FieldScope("VictimMovementController.idleMovementInfo");
          ctx.Error("a victim needs its idle speed data");
        }
        // Without this data the chase step returns before adding any force, so the victim never
        // leaps either.
        if (!movement.chasingMovementInfo) {
          auto scope = ctx.FieldScope("VictimMovementController.chasingMovementInfo");
          ctx.Error("a victim needs its chasing speed data");
        }
      });
  ContentTypes::Component<VictimBeltTheftTrigger>("VictimBeltTheftTrigger");
  ContentTypes::Component<VictimTrapBehaviour>("VictimTrapBehaviour");
  // Its hook does nothing, and the theft also works without it, so no check demands one.
  ContentTypes::Component<VictimDefaultBeltLosingBehaviour>("VictimDefaultBeltLosingBehaviour");
}

}  // namespace vorn
