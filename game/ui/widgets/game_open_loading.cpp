/*
 * Drives the start-up loading bar. Enabling it resets the bar and starts EventLoading, which
 * climbs as long as the percentage is below the limit; percentage events move that limit. The
 * scene-loaded event ends the climb, fills the bar and starts the delayed removal.
 */
#include "game/ui/widgets/game_open_loading.h"

#include <cmath>
#include <string>

#include "engine/core/scene_object.h"

namespace vorn {

void GameOpenLoading::OnEnable() {
  ChangeValue(0.0f);
  StartTask(EventLoading());
  EventManager::RegisterHandler(this, &GameOpenLoading::OnGameSceneLoadedEvent);
  EventManager::RegisterHandler(this, &GameOpenLoading::OnPercentageSet);
}

void GameOpenLoading::OnDisable() {
  EventManager::UnregisterHandler(this, &GameOpenLoading::OnGameSceneLoadedEvent);
  EventManager::UnregisterHandler(this, &GameOpenLoading::OnPercentageSet);
}

void GameOpenLoading::ChangeValue(float value) {
  if (auto* s = slider.Get()) s->SetValue(value);
  // Single precision, halves to the even neighbour (the default rounding mode).
  currentPercentage = static_cast<int>(std::lrint(value * 100.0f));
  if (auto* t = percentageText.Get()) t->SetText(std::to_string(currentPercentage) + "%");
}

void GameOpenLoading::OnPercentageSet(const SetGameOpenLoadingPercentageEvent& e) {
  currentPercentageLimit = e.Percentage();
}

void GameOpenLoading::OnGameSceneLoadedEvent(const GameSceneLoadedEvent&) {
  // Must come first: a climb still running could set the bar back from 100 %, and stopping later
  // would also end the removal task.
  StopAllTasks();
  ChangeValue(1.0f);
  StartTask(RemoveAfterDelay());
}

engine::Task GameOpenLoading::EventLoading() {
  float time = 0.0f;
  const float duration = kFullSeconds;
  for (;;) {
    // Time advances only with the bar. At a limit of 20 it shows 0, 5, 10, 15, 20 and holds; a
    // raised limit resumes at 25 without a jump.
    if (currentPercentage < currentPercentageLimit) {
      ChangeValue(time / duration);
      time += kStepSeconds;
    }
    co_await engine::WaitSecondsRealtime(kStepSeconds);
  }
}

engine::Task GameOpenLoading::RemoveAfterDelay() {
  co_await engine::WaitSeconds(kRemoveDelay);
  engine::Destroy(&gameObject());
}

}  // namespace vorn
