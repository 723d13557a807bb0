// Currencies: the stored amount and its announcements, the panel's count, flow ownership, the
// flying icons, the spend and enough events.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/scene_manager.h"
#include "engine/tasks/task_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text.h"
#include "game/economy/currency_data.h"
#include "game/economy/currency_grant.h"
#include "game/economy/currency_panel_handler.h"
#include "game/economy/currency_system.h"
#include "game/framework/events/event_manager.h"
#include "game/framework/events/events.h"
#include "tests/support/service_test.h"

namespace {

using vorn::CurrencyData;
using vorn::CurrencyPanelHandler;
using vorn::EventManager;
using vorn::Vorn;

// Gives each test a coin with 10 stored and an empty canvas. Tests change the coin and then look
// at the saved amount, at the updates recorded by Listen, or at panels from PlacePanel that
// subscribe to the coin themselves. Amounts in the tests below therefore start from 10.
class CurrencyTest : public testing_support::ServiceTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because storing the coin's amount goes through the save system.
    ServiceTest::SetUp();
    coin = std::make_shared<CurrencyData>();
    // The key must be set before the amount, since the amount is saved under a name built from it:
    // "Vorn.Currency.Coin".
    coin->key = "Coin";
    coin->icon = "images/coin.png";
    coin->Currency(10);
    canvas = engine::SceneObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }

  // Records every visible update the currency announces.
  void Listen() {
    coin->OnVisibleCurrencyUpdate().Add([this](double change, bool flag) { updates.emplace_back(change, flag); });
  }

  // Plain pointers into the scene, which owns the objects. After a panel is destroyed they must
  // not be used.
  struct Panel {
    CurrencyPanelHandler* handler;
    engine::Text* text;
    engine::SceneObject* object;
  };
  Panel PlacePanel(const std::string& name) {
    auto* object = engine::SceneObject::Create(name, &canvas->transform());
    // The panel stays inactive until its currency, text and image are set. Activating it then
    // enables the handler, which at once shows the amount, subscribes and takes the flow, so it
    // needs those fields by that time.
    object->SetActive(false);
    object->AddComponent<engine::LayoutRect>();
    auto* textObject = engine::SceneObject::Create("Amount", &object->transform());
    auto& text = textObject->AddComponent<engine::Text>();
    auto* iconObject = engine::SceneObject::Create("Icon", &object->transform());
    auto& image = iconObject->AddComponent<engine::Image>();
    auto& handler = object->AddComponent<CurrencyPanelHandler>();
    handler.SetCurrencyData(coin);
    handler.SetCurrencyText(&text);
    handler.SetCurrencyImage(&image);
    object->SetActive(true);
    return {&handler, &text, object};
  }

  // Finds the flying icons by object name. Objects already marked for destruction can still be in
  // the scene until the frame ends, so they are left out.
  int IconCount() const {
    int n = 0;
    engine::SceneManager::ForEachObject(
        [&](engine::SceneObject& o) {
          if (o.Name() == "CurrencyIcon" && !o.IsBeingDestroyed()) ++n;
        },
        true);
    return n;
  }

  std::shared_ptr<CurrencyData> coin;
  engine::SceneObject* canvas = nullptr;
  std::vector<std::pair<double, bool>> updates;
};

TEST_F(CurrencyTest, AmountsLiveInTheSaveDataUnderTheCurrencyKey) {
  auto gem = std::make_shared<CurrencyData>();
  gem->key = "Gem";
  EXPECT_EQ(gem->Currency(), 0.0) << "a fresh install reads 0";
  EXPECT_EQ(coin->saveKey(), "Vorn.Currency.Coin");
  // The default of -1 would show up if nothing had been saved under this key, which a default of 0
  // would make harder to tell apart.
  EXPECT_EQ(Vorn::GetSystem<vorn::SaveSystem>()->Get<double>("Vorn.Currency.Coin", -1), 10.0);
}

// One change made to a stored 10. The stored result and the announced change are kept apart
// because clamping affects only the first.
struct ChangeCase {
  const char* label;
  bool add;
  double amount;
  bool flag;
  double stored;
  double reported;
  friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.label; }
};

class CurrencyChangeTest : public CurrencyTest, public ::testing::WithParamInterface<ChangeCase> {};

// Both calls return the new stored amount and announce exactly one update, passing the flag
// through unchanged.
TEST_P(CurrencyChangeTest, StoresClampedAtZeroAndReportsTheRequestedChange) {
  const auto& c = GetParam();
  Listen();
  const double result = c.add ? coin->AddCurrency(c.amount, c.flag) : coin->SetCurrency(c.amount, c.flag);
  EXPECT_EQ(result, c.stored);
  EXPECT_EQ(coin->Currency(), c.stored);
  EXPECT_EQ(updates, (std::vector<std::pair<double, bool>>{{c.reported, c.flag}}));
}

