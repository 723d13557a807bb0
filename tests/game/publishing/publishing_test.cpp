// Publishing: the start-up percentages, level analytics and their desktop file, the advert
// requests inside and outside the editor, remote JSON reads, and the rate-us flow.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/lifecycle.h"
#include "game/flow/level_system.h"
#include "game/flow/levels/level_controllers.h"
#include "game/flow/levels/level_data.h"
#include "game/framework/events/event_manager.h"
#include "game/framework/events/events.h"
#include "game/publishing/framework_system.h"
#include "game/publishing/publisher_kit.h"
#include "game/publishing/rate_us_handler.h"
#include "game/publishing/remote_configuration_system.h"
#include "game/publishing/store_review.h"
#include "tests/support/service_test.h"

namespace {

using vorn::EventManager;
using vorn::FrameworkSystem;
using vorn::RemoteConfigurationSystem;
using vorn::ReviewErrorCode;
using vorn::Vorn;

// Writes each call as text into a vector owned by the fixture. The framework takes ownership of
// the kit, so the test reads the results from that vector instead of from the fake, and the vector
// has to outlive the kit.
struct FakeAnalytics final : vorn::IAnalyticsKit {
  explicit FakeAnalytics(std::vector<std::string>* out) : out(out) {}
  void LevelStarted(int level) override { out->push_back("started " + std::to_string(level)); }
  void LevelCompleted(int level) override { out->push_back("completed " + std::to_string(level)); }
  void LevelFailed(int level) override { out->push_back("failed " + std::to_string(level)); }
  std::vector<std::string>* out;
};

// Records the request and never calls a callback it is given. That silence lets a test prove that
// an answer did not come from the framework itself.
struct FakeAdverts final : vorn::IAdvertKit {
  explicit FakeAdverts(std::vector<std::string>* out) : out(out) {}
  void ShowInterstitial() override { out->push_back("interstitial"); }
  void ShowRewardedVideo(std::function<void()>, std::function<void()>, std::function<void()>) override {
    out->push_back("rewarded");
  }
  void IsRewardedVideoReady(std::function<void(bool)>) override { out->push_back("ready?"); }
  std::vector<std::string>* out;
};

// Prepares a save, then lets each test place the systems it needs. Both fake kits write to the
// same list, so the order of calls between them can be checked as well.
class PublishingTest : public testing_support::ServiceTest {
 protected:
  // Runs before the services start, so the save is there when they read it. A derived fixture that
  // wants another highest level must set the field before calling this.
  void BeforeServices() override {
    // The highest level number reached, as a returning player's save holds it.
    PutSave({{"Vorn.Level.HighestLevelNumber", engine::Value(highest)}, {"Vorn.Level.CurrentLevelNumber", engine::Value(1)}});
  }

  // The framework is built on an inactive object so that both fake kits are in place before
  // activation starts its initialisation. The percentage handler lives only for this call, which
  // works because the events arrive while SetActive(true) is still running.
  FrameworkSystem* PlaceFramework() {
    percentages.clear();
    auto h = EventManager::RegisterHandler<vorn::SetGameOpenLoadingPercentageEvent>(
        [this](const vorn::SetGameOpenLoadingPercentageEvent& e) { percentages.push_back(e.Percentage()); });
    auto* object = engine::SceneObject::Create("FrameworkSystem");
    // Must come before AddComponent; otherwise the framework would initialise without the fakes.
    object->SetActive(false);
    auto& framework = object->AddComponent<FrameworkSystem>();
    framework.SetAnalyticsKit(std::make_unique<FakeAnalytics>(&calls));
    framework.SetAdvertKit(std::make_unique<FakeAdverts>(&calls));
    object->SetActive(true);
    // The handler captures the fixture, so it is removed as soon as the start-up events have been
    // collected.
    EventManager::UnregisterHandler(h);
    return &framework;
  }
  // Builds three levels named Level0 to Level2. The activation batch stays open across
  // AddComponent and SetAllLevels and closes when the function returns, so the list is set before
  // the batch ends.
  vorn::LevelSystem* PlaceLevels() {
    auto levels = std::make_shared<vorn::AllLevels>();
    for (int i = 0; i < 3; ++i) {
      auto level = std::make_shared<vorn::LevelData>();
      level->SetID("Level" + std::to_string(i));
      levels->Levels.push_back(level);
    }
    engine::ActivationBatch batch;
    auto& system = engine::SceneObject::Create("LevelSystem")->AddComponent<vorn::LevelSystem>();
    system.SetAllLevels(levels);
    return &system;
  }
  static void LoadLevel() { EventManager::Send(vorn::LevelLoadedEvent::Create(nullptr, {})); }

