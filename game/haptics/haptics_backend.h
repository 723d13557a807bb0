#pragma once
// The device side of haptics: plays preset patterns and says whether the device can. The desktop
// stand-in writes "Haptic: <preset>" to the log for each pattern; tests inject a fake.
#include <string_view>

namespace vorn {

enum class HapticTypes { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact };

// "Selection", "MediumImpact", ...
std::string_view HapticName(HapticTypes type);

class IHapticsBackend {
 public:
  virtual ~IHapticsBackend() = default;
  virtual bool IsSupported() const = 0;
  virtual void Play(HapticTypes type) = 0;
};

// Desktop: support as configured (on by default), each played preset logged.
class LogHapticsBackend final : public IHapticsBackend {
 public:
  explicit LogHapticsBackend(bool supported = true) : supported_(supported) {}
  bool IsSupported() const override { return supported_; }
  void Play(HapticTypes type) override;

 private:
  bool supported_;
};

}  // namespace vorn