// AddBelowZero takes 20 from 10: 0 is stored, but -20 is announced, not the -10 that was really
// removed. SetSeven announces 7 - 10 = -3, and SetNegative stores 0 while announcing -4 - 10 =
// -14.
INSTANTIATE_TEST_SUITE_P(Table, CurrencyChangeTest,
                         ::testing::Values(ChangeCase{"AddFive", true, 5, false, 15, 5},
                                           ChangeCase{"SetSeven", false, 7, true, 7, -3},
                                           ChangeCase{"AddBelowZero", true, -20, false, 0, -20},
                                           ChangeCase{"SetNegative", false, -4, true, 0, -14}),
                         [](const auto& info) { return std::string(info.param.label); });

struct NonFiniteCase {
  const char* label;
  double value;
  friend void PrintTo(const NonFiniteCase& c, std::ostream* os) { *os << c.label; }
};

class NonFiniteAmountTest : public CurrencyTest, public ::testing::WithParamInterface<NonFiniteCase> {};

// Tries the three ways to change an amount: set, add with a flow, and direct assignment. Each must
// keep the 10 and log one warning, which gives the count of 3.
TEST_P(NonFiniteAmountTest, IsRefusedWithAWarningAndTheStoredAmountKept) {
  Listen();
  bool flowed = false;
  // Installed so that the test can tell whether a refused amount still starts the flow.
  coin->SetOnCurrencyUpdateFlow([&](double, engine::Vec2, std::function<void()>) { flowed = true; });
  const double v = GetParam().value;
  EXPECT_EQ(coin->SetCurrency(v, false), 10.0);
  EXPECT_EQ(coin->AddCurrency(v, engine::Vec2{0, 0}, nullptr), 10.0);
  coin->Currency(v);
  EXPECT_EQ(coin->Currency(), 10.0);
  EXPECT_TRUE(updates.empty());
  EXPECT_FALSE(flowed);
  EXPECT_EQ(log.Count("Currency Coin refused the amount"), 3);
  const auto saved = Vorn::GetSystem<vorn::SaveSystem>()->Get<double>("Vorn.Currency.Coin", -1);
  EXPECT_TRUE(std::isfinite(saved));
}

INSTANTIATE_TEST_SUITE_P(Table, NonFiniteAmountTest,
                         ::testing::Values(NonFiniteCase{"NaN", std::nan("")},
                                           NonFiniteCase{"PlusInfinity", std::numeric_limits<double>::infinity()},
                                           NonFiniteCase{"MinusInfinity", -std::numeric_limits<double>::infinity()}),
                         [](const auto& info) { return std::string(info.param.label); });

// Adding with a screen position hands the change, the position and the completion callback to the
// flow owner and leaves the visible listeners alone. The owner decides when to call the
// completion.
TEST_F(CurrencyTest, FlowEarningGoesToTheOwnerNotTheVisibleSubscribers) {
  Listen();
  double change = 0;
  engine::Vec2 at{0, 0};
  int done = 0;
  coin->SetOnCurrencyUpdateFlow([&](double c, engine::Vec2 p, std::function<void()> onComplete) {
    change = c;
    at = p;
    onComplete();
  });
  EXPECT_EQ(coin->AddCurrency(3, engine::Vec2{1, 2}, [&] { ++done; }), 13.0);
  EXPECT_EQ(change, 3.0);
  EXPECT_EQ(at, (engine::Vec2{1, 2}));
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(updates.empty());
  coin->SetOnCurrencyUpdateFlow(nullptr);
  // With no owner the amount is still stored, but the completion is not called, so done stays at
  // 1. Code that passes a callback cannot count on it running.
  EXPECT_EQ(coin->AddCurrency(3, engine::Vec2{1, 2}, [&] { ++done; }), 16.0) << "stored without an owner too";
  EXPECT_EQ(done, 1);
}

TEST_F(CurrencyTest, SystemFindsCurrenciesByExactKey) {
  auto& system = engine::SceneObject::Create("CurrencySystem")->AddComponent<vorn::CurrencySystem>();
  auto gem = std::make_shared<CurrencyData>();
  gem->key = "Gem";
  // The list may hold null entries, which the search has to step over. Keys are compared with
  // case, so "coin" does not find "Coin".
  system.SetCurrencyScriptables({nullptr, coin, gem});
  EXPECT_EQ(system.GetCurrency("Gem"), gem.get());
  EXPECT_EQ(system.GetCurrency("Coin"), coin.get());
  EXPECT_EQ(system.GetCurrency("coin"), nullptr);
  EXPECT_EQ(system.GetCurrency(""), nullptr);
}

