// The catalogue events carry their payload through the bus unchanged.
#include "game/framework/events/events.h"

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <type_traits>

namespace vorn {
namespace {

// Payload types are the catalogue's, held by non-owning pointer where the payload is an object.
static_assert(std::is_same_v<decltype(GameInitialEvent::Create(nullptr).GameInitialState()), GameInitialState*>);
// Create(nullptr) sits inside decltype, so it is never run. What is compared is the exact return
// type, and an accessor returning a const pointer or a reference would stop the build.
static_assert(std::is_same_v<decltype(GameWonEvent::Create(nullptr).GameState()), GameWonState*>);
static_assert(std::is_same_v<decltype(GameFailedEvent::Create(nullptr).GameState()), GameFailedState*>);
static_assert(std::is_same_v<decltype(GamePausedEvent::Create(nullptr).GameState()), GamePausedState*>);
static_assert(std::is_same_v<decltype(LevelLoadedEvent::Create(nullptr, {}).LevelData()), ILevel*>);
static_assert(std::is_same_v<decltype(SceneLoadedEvent::Create({}).Scene()), const engine::SceneHandle&>);
static_assert(std::is_base_of_v<CustomEvent, ScoreAddedEvent>);
static_assert(!std::is_default_constructible_v<GameWonEvent>, "events are made only by Create");

TEST(EventsCatalogue, ScalarAndObjectPayloads) {
  // Any address will do for a payload pointer: it is only carried, never followed.
  alignas(16) unsigned char storage[16];
  // The two casts give typed addresses 8 bytes apart, so the level and state pointers differ.
  // Neither may be dereferenced, because no object lives in the array.
  auto* level = reinterpret_cast<ILevel*>(storage);
  auto* won = reinterpret_cast<GameWonState*>(storage + 8);

  // any_cast must name the exact stored type: 42 goes in as an int and comes out as an int, while
  // asking for a long would throw std::bad_any_cast.
  LevelLoadedEvent loaded = LevelLoadedEvent::Create(level, std::any(42));
  EXPECT_EQ(loaded.LevelData(), level);
  EXPECT_EQ(std::any_cast<int>(loaded.Reference()), 42);
  EXPECT_FALSE(LevelLoadedEvent::Create(level, {}).Reference().has_value());

  // The temporary event lives to the end of the full expression, so the accessor's result is
  // compared while the event still exists.
  EXPECT_EQ(GameWonEvent::Create(won).GameState(), won);
  EXPECT_EQ(SetGameOpenLoadingPercentageEvent::Create(60).Percentage(), 60);
  EXPECT_TRUE(MusicStatusChangedEvent::Create(true).MusicStatus());
  EXPECT_FALSE(SoundStatusChangedEvent::Create(false).SoundStatus());
  EXPECT_TRUE(VibrationChangeEvent::Create(true).VibrationStatus());
  EXPECT_FLOAT_EQ(CurrencySpentEvent::Create(12.5f).Amount(), 12.5f);
  EXPECT_EQ(StartEvent::Create("hello").StartEventMessage(), "hello");

  // Brace order matters here, because 7 has to land in id and the third value in path, the two
  // fields read back below.
  engine::SceneHandle scene{7, "Game", "content/scenes/game.scene", 2};
  GameSceneLoadedEvent sceneLoaded = GameSceneLoadedEvent::Create(scene);
  EXPECT_EQ(sceneLoaded.Scene().id, 7u);
  EXPECT_EQ(sceneLoaded.Scene().path, "content/scenes/game.scene");
}

TEST(EventsCatalogue, CallbackPayloadsKeepTheirOrder) {
  std::string calls;
  // The first callback is the "have enough" one. The two are called in the opposite order to
  // Create, so swapped accessors would give "enough;not-enough;" instead.
  auto e = IsCurrencyEnoughEvent::Create(
      250.0f, [&] { calls += "enough;"; }, [&] { calls += "not-enough;"; });
  EXPECT_FLOAT_EQ(e.Price(), 250.0f);
  e.NotHaveEnoughCallback()();
  e.HaveEnoughCallback()();
  EXPECT_EQ(calls, "not-enough;enough;");

  calls.clear();
  // Create takes completed, failed, skip, editor. The lambdas all fit the same call shape, so the
  // compiler would not notice two changing places; calling them back to front makes the string
  // show it.
  auto video = ShowRewardedVideoEvent::Create([&] { calls += "completed;"; }, [&] { calls += "failed;"; },
                                              [&] { calls += "skip;"; }, [&] { calls += "editor;"; });
  video.OnEditorCallback()();
  video.OnSkipCallback()();
  video.OnFailedCallback()();
  video.OnCompletedCallback()();
  EXPECT_EQ(calls, "editor;skip;failed;completed;");

  bool ready = false;
  IsRewardedAdReadyEvent::Create([&](bool r) { ready = r; }).OnRewardedVideoReadyCallback()(true);
  EXPECT_TRUE(ready);
}

TEST(EventsCatalogue, EventsTravelOverTheBus) {
  // Neither starting value matches what the events deliver, so 80 and true can come only from the
  // handlers.
  int percentage = -1;
  bool firstInput = false;
  // The handlers hold references to locals of this test, so both must be unregistered before it
  // returns.
  auto h1 = EventManager::RegisterHandler<SetGameOpenLoadingPercentageEvent>(
      [&](const SetGameOpenLoadingPercentageEvent& e) { percentage = e.Percentage(); });
  auto h2 = EventManager::RegisterHandler<FirstInputEvent>([&](const FirstInputEvent&) { firstInput = true; });
  // The result is read on the next line, so Send has to run the handler before it returns.
  // firstInput staying false shows that handlers are chosen by event type.
  EventManager::Send(SetGameOpenLoadingPercentageEvent::Create(80));
  EXPECT_EQ(percentage, 80);
  EXPECT_FALSE(firstInput);
  EventManager::Send(FirstInputEvent::Create());
  EXPECT_TRUE(firstInput);
  EventManager::UnregisterHandler(h1);
  EventManager::UnregisterHandler(h2);
}

}  // namespace
}  // namespace vorn
