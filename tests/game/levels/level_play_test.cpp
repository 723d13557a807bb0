// Levels played through from the first touch by synthetic pointer events, headless: the winning
// script snatches belts, arms traps that catch chasers, dodges the saw, rides the zipline and reaches
// the end; the losing script steers into a saw. Each level end counts once however long the run goes on.
#include "tests/game/levels/level_script.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

using namespace level_script;
using State = vorn::VictimMovementController::VictimMovementState;

// Level 1's placement (tools/gen_world_content.py): victims at (0.9, 10), (-0.9, 22), (0.8, 34), each
// followed by a trap on its side at (1.3, 16.5), (-1.3, 28.5), (1.3, 40.5); a saw track at z 46;
// the zipline on x 0 from z 50; the end at z 64.
const std::vector<Leg> kWinLevel1 = {{0, 0.9f},   {11, 1.3f}, {18, -0.9f}, {23, -1.3f},
                                     {30, 0.8f}, {35, 1.3f}, {42, 0.0f}};

class LevelPlay : public LevelRun {
 protected:
  // The saw the runner will cross next (within a few units), if any.
  vorn::Saw* NextSaw(float z) const {
    vorn::Saw* best = nullptr;
    for (auto* saw : engine::FindObjectsOfType<vorn::Saw>()) {
      float d = saw->transform().Position().z - z;
      if (d > -0.8f && d < 4.5f && (!best || saw->transform().Position().z < best->transform().Position().z)) best = saw;
    }
    return best;
  }
  // Where the saw will be when the runner crosses it: it slides at a constant speed between its
  // track's ends, so its x is extrapolated from the last frame and folded back at the ends.
  float PredictedSawX(vorn::Saw* saw, float runnerZ) {
    const float x = saw->transform().Position().x;
    float& last = lastSawX_[saw];
    const float v = last == 0.0f ? 0.0f : (x - last) * 60.0f;
    last = x;
    const float x0 = saw->transform().Parent() ? saw->transform().Parent()->Position().x : x;
    const float t = std::max(0.0f, saw->transform().Position().z - runnerZ) / 2.5f;
    float p = x + v * t - x0;  // along the track, folded into [0, 5]
    p = std::fmod(std::fabs(p), 10.0f);
    if (p > 5.0f) p = 10.0f - p;
    return x0 + p;
  }
  // The side is chosen once, when the saw comes within reach, and kept until it is passed.
  float Dodge(float z, float x) {
    vorn::Saw* saw = NextSaw(z);
    if (!saw) return x;
    const float predicted = PredictedSawX(saw, z);
    auto [it, fresh] = side_.emplace(saw, 0.0f);
    if (fresh || saw->transform().Position().z - z > 3.0f) it->second = predicted > 0.0f ? -1.9f : 1.9f;
    return it->second;
  }
  std::map<vorn::Saw*, float> side_;
  bool PlayDodging(const std::vector<Leg>& legs, const std::function<bool()>& done, int maxFrames,
                   const std::function<void()>& everyFrame = {}) {
    for (int frame = 0; frame < maxFrames; ++frame) {
      if (Runner()) SteerToward(Dodge(RunnerZ(), Target(legs, RunnerZ())));
      app_.RunFrame();
      if (everyFrame) everyFrame();
      if (done()) return true;
    }
    return false;
  }
  std::map<vorn::Saw*, float> lastSawX_;
};

TEST_F(LevelPlay, TheFirstLevelIsWonByDragsThroughBeltsTrapsAndTheZipline) {
  BootToLevel();
  auto* states = vorn::Vorn::GetSystem<vorn::GameStateSystem>();
  auto* levels = vorn::Vorn::GetSystem<vorn::LevelSystem>();
  const int levelBefore = levels->CurrentLevelNumber();
  const int wonBefore = states->GamesWon();
  Counter<vorn::GameWonEvent> won;
  Counter<vorn::GameFailedEvent> failed;
  Press();
  int thefts = 0, caught = 0, traceFrame = 0;
  bool rodeZipline = false;
  auto watch = [&] {
    int t = 0, c = 0;
    for (auto* v : Victims()) {
      t += v->currentMovementState() != State::idle;
      c += v->currentMovementState() == State::chasing && !v->canMove && won.count == 0 && failed.count == 0;
    }
    thefts = std::max(thefts, t);
    caught = std::max(caught, c);
    if (auto* m = Movement(); m && m->CurrentSpeedData() == m->ZiplineSpeedData()) rodeZipline = true;
    if (std::getenv("LEVEL_TRACE") && ++traceFrame % 15 == 0) {
      auto p = Runner()->ThisTr()->Position();
      std::printf("t=%.2f runner (%.2f, %.2f)", traceFrame / 60.0, p.x, p.z);
      for (auto* v : Victims()) {
        auto q = v->transform().Position();
        std::printf(" | %d%s (%.2f,%.2f,%.2f)", int(v->currentMovementState()), v->canMove ? "" : "-", q.x, q.y, q.z);
      }
      std::printf("\n");
    }
  };
  ASSERT_TRUE(PlayDodging(kWinLevel1, [&] { return won.count + failed.count > 0; }, 60 * 40, watch))
      << "the runner reached z " << RunnerZ();
  EXPECT_EQ(failed.count, 0) << "the runner fell at z " << RunnerZ();
  EXPECT_EQ(thefts, 3);
  EXPECT_GE(caught, 1);
  EXPECT_TRUE(rodeZipline);
  // The run goes on after the win: still exactly one win, one advance.
  PlayDodging(kWinLevel1, [] { return false; }, 60 * 5);
  EXPECT_EQ(won.count, 1);
  EXPECT_EQ(failed.count, 0);
  EXPECT_EQ(states->GamesWon(), wonBefore + 1);
  EXPECT_EQ(levels->CurrentLevelNumber(), levelBefore + 1);
}