  // One more than the default rate-us level of 2, so a test that leaves it alone also meets the
  // rule for asking for a review.
  int highest = 3;
  std::vector<int> percentages;
  // Not cleared by PlaceFramework, unlike the percentages; it collects over the whole test.
  std::vector<std::string> calls;
};

// The percentages must arrive within the activation, in this order and without repeats, since the
// whole vector is compared.
TEST_F(PublishingTest, InitialisingReportsTheStartUpPercentagesInOrder) {
  PlaceFramework();
  EXPECT_EQ(percentages, (std::vector<int>{25, 40, 60, 80}));
}

// The reported number is taken when a level loads, not when the event is sent. The save holds 3,
// yet an event before the first load reports 0, and after the load the same number serves for each
// start, win and failure.
TEST_F(PublishingTest, LevelEventsCarryTheHighestLevelNumberKnownAtTheLoad) {
  // The level system is placed first, so it is there to supply the highest level number when the
  // load event arrives.
  PlaceLevels();
  PlaceFramework();
  EventManager::Send(vorn::GamePlayingEvent::Create(nullptr));  // before any load: 0
  LoadLevel();
  EventManager::Send(vorn::GamePlayingEvent::Create(nullptr));
  EventManager::Send(vorn::GameWonEvent::Create(nullptr));
  EventManager::Send(vorn::GamePlayingEvent::Create(nullptr));
  EventManager::Send(vorn::GameFailedEvent::Create(nullptr));
  EXPECT_EQ(calls, (std::vector<std::string>{"started 0", "started 3", "completed 3", "started 3", "failed 3"}));
}

TEST_F(PublishingTest, TornDownItListensNoMore) {
  auto* framework = PlaceFramework();
  // Destroys the object at once and not at the end of a frame, so the next event already finds the
  // handlers removed. A handler left behind would be called on a dead component.
  engine::DestroyImmediate(&framework->gameObject());
  EventManager::Send(vorn::GamePlayingEvent::Create(nullptr));
  EXPECT_TRUE(calls.empty());
}

TEST_F(PublishingTest, DesktopAnalyticsAppendOneExactLinePerEventToTheDataFolder) {
  {
    // Stands for a line left by an earlier run. The inner scope closes the stream, so the line is
    // on disk before the kit opens the file, and it must survive, which proves that the kit
    // appends.
    std::ofstream earlier(dir_ / "analytics.jsonl");
    earlier << "{\"event\":\"level_started\",\"level\":7}\n";
  }
  vorn::JsonLinesAnalyticsKit kit;
  kit.LevelStarted(1);
  kit.LevelCompleted(1);
  kit.LevelFailed(2);
  // The kit is still alive here, so the text can only be complete if each line was flushed when it
  // was written, not when the kit closed.
  std::ifstream in(dir_ / "analytics.jsonl");
  std::stringstream text;
  text << in.rdbuf();  // readable at once: every line is flushed
  EXPECT_EQ(text.str(),
            "{\"event\":\"level_started\",\"level\":7}\n"
            "{\"event\":\"level_started\",\"level\":1}\n"
            "{\"event\":\"level_completed\",\"level\":1}\n"
            "{\"event\":\"level_failed\",\"level\":2}\n");
}

// Outside the editor the framework passes the requests on and reports nothing by itself. All four
// video callbacks and the readiness callback raise the same counter, so a single stray answer
// makes it nonzero.
TEST_F(PublishingTest, OnTheDesktopAdvertRequestsGoToTheAdvertKitAndNothingAnswers) {
  PlaceFramework();
  int answers = 0;
  EventManager::Send(vorn::ShowInterstitialAdEvent::Create());
  EventManager::Send(vorn::ShowRewardedVideoEvent::Create([&] { ++answers; }, [&] { ++answers; }, [&] { ++answers; },
                                                          [&] { ++answers; }));
  EventManager::Send(vorn::IsRewardedAdReadyEvent::Create([&](bool) { ++answers; }));
  EXPECT_EQ(calls, (std::vector<std::string>{"interstitial", "rewarded", "ready?"}));
  EXPECT_EQ(answers, 0);
}

// One row of the editor readiness table: whether an advert is ready and a toast presenter is set,
// then the exact sequence of messages and the number of warnings.
struct ReadyCase {
  const char* label;
  bool adIsReady;
  bool withToast;
  std::vector<std::string> expected;
  int warnings;
  // gtest finds this function by argument-dependent lookup and prints the label in place of the
  // raw bytes of the struct.
  friend void PrintTo(const ReadyCase& c, std::ostream* os) { *os << c.label; }
};

class EditorReadinessTest : public PublishingTest, public ::testing::WithParamInterface<ReadyCase> {};

// Toast and answer go into one vector, so the comparison also fixes their order: the toast is
// shown before the caller hears that no advert is ready.
TEST_P(EditorReadinessTest, ToastWhenNotReadyThenTheAnswer) {
  const auto& c = GetParam();
  auto* framework = PlaceFramework();
  framework->SetIsEditor(true);
  framework->SetEditorAdIsReady(c.adIsReady);
  std::vector<std::string> seen;
  // Without a presenter the answer must still arrive, and the toast that could not be shown is
  // counted as one warning.
  if (c.withToast)
    framework->SetToastPresenter([&](const std::string& text) {
      seen.push_back("toast " + text);
      return true;
    });
  EventManager::Send(vorn::IsRewardedAdReadyEvent::Create([&](bool ready) { seen.push_back(ready ? "ready" : "not ready"); }));
  EXPECT_EQ(seen, c.expected);
  EXPECT_EQ(CountLog(engine::LogType::Warning), c.warnings);
  EXPECT_TRUE(calls.empty()) << "the editor answers by itself";
}

// The last argument turns each label into part of the test name, so labels must be unique and keep
// to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, EditorReadinessTest,
    ::testing::Values(ReadyCase{"NotReady", false, true, {"toast Ad is not ready!", "not ready"}, 0},
                      ReadyCase{"Ready", true, true, {"ready"}, 0},
                      ReadyCase{"NotReadyWithoutToastWindow", false, false, {"not ready"}, 1}),
    [](const auto& info) { return std::string(info.param.label); });

