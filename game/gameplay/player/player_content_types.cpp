/*
 * Describes the runner's components and speed data to the content reader: names, properties and
 * the checks run on what was read. Speed data is an asset of its own, which the movement component
 * refers to three times, for running, zipline and level end. The checks report gaps that the
 * controller would otherwise pass over silently, since it skips a missing neighbour.
 */
#include "game/gameplay/player/player_content_types.h"

#include "engine/content/content_types.h"
#include "engine/physics/rigid_body.h"
#include "game/gameplay/animation/player_animation_controller.h"
#include "game/gameplay/player/base_player_controller.h"
#include "game/gameplay/player/player_behaviours.h"
#include "game/gameplay/player/player_movement_controller.h"

namespace vorn {

void RegisterPlayerContentTypes() {
  using engine::ContentTypes;
  using Speed = PlayerMovementSpeedData;
  using Movement = DefaultPlayerMovementController;
  using SpeedRef = std::shared_ptr<Speed>;
  // The values go through the setters of the speed data and no check is attached, so a property's
  // range is not verified here.
  ContentTypes::Asset<Speed>("PlayerMovementSpeedData")
      .Property<float>("forwardSpeed", [](Speed& s, const float& v) { s.SetForwardSpeed(v); })
      .Property<float>("lateralSpeed", [](Speed& s, const float& v) { s.SetLateralSpeed(v); })
      .Property<float>("inputSmoothValue", [](Speed& s, const float& v) { s.SetInputSmoothValue(v); });
  // The three properties hold shared pointers, so several of them, or several runners, can refer
  // to one speed asset. A change to that asset then shows in all of them.
  ContentTypes::Component<Movement>("DefaultPlayerMovementController")
      .Property<SpeedRef>("runningSpeedData", [](Movement& m, const SpeedRef& d) { m.SetRunningSpeedData(d); })
      .Property<SpeedRef>("ziplineSpeedData", [](Movement& m, const SpeedRef& d) { m.SetZiplineSpeedData(d); })
      .Property<SpeedRef>("levelEndSpeedData", [](Movement& m, const SpeedRef& d) { m.SetLevelEndSpeedData(d); })
      .Check([](Movement& m, engine::ReadContext& ctx) {
        // The three tests are independent, so a runner with no speed data gets three errors in one
        // read instead of one at a time.
        if (!m.RunningSpeedData()) ctx.ErrorAt("DefaultPlayerMovementController.runningSpeedData", "the runner needs its running speed data");
        if (!m.ZiplineSpeedData()) ctx.ErrorAt("DefaultPlayerMovementController.ziplineSpeedData", "the runner needs its zipline speed data");
        if (!m.LevelEndSpeedData()) ctx.ErrorAt("DefaultPlayerMovementController.levelEndSpeedData", "the runner needs its level-end speed data");
      });
  // The controller drives its neighbours on the runner's object; each must be there.
  ContentTypes::Component<DefaultPlayerController>("DefaultPlayerController").Check([](DefaultPlayerController& c,
                                                                                      engine::ReadContext& ctx) {
    const auto& o = c.gameObject();
    if (!o.GetComponent<engine::RigidBody>()) ctx.ErrorAt("DefaultPlayerController", "the runner needs a RigidBody on its object");
    // The lookup uses the base type, so any movement controller derived from it satisfies the
    // check. The animation test below works the same way.
    if (!o.GetComponent<BasePlayerMovementController>())
      ctx.ErrorAt("DefaultPlayerController", "the runner needs a movement controller on its object");
    if (!o.GetComponent<BasePlayerAnimationController>())
      ctx.ErrorAt("DefaultPlayerController", "the runner needs an animation controller (PlayerDefaultAnimationController) on its object");
  });
  ContentTypes::Component<PlayerDefaultBeltTheftBehaviour>("PlayerDefaultBeltTheftBehaviour");
  ContentTypes::Component<PlayerDefaultObstacleBehaviour>("PlayerDefaultObstacleBehaviour");
  // ZiplineController finds this through BaseZiplineSlideBehaviour. A runner without such a
  // behaviour passes through a zipline with no change of speed or borders, and no check here
  // reports it.
  ContentTypes::Component<PlayerDefaultZiplineSlideBehaviour>("PlayerDefaultZiplineSlideBehaviour");
}

}  // namespace vorn
