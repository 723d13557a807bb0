// Scores: additions, the saved final and best scores, and their announcements.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/economy/score_system.h"
#include "game/framework/events/event_manager.h"
#include "game/framework/events/events.h"
#include "tests/support/service_test.h"

namespace {

using vorn::EventManager;
using vorn::Scores;
using vorn::ScoreSystem;

// Drives a score system through additions, a reset and a save, and checks both its state and the
// events it sends. Place() creates the system and subscribes handlers that append to one shared
// list, so the order of announcements can be compared as well as their contents. Tests clear that
// list between steps, and the derived fixture starts from a stored save instead of an empty one.
class ScoreTest : public testing_support::ServiceTest {
 protected:
  // Call this once per test: newBest and reset hold one handler each, so a second call would
  // overwrite the values needed to unregister the earlier ones.
  ScoreSystem* Place() {
    auto* system = &engine::SceneObject::Create("ScoreSystem")->AddComponent<ScoreSystem>();
    handlers.push_back(EventManager::RegisterHandler<vorn::ScoreAddedEvent>(
        [this](const vorn::ScoreAddedEvent& e) { events.push_back({"Added", e.Scores()}); }));
    newBest = EventManager::RegisterHandler<vorn::ScoreNewBestEvent>(
        [this](const vorn::ScoreNewBestEvent& e) { events.push_back({"NewBest", e.Scores()}); });
    reset = EventManager::RegisterHandler<vorn::ScoreResetEvent>(
        [this](const vorn::ScoreResetEvent&) { events.push_back({"Reset", Scores()}); });
    return system;
  }
  // The handlers capture this fixture, so they must leave the bus before it is destroyed.
  void TearDown() override {
    for (auto& h : handlers) EventManager::UnregisterHandler(h);
    EventManager::UnregisterHandler(newBest);
    EventManager::UnregisterHandler(reset);
    ServiceTest::TearDown();
  }

  struct Sent {
    std::string name;
    Scores scores;
    bool operator==(const Sent&) const = default;
  };
  std::vector<Sent> events;
  // A lambda handler can only be unregistered through the value returned at registration, so these
  // are kept.
  std::vector<vorn::EventHandler<vorn::ScoreAddedEvent>> handlers;
  vorn::EventHandler<vorn::ScoreNewBestEvent> newBest;
  vorn::EventHandler<vorn::ScoreResetEvent> reset;
};

TEST_F(ScoreTest, ANewBestIsAnnouncedRightAfterTheAdditionThatRaisedIt) {
  auto* scores = Place();
  scores->Add(12);
  // The four numbers are the current, previous, final and best score.
  EXPECT_EQ(events, (std::vector<Sent>{{"Added", Scores(12, 0, 12, 12)}, {"NewBest", Scores(12, 0, 12, 12)}}));
  events.clear();
  scores->Add(-20);
  // 12 - 20 is clamped to 0; the final score follows the current one down while the best stays at
  // 12.
  EXPECT_EQ(events, (std::vector<Sent>{{"Added", Scores(0, 12, 0, 12)}})) << "no new best when it did not rise";
  EXPECT_FALSE(scores->HasNewBestScore());
}

class SavedScoreTest : public ScoreTest {
 protected:
  void BeforeServices() override {
    vorn::RegisterScoreRecords();
    // The seed is a final score of 4 and a best of 10.
    PutSave({{"Vorn.Score.Scores", engine::ToValue(vorn::SavedScores{4, 10})}});
  }
};

TEST_F(SavedScoreTest, FromASavedBestOnlyAHigherScoreIsANewBest) {
  auto* scores = Place();
  EXPECT_EQ(scores->GetSavedScores(), (vorn::SavedScores{4, 10}));
  // Counting starts at 0, not at the saved 4, so this reaches 9 and stays under the best of 10.
  scores->Add(9);
  EXPECT_EQ(events, (std::vector<Sent>{{"Added", Scores(9, 0, 9, 10)}}));
  events.clear();
  scores->Add(3);
  EXPECT_EQ(events, (std::vector<Sent>{{"Added", Scores(12, 9, 12, 12)}, {"NewBest", Scores(12, 9, 12, 12)}}));
  scores->Save();
  EXPECT_EQ(vorn::Vorn::GetSystem<vorn::SaveSystem>()->Get<vorn::SavedScores>("Vorn.Score.Scores", {}),
            (vorn::SavedScores{12, 12}));
}

TEST_F(ScoreTest, NeverBelowZeroAndResetClearsTheBestToo) {
  auto* scores = Place();
  scores->Add(3);
  scores->Add(-5);
  EXPECT_EQ(scores->CurrentScore(), 0);
  EXPECT_EQ(scores->PreviousScore(), 3);
  EXPECT_EQ(scores->GetSavedScores().FinalScore, 0);
  scores->Reset();
  // Drops what was sent so far, so that front() below is the addition after the reset.
  events.clear();
  scores->Add(1);
  // A best of 1 shows that the earlier 3 was forgotten.
  EXPECT_EQ(scores->GetSavedScores(), (vorn::SavedScores{1, 1}));
  EXPECT_EQ(events.front(), (Sent{"Added", Scores(1, 0, 1, 1)}));
  scores->SetCurrentScore(-4);
  EXPECT_EQ(scores->CurrentScore(), 0);
}

}  // namespace