TEST_F(LevelPlay, SteeringIntoASawLosesTheLevelOnceHoweverLongTheRunGoesOn) {
  BootToLevel();
  auto* states = vorn::Vorn::GetSystem<vorn::GameStateSystem>();
  auto* levels = vorn::Vorn::GetSystem<vorn::LevelSystem>();
  const int levelBefore = levels->CurrentLevelNumber();
  const int failedBefore = states->GamesFailed();
  Counter<vorn::GameWonEvent> won;
  Counter<vorn::GameFailedEvent> failed;
  Press();
  // Straight down the middle past the victims' side lanes, then onto the saw.
  std::vector<Leg> legs = {{0, 0.0f}};
  auto chaseSaw = [&]() {
    for (int frame = 0; frame < 60 * 40 && failed.count + won.count == 0; ++frame) {
      float z = RunnerZ();
      float x = Target(legs, z);
      for (auto* saw : engine::FindObjectsOfType<vorn::Saw>())
        if (saw->transform().Position().z - z < 8.0f && saw->transform().Position().z > z - 1.0f) x = saw->transform().Position().x;
      SteerToward(x);
      app_.RunFrame();
      if (std::getenv("LEVEL_TRACE") && frame % 30 == 0) {
        std::printf("t=%.2f runner (%.2f, %.2f) -> %.2f", frame / 60.0, Runner()->ThisTr()->Position().x, z, x);
        for (auto* saw : engine::FindObjectsOfType<vorn::Saw>()) std::printf(" saw (%.2f, %.2f)", saw->transform().Position().x, saw->transform().Position().z);
        std::printf("\n");
      }
    }
  };
  chaseSaw();
  ASSERT_EQ(failed.count, 1) << "the runner reached z " << RunnerZ();
  // Keep running (the runner keeps moving at the level-end speed and the saw keeps sweeping).
  std::vector<Leg> stay = {{0, 0.0f}};
  for (int frame = 0; frame < 60 * 12; ++frame) {
    for (auto* saw : engine::FindObjectsOfType<vorn::Saw>())
      if (std::fabs(saw->transform().Position().z - RunnerZ()) < 3.0f) SteerToward(saw->transform().Position().x);
    app_.RunFrame();
  }
  EXPECT_EQ(failed.count, 1);
  EXPECT_EQ(won.count, 0);
  EXPECT_EQ(states->GamesFailed(), failedBefore + 1);
  EXPECT_EQ(levels->CurrentLevelNumber(), levelBefore);
}

}  // namespace

