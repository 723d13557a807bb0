// The haptics service: the saved toggle, device support, the throttle of TriggerHaptic and the
// desktop back end's log line.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/time/time.h"
#include "game/framework/services/vorn.h"
#include "game/haptics/vibration_system.h"
#include "game/save/save_system.h"
#include "tests/support/player_fixture.h"

namespace hapticstest {
namespace {

using vorn::HapticTypes;
using vorn::VibrationSystem;

// Records what it is asked to play.
class FakeHaptics final : public vorn::IHapticsBackend {
 public:
  // The fake is moved into the system, so the list it writes to belongs to the fixture and tests
  // read the plays from there.
  FakeHaptics(bool supported, std::vector<HapticTypes>* played) : supported_(supported), played_(played) {}
  bool IsSupported() const override { return supported_; }
  void Play(HapticTypes type) override { played_->push_back(type); }

 private:
  bool supported_;
  std::vector<HapticTypes>* played_;
};

// Frames of 10 ms, so gaps of 30 and 60 ms can be stepped exactly.
class VibrationTest : public player_test::PlayerAppTest {
 protected:
  VibrationTest() : PlayerAppTest(0.01) {}
  VibrationSystem* Place(bool supported) {
    system = vorn::Vorn::GetSystem<VibrationSystem>();
    system->SetBackend(std::make_unique<FakeHaptics>(supported, &played));
    return system;
  }
  // Runs until the game time has advanced by the given seconds.
  void Wait(double seconds) {
    // The target is set a microsecond early because game time is a sum of frame steps and may land
    // just under the exact value. From 0.50, Wait(0.03) should end after three frames; without the
    // slack, rounding could add a fourth.
    const double until = engine::Time::TimeSinceStart() + seconds - 1e-6;
    app.RunUntil([&] { return engine::Time::TimeSinceStart() >= until; }, 1000);
  }
  VibrationSystem* system = nullptr;
  std::vector<HapticTypes> played;
};

TEST_F(VibrationTest, ANewPlayerStartsWithHapticsOffAndNothingPlays) {
  Place(true);
  EXPECT_FALSE(system->IsVibrationEnabled());
  system->TriggerMedium();
  // Gets past the throttle's 50 ms, so that the second request can be silenced by the toggle
  // alone.
  Wait(0.2);
  system->TriggerHaptic(HapticTypes::HeavyImpact);
  EXPECT_TRUE(played.empty());
}

TEST_F(VibrationTest, SwitchingOnConfirmsWithOneMediumImpactAndSwitchingOffPlaysNone) {
  Place(true);
  player_test::EventCounter<vorn::VibrationChangeEvent> announced;
  // Starts as true so that the later check for false proves the event for switching off carried
  // the new status.
  bool last = true;
  auto h = vorn::EventManager::RegisterHandler<vorn::VibrationChangeEvent>(
      [&](const vorn::VibrationChangeEvent& e) { last = e.VibrationStatus(); });
  EXPECT_TRUE(system->ChangeVibrationStatus());
  EXPECT_EQ(played, std::vector<HapticTypes>{HapticTypes::MediumImpact});
  EXPECT_FALSE(system->ChangeVibrationStatus());
  EXPECT_FALSE(last);
  EXPECT_EQ(played.size(), 1u);
  EXPECT_EQ(announced.count, 2);
  // The handler holds a reference to a local of this test, so it has to go before that local does.
  vorn::EventManager::UnregisterHandler(h);
}

TEST_F(VibrationTest, AnUnsupportedDevicePlaysNothingButTheToggleStillFlips) {
  Place(false);
  EXPECT_TRUE(system->ChangeVibrationStatus());
  system->TriggerMedium();
  Wait(0.2);
  system->TriggerHaptic(HapticTypes::Success);
  EXPECT_TRUE(played.empty());
  EXPECT_TRUE(system->IsVibrationEnabled());
}

struct ThrottleCase {
  const char* name;
  double firstAt;  // game time of the first request
  // Measured from the first request whether or not that one played. In the fourth case the
  // requests come at 0.02 and 0.06: the first is dropped and the second plays although they are 40
  // ms apart, so a dropped request does not restart the window.
  double gap;      // seconds to the second request
  int expectedPlays;
  friend void PrintTo(const ThrottleCase& c, std::ostream* os) { *os << c.name; }
};

class ThrottleTest : public VibrationTest, public ::testing::WithParamInterface<ThrottleCase> {};

TEST_P(ThrottleTest, RequestsWithinFiftyMillisecondsOfTheLastAreDropped) {
  const ThrottleCase& c = GetParam();
  Place(true);
  // Uses the setter because ChangeVibrationStatus would play its confirming impact and add one to
  // the count.
  system->SetIsVibrationEnabled(true);
  Wait(c.firstAt);
  system->TriggerHaptic(HapticTypes::LightImpact);
  Wait(c.gap);
  system->TriggerHaptic(HapticTypes::LightImpact);
  EXPECT_EQ(static_cast<int>(played.size()), c.expectedPlays);
}

// The start of the game counts like a play at time zero: requests at 0.00 and 0.03 give no plays,
// while 0.50 and 0.53 give one and 0.50 and 0.56 give two.
INSTANTIATE_TEST_SUITE_P(Gaps, ThrottleTest,
                         ::testing::Values(ThrottleCase{"ThirtyMsApartSecondDropped", 0.5, 0.03, 1},
                                           ThrottleCase{"SixtyMsApartBothPlay", 0.5, 0.06, 2},
                                           ThrottleCase{"WithinTheFirstFiftyMsOfTheGameNothingPlays", 0.0, 0.03, 0},
                                           ThrottleCase{"FirstDroppedAtStartSecondAfterTheWindowPlays", 0.02, 0.04, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VibrationTest, TheToggleIsSavedUnderItsKey) {
  Place(true);
  auto* save = vorn::Vorn::GetSystem<vorn::SaveSystem>();
  // The fallback passed to Get is the opposite of the expected value, here and after the save
  // below, so a missing key would fail the check instead of agreeing with it.
  EXPECT_FALSE(save->Get<bool>("Vorn.Vibration.IsVibrationEnabled", true)) << "the default is recorded";
  system->ChangeVibrationStatus();
  system->Save();
  EXPECT_TRUE(save->Get<bool>("Vorn.Vibration.IsVibrationEnabled", false));
}

TEST_F(VibrationTest, TheTriggerFamilyIsNotThrottled) {
  Place(true);
  system->SetIsVibrationEnabled(true);
  Wait(0.5);
  for (int i = 0; i < 6; ++i) system->TriggerMedium();
  EXPECT_EQ(played.size(), 6u);
}

TEST_F(VibrationTest, TheDesktopBackEndLogsEachPresetAndItsSupportIsASetting) {
  // Place is not called here, so the system keeps the back end it came with, and its plays are
  // read from the log.
  auto* s = vorn::Vorn::GetSystem<VibrationSystem>();
  EXPECT_TRUE(s->IsSupported()) << "on by default on the desktop";
  s->SetIsVibrationEnabled(true);
  s->TriggerMedium();
  s->TriggerSelection();
  EXPECT_TRUE(log.Contains("Haptic: MediumImpact"));
  EXPECT_TRUE(log.Contains("Haptic: Selection"));
  s->SetDesktopHapticsSupported(false);
  log.Clear();
  s->TriggerHeavy();
  EXPECT_EQ(log.Count("Haptic:"), 0);
}

}  // namespace
}  // namespace hapticstest
