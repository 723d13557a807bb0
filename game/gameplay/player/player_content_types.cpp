#include "game/gameplay/player/player_content_types.h"

#include "engine/content/content_types.h"
#include "game/gameplay/player/base_player_controller.h"
#include "game/gameplay/player/player_behaviours.h"
#include "game/gameplay/player/player_movement_controller.h"

namespace vorn {

void RegisterPlayerContentTypes() {
  using engine::ContentTypes;
  using Speed = PlayerMovementSpeedData;
  using Movement = DefaultPlayerMovementController;
  using SpeedRef = std::shared_ptr<Speed>;
  ContentTypes::Asset<Speed>("PlayerMovementSpeedData")
      .Property<float>("forwardSpeed", [](Speed& s, const float& v) { s.SetForwardSpeed(v); })
      .Property<float>("lateralSpeed", [](Speed& s, const float& v) { s.SetLateralSpeed(v); })
      .Property<float>("inputSmoothValue", [](Speed& s, const float& v) { s.SetInputSmoothValue(v); });
  ContentTypes::Component<Movement>("DefaultPlayerMovementController")
      .Property<SpeedRef>("runningSpeedData", [](Movement& m, const SpeedRef& d) { m.SetRunningSpeedData(d); })
      .Property<SpeedRef>("ziplineSpeedData", [](Movement& m, const SpeedRef& d) { m.SetZiplineSpeedData(d); })
      .Property<SpeedRef>("levelEndSpeedData", [](Movement& m, const SpeedRef& d) { m.SetLevelEndSpeedData(d); });
  ContentTypes::Component<DefaultPlayerController>("DefaultPlayerController");
  ContentTypes::Component<PlayerDefaultBeltTheftBehaviour>("PlayerDefaultBeltTheftBehaviour");
  ContentTypes::Component<PlayerDefaultObstacleBehaviour>("PlayerDefaultObstacleBehaviour");
  ContentTypes::Component<PlayerDefaultZiplineSlideBehaviour>("PlayerDefaultZiplineSlideBehaviour");
}

}  // namespace vorn