TEST_F(CurrencyTest, PanelShowsTheStoredAmountAndCountsAChangeOverOneSecond) {
  auto panel = PlacePanel("Panel");
  EXPECT_EQ(panel.text->GetText(), "10");
  EXPECT_EQ(panel.handler->ShownCurrency(), 10.0);
  coin->AddCurrency(60, false);
  EXPECT_TRUE(panel.handler->IsCounting());
  RunSeconds(0.5);
  // The count is linear over one second: 10 + 60 x 0.5 = 40. ShownCurrency keeps the start value
  // until the count has finished.
  EXPECT_EQ(panel.text->GetText(), "40") << "halfway through a linear count";
  EXPECT_EQ(panel.handler->ShownCurrency(), 10.0) << "advanced only when the count ends";
  RunSeconds(0.5);
  EXPECT_EQ(panel.text->GetText(), "70");
  // The text reaches its final value before the count is marked as done, so one more frame is run
  // before checking the state.
  app.RunFrame();
  EXPECT_FALSE(panel.handler->IsCounting());
  EXPECT_EQ(panel.handler->ShownCurrency(), 70.0);
}

TEST_F(CurrencyTest, ASecondChangeWhileCountingJumpsToTheFirstEndThenCountsAFullSecond) {
  auto panel = PlacePanel("Panel");
  coin->AddCurrency(100, false);
  RunSeconds(0.25);
  // The count from 10 to 110 is a quarter done. The new change completes it at once, so the next
  // count starts from 110 and runs to 210, and no amount is lost between them.
  coin->AddCurrency(100, false);
  EXPECT_EQ(panel.handler->ShownCurrency(), 110.0);
  RunSeconds(0.5);
  // The count moves 100 per second, so the margin of 2 allows for 0.02 s of frame timing.
  EXPECT_NEAR(std::stod(panel.text->GetText()), 160.0, 2.0) << "counting from 110 for a full second";
  RunSeconds(0.5);
  EXPECT_EQ(panel.text->GetText(), "210");
}

// A true flag means the change is shown without counting.
TEST_F(CurrencyTest, InstantChangesAndChangesMadeWhileInactiveShowAtOnce) {
  auto panel = PlacePanel("Panel");
  coin->AddCurrency(5, true);
  EXPECT_EQ(panel.text->GetText(), "15");
  EXPECT_FALSE(panel.handler->IsCounting());
  // Switching off the canvas also disables the panel below it, which removes its subscription. The
  // 20 added meanwhile is announced to nobody and is picked up from the stored amount on enabling:
  // 10 + 5 + 20 = 35.
  canvas->SetActive(false);
  EXPECT_EQ(coin->OnVisibleCurrencyUpdate().Count(), 0u) << "an inactive panel listens no more";
  coin->AddCurrency(20, false);
  canvas->SetActive(true);
  EXPECT_EQ(panel.text->GetText(), "35") << "shown at once from the stored amount";
  EXPECT_FALSE(panel.handler->IsCounting());
}

// Both panels subscribe to visible updates, but the flow has one owner, the panel enabled last. A
// panel being disabled may clear the flow only if it owns it. Otherwise closing the first panel
// would cut off the second.
TEST_F(CurrencyTest, FlowOwnershipStaysWithThePanelEnabledLast) {
  auto first = PlacePanel("First");
  auto second = PlacePanel("Second");
  EXPECT_EQ(coin->FlowOwner(), second.handler);
  EXPECT_EQ(coin->OnVisibleCurrencyUpdate().Count(), 2u);
  first.object->SetActive(false);  // not the owner: the owner keeps the flow
  EXPECT_EQ(coin->FlowOwner(), second.handler);
  EXPECT_NE(coin->OnCurrencyUpdateFlow(), nullptr);
  second.object->SetActive(false);
  EXPECT_EQ(coin->FlowOwner(), nullptr);
  EXPECT_EQ(coin->OnCurrencyUpdateFlow(), nullptr);
  EXPECT_EQ(coin->OnVisibleCurrencyUpdate().Count(), 0u);
}

// Ten icons carry the 90. The text stays at 10 and the completion waits until they have arrived,
// between 0.6 and 0.8 s. Only then does the one-second count begin, so another 1.1 s is enough to
// reach 100.
TEST_F(CurrencyTest, FlowEarnedAmountShowsOnlyAfterTheIconsArriveThenCounts) {
  auto panel = PlacePanel("Panel");
  int done = 0;
  coin->AddCurrency(90, engine::Vec2{0, 0}, [&] { ++done; });
  EXPECT_EQ(IconCount(), 10);
  RunSeconds(0.6);
  EXPECT_EQ(panel.text->GetText(), "10");
  EXPECT_EQ(done, 0);
  RunSeconds(0.2);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(IconCount(), 0);
  EXPECT_TRUE(panel.handler->IsCounting());
  RunSeconds(1.1);
  EXPECT_EQ(panel.text->GetText(), "100");
}

