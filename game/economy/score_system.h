#pragma once
// ScoreSystem: the score of the current play and the one before the last change, and, saved
// across runs, the last final score and the best score. Every change is announced on the bus;
// an addition that raises the best score is announced as a new best right after it.
#include "game/framework/services/base_system.h"

namespace vorn {

class Scores {
 public:
  Scores() = default;
  Scores(double currentScore, double previousScore, double finalScore, double bestScore)
      : currentScore(currentScore), previousScore(previousScore), finalScore(finalScore), bestScore(bestScore) {}
  double CurrentScore() const { return currentScore; }
  double PreviousScore() const { return previousScore; }
  double FinalScore() const { return finalScore; }
  double BestScore() const { return bestScore; }
  bool operator==(const Scores&) const = default;

 private:
  double currentScore = 0;
  double previousScore = 0;
  double finalScore = 0;
  double bestScore = 0;
};

struct SavedScores {
  double FinalScore = 0;
  double BestScore = 0;
  bool operator==(const SavedScores&) const = default;
};

class ScoreSystem final : public BaseSystem<ScoreSystem> {
 public:
  static constexpr const char* kSavedScoresRecord = "Vorn.Score.SavedScores";

  void SetDefaults() override;

  // Adds amount (the score never drops below 0), updates the final and best scores, sends
  // ScoreAddedEvent and, when the best score rose, ScoreNewBestEvent.
  void Add(int amount);
  // Clears every score, the best one too, and sends ScoreResetEvent.
  void Reset();

  double CurrentScore() const { return currentScore; }
  void SetCurrentScore(double value);
  double PreviousScore() const { return previousScore; }
  void SetPreviousScore(double value) { previousScore = value; }
  // The saved final score is above the saved best one (an announcement not made yet).
  bool HasNewBestScore() const { return savedScores->FinalScore > savedScores->BestScore; }
  const SavedScores& GetSavedScores() const { return savedScores; }

 private:
  double currentScore = 0;
  double previousScore = 0;
  SavedAs<SavedScores> savedScores{this, "Vorn.Score.Scores", SavedScores{}};
};

// Makes SavedScores known to the save data under its record name (safe to call again).
void RegisterScoreRecords();

}  // namespace vorn
