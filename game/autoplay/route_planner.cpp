#include "game/autoplay/route_planner.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vorn::autoplay {
namespace {

// Seconds ahead a saw is taken into account, and the gap wanted between runner and saw.
constexpr float kSawHorizon = 2.0f;
constexpr float kSafeGap = 0.35f;
constexpr int kCandidates = 49;
constexpr int kTimeSamples = 12;
// The runner's body closes a share of its sideways gap every fixed step.
constexpr float kFixedStep = 0.02f;

// How far apart the runner heading for x and the saw get while the runner passes it; negative =
// contact. The runner's body sweeps from where it is to x on the way: a spot on the far side of
// the saw is only clear if the saw is not in between while it passes. `now` is the gap at this
// instant, the same wherever the runner heads.
struct Gap {
  float worst = std::numeric_limits<float>::max();  // over the coming moments of the pass
  float mean = 0;
  float now = std::numeric_limits<float>::max();
};

// The moments of the runner's pass by one saw, with what does not depend on where the runner
// heads worked out once: the share of its sideways gap the body has still to close then, and
// the saw's x then: every candidate spot is weighed against the same pass.
struct SawPass {
  const RoadObject* saw = nullptr;
  float t[kTimeSamples + 1];
  float remaining[kTimeSamples + 1];
  float sawX[kTimeSamples + 1];
};

SawPass PassOf(const RunnerView& r, const RoadObject& saw) {
  SawPass pass;
  pass.saw = &saw;
  float zFrom = saw.z - saw.halfDepth - r.halfDepth - r.z;
  float zTo = saw.z + saw.halfDepth + r.halfDepth - r.z;
  float t0 = std::max(0.0f, zFrom / r.speed);
  float t1 = std::max(t0, zTo / r.speed);
  for (int i = 0; i <= kTimeSamples; ++i) {
    float t = t0 + (t1 - t0) * static_cast<float>(i) / kTimeSamples;
    pass.t[i] = t;
    pass.remaining[i] = std::pow(1.0f - r.smoothing, t / kFixedStep);
    pass.sawX[i] = SawXAfter(saw, t);
  }
  return pass;
}

Gap ClearanceAt(const RunnerView& r, const SawPass& pass, float x) {
  Gap g;
  float sum = 0;
  for (int i = 0; i <= kTimeSamples; ++i) {
    float at = x + (r.bodyX - x) * pass.remaining[i];
    float gap = std::fabs(at - pass.sawX[i]) - pass.saw->halfWidth - r.halfWidth;
    if (pass.t[i] <= 0) {
      g.now = gap;  // already alongside: nothing changes this instant
      continue;
    }
    g.worst = std::min(g.worst, gap);
    sum += gap;
  }
  g.mean = sum / kTimeSamples;
  if (g.worst == std::numeric_limits<float>::max()) g.worst = g.now;
  return g;
}

bool Ahead(const RunnerView& r, const RoadObject& o) { return o.z + o.halfDepth + r.halfDepth > r.z; }

}  // namespace

float SawXAfter(const RoadObject& saw, float t) {
  const float length = saw.maxX - saw.minX;
  const float x = std::clamp(saw.x, saw.minX, saw.maxX);
  if (length <= 0 || saw.velocityX == 0) return x;
  const float period = 2 * length;
  float s = std::fmod((x - saw.minX) + saw.velocityX * t, period);
  if (s < 0) s += period;
  return saw.minX + (s <= length ? s : period - s);
}

RoutePlan PlanRoute(const RunnerView& r, const std::vector<RoadObject>& objects) {
  // The goal: the nearest thing ahead worth touching.
  float goal = r.x;
  float goalZ = std::numeric_limits<float>::max();
  for (const RoadObject& o : objects) {
    if (!Ahead(r, o) || o.z >= goalZ) continue;
    bool wanted = (o.kind == RoadObjectKind::Victim && o.worthTouching) ||
                  (o.kind == RoadObjectKind::Trap && o.worthTouching && r.belts > 0) ||
                  o.kind == RoadObjectKind::Zipline;
    if (!wanted) continue;
    goal = o.x;
    goalZ = o.z;
  }

  // A chaser behind with an armed trap between it and the runner: lead it into the trap (the
  // nearest such chaser to the trap counts).
  bool leading = false;
  float leadGap = std::numeric_limits<float>::max();
  for (const RoadObject& trap : objects) {
    if (trap.kind != RoadObjectKind::Trap || trap.worthTouching) continue;
    if (trap.z - trap.halfDepth > r.z + r.halfDepth) continue;  // not passed yet
    for (const RoadObject& chaser : objects) {
      if (chaser.kind != RoadObjectKind::Chaser || chaser.z >= trap.z - trap.halfDepth) continue;
      const float gap = trap.z - chaser.z;
      if (gap >= leadGap) continue;
      leadGap = gap;
      goal = trap.x - chaser.chaseOffsetX;
      leading = true;
    }
  }
  goal = std::clamp(goal, r.minX, r.maxX);

  // Saws the runner reaches within the horizon, and not beyond the goal it is heading for
  // first (a saw after a zipline is for later).
  std::vector<SawPass> saws;
  for (const RoadObject& o : objects)
    if (o.kind == RoadObjectKind::Saw && Ahead(r, o) && (o.z - o.halfDepth - r.z) / r.speed < kSawHorizon)
      saws.push_back(PassOf(r, o));
  RoutePlan plan{goal, false, leading, 0};
  if (saws.empty()) return plan;

  auto clearance = [&](float x) {
    Gap all;
    all.mean = std::numeric_limits<float>::max();
    for (const SawPass& s : saws) {
      Gap g = ClearanceAt(r, s, x);
      all.worst = std::min(all.worst, g.worst);
      all.mean = std::min(all.mean, g.mean);
      all.now = std::min(all.now, g.now);
    }
    return all;
  };
  const Gap atGoal = clearance(goal);
  // (Alongside a saw already closer than the safe gap, nothing is safe: the clearest spot wins.)
  const float needed = kSafeGap;
  plan.clearance = atGoal.worst;
  if (atGoal.worst >= needed) return plan;

  // The goal is not safe: the safe candidate nearest the goal, else the clearest one (ties go to
  // the one that keeps farther on average, then to the one nearest where the runner is).
  float bestSafe = goal, bestSafeDistance = std::numeric_limits<float>::max();
  float clearest = r.x;
  Gap clearestGap;
  clearestGap.worst = -std::numeric_limits<float>::max();
  for (int i = 0; i < kCandidates; ++i) {
    float x = r.minX + (r.maxX - r.minX) * static_cast<float>(i) / (kCandidates - 1);
    Gap gap = clearance(x);
    if (gap.worst >= needed && std::fabs(x - goal) < bestSafeDistance) {
      bestSafe = x;
      bestSafeDistance = std::fabs(x - goal);
    }
    const float score = gap.worst + 0.1f * gap.mean, best = clearestGap.worst + 0.1f * clearestGap.mean;
    if (score > best + 1e-4f || (score > best - 1e-4f && std::fabs(x - r.x) < std::fabs(clearest - r.x))) {
      clearest = x;
      clearestGap = gap;
    }
  }
  plan.avoiding = true;
  if (bestSafeDistance < std::numeric_limits<float>::max()) {
    plan.x = bestSafe;
    plan.clearance = clearance(bestSafe).worst;
  } else {
    plan.x = clearest;
    plan.clearance = clearestGap.worst;
  }
  return plan;
}

}  // namespace vorn::autoplay