TEST_F(CurrencyTest, StoppingEverySchedulerTaskMidFlightDestroysTheIcons) {
  PlacePanel("Panel");
  coin->AddCurrency(90, engine::Vec2{0, 0}, nullptr);
  RunSeconds(0.2);
  ASSERT_EQ(IconCount(), 10);
  // Stops the flight before the icons arrive. They must not be left on the canvas, so one frame
  // later none may remain.
  engine::Scheduler::StopAll();
  app.RunFrame();
  EXPECT_EQ(IconCount(), 0);
  // The amount is stored when it is earned, not when the icons land, so a stopped flight loses
  // nothing.
  EXPECT_EQ(coin->Currency(), 100.0);
}

// The panel placed second owns the flow and is destroyed 0.2 s into the flight. The flight must
// still end and announce the change, so that the remaining panel counts to 100.
TEST_F(CurrencyTest, APanelDestroyedMidFlightIsNotTouchedAndTheOtherPanelsStillCount) {
  auto stays = PlacePanel("Stays");
  auto owner = PlacePanel("Owner");
  coin->AddCurrency(90, engine::Vec2{0, 0}, nullptr);
  RunSeconds(0.2);
  engine::Destroy(owner.object);
  RunSeconds(0.7);
  EXPECT_EQ(IconCount(), 0);
  EXPECT_TRUE(stays.handler->IsCounting());
  RunSeconds(1.1);
  EXPECT_EQ(stays.text->GetText(), "100");
}

// Panels are the ones that answer these events, so the effect grows with the number of active
// panels. With two panels, one question about 10 gives two answers, and having exactly the asked
// amount counts as enough.
TEST_F(CurrencyTest, EveryActivePanelAnswersEnoughAndSpendsForItsCurrency) {
  int enough = 0, notEnough = 0;
  EventManager::Send(vorn::IsCurrencyEnoughEvent::Create(5, [&] { ++enough; }, [&] { ++notEnough; }));
  EXPECT_EQ(enough + notEnough, 0) << "no panel, no answer";
  PlacePanel("A");
  PlacePanel("B");
  EventManager::Send(vorn::IsCurrencyEnoughEvent::Create(10, [&] { ++enough; }, [&] { ++notEnough; }));
  // Asks for more than is stored and passes no callback for that answer, so the panels must cope
  // with an empty one.
  EventManager::Send(vorn::IsCurrencyEnoughEvent::Create(11, [&] { ++enough; }, nullptr));
  EXPECT_EQ(enough, 2);
  EXPECT_EQ(notEnough, 0);
  EventManager::Send(vorn::CurrencySpentEvent::Create(3));
  // Each of the two panels takes 3 from the stored amount: 10 - 3 - 3 = 4.
  EXPECT_EQ(coin->Currency(), 4.0) << "spent once per panel";
}

// The grant finds its currency by key through the currency system, so the system and its list are
// set up first. A plain frame must not trigger it; only the ready event does.
TEST_F(CurrencyTest, GrantEarnsWithTheFlowOnceTheFirstLevelIsReady) {
  auto& system = engine::SceneObject::Create("CurrencySystem")->AddComponent<vorn::CurrencySystem>();
  system.SetCurrencyScriptables({coin});
  auto panel = PlacePanel("Panel");
  auto& grant = engine::SceneObject::Create("Grant")->AddComponent<vorn::CurrencyGrant>();
  grant.Set("Coin", 1224);
  app.RunFrame();
  EXPECT_FALSE(grant.Granted());
  EventManager::Send(vorn::GameReadyEvent::Create(nullptr));
  // Sent twice to show that the grant is given once: 10 + 1224 = 1234, where a second grant would
  // make 2458.
  EventManager::Send(vorn::GameReadyEvent::Create(nullptr));
  app.RunFrame();
  EXPECT_TRUE(grant.Granted());
  EXPECT_EQ(coin->Currency(), 1234.0);
  // Again ten icons, as for the 90 above, so the number does not grow with the amount.
  EXPECT_EQ(IconCount(), 10);
  // Long enough for the flight, under 0.8 s, and the one-second count after it. The panel then
  // shortens 1234 to "1.23k".
  RunSeconds(2.0);
  EXPECT_EQ(panel.text->GetText(), "1.23k");
}

}  // namespace
