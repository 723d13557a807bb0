// While a belt flies the phone gives six medium pulses, 0.15 s apart, starting a frame after the theft.
#include <vector>

#include "engine/time/time.h"
#include "game/haptics/haptics_backend.h"
#include "game/haptics/vibration_system.h"
#include "tests/support/gameplay_fixture.h"

using namespace gameplay_test;

namespace {

class RecordingHaptics final : public vorn::IHapticsBackend {
 public:
  explicit RecordingHaptics(std::vector<std::pair<vorn::HapticTypes, double>>* played) : played_(played) {}
  bool IsSupported() const override { return true; }
  void Play(vorn::HapticTypes type) override { played_->emplace_back(type, engine::Time::TimeSinceStart()); }

 private:
  std::vector<std::pair<vorn::HapticTypes, double>>* played_;
};

TEST_F(GameplayTest, ABeltInFlightGivesSixMediumPulsesAFifteenthOfASecondApartFromTheFrameAfterTheTheft) {
  std::vector<std::pair<vorn::HapticTypes, double>> played;
  auto* vibration = vorn::Vorn::GetSystem<vorn::VibrationSystem>();
  ASSERT_NE(vibration, nullptr);
  vibration->SetBackend(std::make_unique<RecordingHaptics>(&played));
  vibration->SetIsVibrationEnabled(true);
  Runner runner = MakeRunner(Vec3(0, 0, 0));
  Victim victim = MakeVictim(Vec3(1.0f, 0, 0.5f));
  const double theft = engine::Time::TimeSinceStart();
  victim.controller->OnBeltStealing(runner.player);
  Frames(60);
  ASSERT_EQ(played.size(), 6u);
  EXPECT_NEAR(played[0].second - theft, 0.02, 1e-6);  // one frame after the theft
  for (size_t i = 0; i < played.size(); ++i) {
    EXPECT_EQ(played[i].first, vorn::HapticTypes::MediumImpact) << i;
    // Each 0.15 s wait ends on the first frame (0.02 s here) that reaches it: 0.16 s.
    if (i > 0) {
      EXPECT_NEAR(played[i].second - played[i - 1].second, 0.16, 1e-6) << i;
    }
  }
}

}  // namespace