// In the editor a video request is answered through the fourth callback alone, even though a
// completion callback is given too. The requests with null callbacks must be survived, and the
// readiness one has to leave a warning.
TEST_F(PublishingTest, InTheEditorRewardedVideosCallOnlyTheEditorCallbackAndMissingCallbacksAreLogged) {
  auto* framework = PlaceFramework();
  framework->SetIsEditor(true);
  std::vector<std::string> seen;
  EventManager::Send(vorn::ShowRewardedVideoEvent::Create([&] { seen.push_back("completed"); }, nullptr, nullptr,
                                                          [&] { seen.push_back("editor"); }));
  EventManager::Send(vorn::ShowRewardedVideoEvent::Create(nullptr, nullptr, nullptr, nullptr));
  EventManager::Send(vorn::IsRewardedAdReadyEvent::Create(nullptr));
  EXPECT_EQ(seen, (std::vector<std::string>{"editor"}));
  EXPECT_TRUE(log.Contains(engine::LogType::Warning, "A rewarded video readiness request came without a callback to answer."));
}

// The test passes -1 as the default, so an expected -1 means the text was rejected.
struct JsonCase {
  const char* label;
  const char* json;
  int expected;
  friend void PrintTo(const JsonCase& c, std::ostream* os) { *os << c.label; }
};

// Needs no services, because TryGetJson is static and works on the text alone.
class TryGetJsonTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(TryGetJsonTest, ReadsTheValueOrGivesTheDefault) {
  EXPECT_EQ(RemoteConfigurationSystem::TryGetJson<int>(GetParam().json, -1), GetParam().expected);
}