namespace {

using namespace level_script;
using State = vorn::VictimMovementController::VictimMovementState;

// A player who reads the road: heads for the next waiting victim, leads its chasers through the
// next trap while a belt is in hand, and keeps clear of saws; nothing but drags.
class Autopilot : public LevelRun {
 protected:
  float Plan() {
    const float z = RunnerZ();
    bool holding = false, chased = false;
    if (auto* hands = Runner()->HandsController())
      holding = !hands->leftHand->stackedBelts.empty() || !hands->rightHand->stackedBelts.empty();
    vorn::VictimMovementController* nextVictim = nullptr;
    for (auto* v : Victims()) {
      const float vz = v->transform().Position().z;
      if (v->currentMovementState() == State::idle && vz > z + 0.3f && vz < z + 9.0f &&
          (!nextVictim || vz < nextVictim->transform().Position().z))
        nextVictim = v;
      if (v->canMove && v->currentMovementState() != State::idle) chased = true;
    }
    vorn::TrapController* nextTrap = nullptr;
    for (auto* t : engine::FindObjectsOfType<vorn::TrapController>()) {
      const float tz = t->transform().Position().z;
      if (!t->IsTrapSet() && tz > z - 0.2f && tz < z + 7.0f && (!nextTrap || tz < nextTrap->transform().Position().z))
        nextTrap = t;
    }
    if (nextTrap && holding && (chased || !nextVictim ||
                                nextTrap->transform().Position().z < nextVictim->transform().Position().z))
      target_ = nextTrap->transform().Position().x;
    else if (nextVictim)
      target_ = nextVictim->transform().Position().x;
    for (auto* zip : engine::FindObjectsOfType<vorn::ZiplineController>()) {
      const float d = zip->transform().Position().z - z;
      if (d > 0.0f && d < 6.0f && !nextVictim) target_ = zip->transform().Position().x;
    }
    for (auto* saw : engine::FindObjectsOfType<vorn::Saw>()) {
      const float d = saw->transform().Position().z - z;
      if (d <= -0.8f || d >= 4.5f) continue;
      const float predicted = PredictedSawX(saw, z);
      auto [it, fresh] = side_.emplace(saw, 0.0f);
      if (fresh || d > 3.0f) it->second = predicted > 0.0f ? -1.9f : 1.9f;  // kept for the last 3 units
      target_ = it->second;
    }
    // A victim in the air close behind: step aside, toward the roomier side.
    const float x = Runner()->ThisTr()->Position().x;
    for (auto* v : Victims()) {
      const Vec3 p = v->transform().Position();
      if (v->currentMovementState() == State::jump && p.z > z - 3.5f && p.z < z + 0.5f && std::fabs(p.x - x) < 1.1f)
        return p.x > x ? std::max(-2.1f, p.x - 1.3f) : std::min(2.1f, p.x + 1.3f);
    }
    return target_;
  }
  float PredictedSawX(vorn::Saw* saw, float runnerZ) {
    const float x = saw->transform().Position().x;
    auto it = lastSawX_.find(saw);
    const float v = it == lastSawX_.end() ? 0.0f : (x - it->second) * 60.0f;
    lastSawX_[saw] = x;
    const float x0 = saw->transform().Parent() ? saw->transform().Parent()->Position().x : x;
    const float t = std::max(0.0f, saw->transform().Position().z - runnerZ) / 2.5f;
    float p = std::fmod(std::fabs(x + v * t - x0), 10.0f);
    if (p > 5.0f) p = 10.0f - p;
    return x0 + p;
  }
  float target_ = 0.0f;
  std::map<vorn::Saw*, float> lastSawX_;
  std::map<vorn::Saw*, float> side_;
};

class EveryLevel : public Autopilot, public ::testing::WithParamInterface<int> {};

TEST_P(EveryLevel, IsWonByAPlayerWhoOnlyDrags) {
  BootToLevel();
  auto* levels = vorn::Vorn::GetSystem<vorn::LevelSystem>();
  if (GetParam() != levels->CurrentLevelNumber()) {
    levels->SetLevelIndex(GetParam());
    levels->ConfigureAndLoadLevel();
    const std::string name = "Level" + std::to_string(GetParam());
    ASSERT_TRUE(app_.RunUntil([&] { return Runner() && Runner()->transform().Parent() &&
                                           Runner()->transform().Parent()->gameObject().Name() == name; }, 600));
    EnsureInputCanvas();
    if (!app_.RunUntil([] { return vorn::Vorn::GetSystem<vorn::InputSystem>()->IsEnabled(); }, 240))
      vorn::EventManager::Send(vorn::TutorialAppearingCompletedEvent::Create());
  }
  Counter<vorn::GameWonEvent> won;
  Counter<vorn::GameFailedEvent> failed;
  Press();
  int thefts = 0;
  for (int frame = 0; frame < 60 * 60 && won.count + failed.count == 0; ++frame) {
    const float planned = Plan();
    SteerToward(planned);
    app_.RunFrame();
    if (std::getenv("LEVEL_TRACE") && frame % 10 == 0) {
      auto p = Runner()->ThisTr()->Position();
      std::printf("t=%.2f runner (%.2f, %.2f) -> %.2f", frame / 60.0, p.x, p.z, planned);
      for (auto* v : Victims()) {
        auto q = v->transform().Position();
        if (v->currentMovementState() != State::idle)
          std::printf(" | %d%s (%.2f,%.2f,%.2f)", int(v->currentMovementState()), v->canMove ? "" : "-", q.x, q.y, q.z);
      }
      std::printf("\n");
    }
    int t = 0;
    for (auto* v : Victims()) t += v->currentMovementState() != State::idle;
    thefts = std::max(thefts, t);
  }
  EXPECT_EQ(failed.count, 0) << "fell at z " << RunnerZ();
  EXPECT_EQ(won.count, 1) << "reached z " << RunnerZ();
  EXPECT_GE(thefts, 3);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Values(1, 2, 3, 4, 5),
                         [](const auto& info) { return "Level" + std::to_string(info.param); });

}  // namespace
