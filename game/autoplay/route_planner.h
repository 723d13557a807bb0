#pragma once
// Where the runner should be sideways, from what lies ahead on the road. Pure: the autoplayer
// feeds it a snapshot of the level each frame, so the choice can be tested on its own.
//
// The runner heads for the nearest thing worth touching ahead (a waiting victim's belt, an
// unarmed trap while it holds belts, a zipline's line). While a victim chases it with an armed trap
// in between, it lines up so that the chaser, who runs at the runner's x plus an offset of its
// own, runs into the trap. Either way, a saw that will cross its path while it passes the saw
// comes first: then it takes the clear spot nearest that goal, or the clearest spot there is.
#include <vector>

namespace vorn::autoplay {

enum class RoadObjectKind { Victim, Chaser, Trap, Zipline, Saw, LevelEnd };

struct RoadObject {
  RoadObjectKind kind = RoadObjectKind::Victim;
  float x = 0;           // world x of the trigger volume's centre (a zipline: its line's x)
  float z = 0;           // world z of the trigger volume's centre
  float halfWidth = 0;   // half the trigger volume's extent along x
  float halfDepth = 0;   // half its extent along z
  bool worthTouching = true;  // a victim still holding its belt, a trap not armed yet
  // Chasers: the chaser runs toward the runner's x plus this offset.
  float chaseOffsetX = 0;
  // Saws: they slide between minX and maxX at velocityX (units per second, signed).
  float minX = 0;
  float maxX = 0;
  float velocityX = 0;
};

struct RunnerView {
  float x = 0;          // where the runner is headed sideways (its follow point, input included)
  float bodyX = 0;      // where its body is now
  float smoothing = 0.5f;  // the share of its gap to x the body closes each fixed step
  float z = 0;
  float speed = 2.5f;   // forward units per second
  float minX = -2.15f;  // road borders
  float maxX = 2.15f;
  float halfWidth = 0.3f;
  float halfDepth = 0.3f;
  int belts = 0;
};

struct RoutePlan {
  float x = 0;             // the x to steer to
  bool avoiding = false;   // a saw decided it
  bool leading = false;    // lining a chaser up with an armed trap
  float clearance = 0;     // with a saw: the smallest gap expected while passing it
};

// A saw's x after t seconds: linear back-and-forth between minX and maxX.
float SawXAfter(const RoadObject& saw, float t);

RoutePlan PlanRoute(const RunnerView& runner, const std::vector<RoadObject>& objects);

}  // namespace vorn::autoplay