// Rejection is all or nothing: "5 6" starts with a valid number but gives -1, not 5, and a string
// where a number is wanted gives the default instead of a conversion.
INSTANTIATE_TEST_SUITE_P(Table, TryGetJsonTest,
                         ::testing::Values(JsonCase{"Number", "5", 5}, JsonCase{"Null", nullptr, -1},
                                           JsonCase{"Empty", "", -1}, JsonCase{"Broken", "{\"a\":", -1},
                                           JsonCase{"OtherShape", "\"five\"", -1}, JsonCase{"Trailing", "5 6", -1},
                                           JsonCase{"TooDeep", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]", -1}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(TryGetJsonRecordTest, ReadsStructuredValues) {
  using Map = std::map<std::string, int>;
  // The default here is empty, so the entry can only come from the text. In the next check the
  // default has an entry, which tells a returned default apart from an empty result.
  EXPECT_EQ(RemoteConfigurationSystem::TryGetJson<Map>("{\"RateUsLevel\":4}", Map{}), (Map{{"RateUsLevel", 4}}));
  EXPECT_EQ(RemoteConfigurationSystem::TryGetJson<Map>("[1]", Map{{"x", 1}}), (Map{{"x", 1}}));
}

TEST_F(PublishingTest, RemoteConfigurationDefaultsApplyOnTheDesktop) {
  auto& remote = engine::SceneObject::Create("Remote")->AddComponent<RemoteConfigurationSystem>();
  EXPECT_EQ(remote.RateUsLevel(), 2);
  // The desktop source has no value under this key, so the 2 above is the built-in default.
  EXPECT_FALSE(remote.Source().GetJson("RateUsLevel").has_value());
}

// A store whose answers a test chooses; it counts what it was asked.
struct FakeStore {
  // Both answers start as success, so a test sets only the step it wants to fail.
  ReviewErrorCode requestAnswer = ReviewErrorCode::NoError;
  ReviewErrorCode launchAnswer = ReviewErrorCode::NoError;
  int requests = 0;
  int launches = 0;
  // Holds the text given to the latest launch, which shows whether the result of the request was
  // passed on.
  std::string launchedWith;
};

// Keeps no state of its own. The handler owns the manager, while the counts live in the fixture's
// FakeStore, where the test can still read them.
class FakeReviewManager final : public vorn::IReviewManager {
 public:
  explicit FakeReviewManager(FakeStore* store) : store_(store) {}
  std::shared_ptr<vorn::ReviewOperation> RequestReviewFlow() override {
    ++store_->requests;
    // The answer comes through a frame-delayed operation, so frames have to run before the handler
    // can go on. The "token" text is what LaunchReviewFlow is expected to receive.
    return std::make_shared<vorn::FrameDelayedReviewOperation>(store_->requestAnswer, "token");
  }
  std::shared_ptr<vorn::ReviewOperation> LaunchReviewFlow(const std::string& info) override {
    ++store_->launches;
    store_->launchedWith = info;
    return std::make_shared<vorn::FrameDelayedReviewOperation>(store_->launchAnswer);
  }

 private:
  FakeStore* store_;
};

class RateUsTest : public PublishingTest {
 protected:
  // Places the level system as well, since whether to ask depends on the highest level number.
  // Passing false leaves the handler with its own review manager, which on the desktop finds no
  // store.
  vorn::RateUsHandler* PlaceHandler(bool fake = true) {
    PlaceLevels();
    auto* handler = &engine::SceneObject::Create("RateUs")->AddComponent<vorn::RateUsHandler>();
    // The factory captures the fixture and hands out pointers to its store, so the handler may not
    // use it after the fixture is gone.
    if (fake) handler->SetReviewManagerFactory([this] { return std::make_unique<FakeReviewManager>(&store); });
    return handler;
  }
  FakeStore store;
};

struct LevelRuleCase {
  const char* label;
  int highest;
  int requests;
  friend void PrintTo(const LevelRuleCase& c, std::ostream* os) { *os << c.label; }
};

class RateUsLevelRuleTest : public RateUsTest, public ::testing::WithParamInterface<LevelRuleCase> {
 protected:
  // The order matters: the base writes the save from the field, so setting it afterwards would
  // leave 3 in each case.
  void BeforeServices() override {
    highest = GetParam().highest;
    RateUsTest::BeforeServices();
  }
};

// The request goes through the event, the way the game asks, and the level number has to be
// exactly one above the rate-us level. With the default of 2, a highest level of 3 asks once,
// while 2 and 4 do not ask at all.
TEST_P(RateUsLevelRuleTest, AsksOnlyAtOneMoreThanTheRateUsLevel) {
  PlaceHandler();
  EventManager::Send(vorn::RequestRateUsEvent::Create());
  RunSeconds(0.1);
  EXPECT_EQ(store.requests, GetParam().requests);
}

INSTANTIATE_TEST_SUITE_P(Table, RateUsLevelRuleTest,
                         ::testing::Values(LevelRuleCase{"AtTheRateUsLevel", 2, 0}, LevelRuleCase{"OneMore", 3, 1},
                                           LevelRuleCase{"TwoMore", 4, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

// The second call comes before a frame has run, so two review flows are pending at once. Neither
// may replace the other: two requests and two launches are expected.
TEST_F(RateUsTest, TwoRequestsAskTwiceAndASuccessfulRequestIsLaunchedWithItsToken) {
  auto* handler = PlaceHandler();
  handler->TryToShow();
  handler->TryToShow();
  RunSeconds(0.2);
  EXPECT_EQ(store.requests, 2);
  EXPECT_EQ(store.launches, 2);
  EXPECT_EQ(store.launchedWith, "token");
  EXPECT_EQ(CountLog(engine::LogType::Error), 0);
}

// One failing step per row: the answers to both steps, how many launches should follow, and the
// exact error line.
struct StoreFailureCase {
  const char* label;
  ReviewErrorCode request;
  ReviewErrorCode launch;
  int launches;
  const char* line;
  friend void PrintTo(const StoreFailureCase& c, std::ostream* os) { *os << c.label; }
};

class RateUsStoreFailureTest : public RateUsTest, public ::testing::WithParamInterface<StoreFailureCase> {};

// A failed request must stop the flow before the launch, so it gives 0 launches, while a failed
// launch has been attempted once. In both cases a single error is logged, with no second line from
// a later step.
TEST_P(RateUsStoreFailureTest, EndsWithOneErrorLine) {
  const auto& c = GetParam();
  store.requestAnswer = c.request;
  store.launchAnswer = c.launch;
  PlaceHandler()->TryToShow();
  RunSeconds(0.2);
  EXPECT_EQ(store.launches, c.launches);
  EXPECT_EQ(CountLog(engine::LogType::Error), 1);
  EXPECT_TRUE(log.Contains(engine::LogType::Error, c.line));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RateUsStoreFailureTest,
    ::testing::Values(StoreFailureCase{"Request", ReviewErrorCode::ErrorRequestingFlow, ReviewErrorCode::NoError, 0,
                                       "Error while getting review flow: ErrorRequestingFlow"},
                      StoreFailureCase{"Launch", ReviewErrorCode::NoError, ReviewErrorCode::ErrorLaunchingFlow, 1,
                                       "Error while getting launch flow: ErrorLaunchingFlow"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(RateUsTest, TheDesktopStoreAnswersStoreNotFoundAfterAFrame) {
  PlaceHandler(false)->TryToShow();
  // Checked before a frame runs, which shows that the failure is delivered later and not from
  // inside TryToShow.
  EXPECT_EQ(CountLog(engine::LogType::Error), 0) << "not within the call";
  app.RunFrame();
  app.RunFrame();
  EXPECT_EQ(CountLog("Error while getting review flow: StoreNotFound"), 1);
  RunSeconds(0.2);
  // The extra time would reveal a retry or a launch after the failed request, as either would add
  // to the error count.
  EXPECT_EQ(CountLog(engine::LogType::Error), 1);
}

// The names appear in the error lines checked above, so changing one alters the log text too. A
// new code needs its own line here.
TEST(ReviewErrorNameTest, NamesEveryCode) {
  EXPECT_EQ(vorn::ReviewErrorCodeName(ReviewErrorCode::NoError), "NoError");
  EXPECT_EQ(vorn::ReviewErrorCodeName(ReviewErrorCode::ErrorRequestingFlow), "ErrorRequestingFlow");
  EXPECT_EQ(vorn::ReviewErrorCodeName(ReviewErrorCode::ErrorLaunchingFlow), "ErrorLaunchingFlow");
  EXPECT_EQ(vorn::ReviewErrorCodeName(ReviewErrorCode::StoreNotFound), "StoreNotFound");
}

}  // namespace
