#include "game/economy/score_system.h"

#include <algorithm>

#include "engine/serialize/value.h"
#include "game/framework/events/event_manager.h"
#include "game/framework/events/events.h"

namespace vorn {

void RegisterScoreRecords() {
  engine::RecordRegistry::Register<SavedScores>(
      ScoreSystem::kSavedScoresRecord,
      [](const SavedScores& s) { return engine::ValueDict{{"FinalScore", s.FinalScore}, {"BestScore", s.BestScore}}; },
      [](const engine::ValueDict& f) {
        return SavedScores{engine::GetField<double>(f, "FinalScore"), engine::GetField<double>(f, "BestScore")};
      });
}

void ScoreSystem::SetDefaults() {
  // The record must be known before its default is recorded with the save data.
  if (!engine::RecordRegistry::IsRegistered(kSavedScoresRecord)) RegisterScoreRecords();
}

void ScoreSystem::SetCurrentScore(double value) { currentScore = std::max(value, 0.0); }

void ScoreSystem::Add(int amount) {
  previousScore = currentScore;
  SetCurrentScore(currentScore + amount);
  SavedScores& saved = savedScores.Get();
  const bool newBest = saved.BestScore < currentScore;
  saved.FinalScore = currentScore;
  if (newBest) saved.BestScore = currentScore;
  const Scores scores(currentScore, previousScore, saved.FinalScore, saved.BestScore);
  EventManager::Send(ScoreAddedEvent::Create(scores));
  // The best score has already risen to the final one at this point, so comparing the two (as
  // HasNewBestScore does) would never announce anything: the rise itself is the news.
  if (newBest) EventManager::Send(ScoreNewBestEvent::Create(scores));
}

void ScoreSystem::Reset() {
  currentScore = 0;
  previousScore = 0;
  savedScores = SavedScores{};
  EventManager::Send(ScoreResetEvent::Create());
}

}  // namespace vorn
