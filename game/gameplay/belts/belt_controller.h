#pragma once
// BeltController: a victim's belt. Starts its flight to a hand and hides it when a trap spends it.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace vorn {

class BeltPathController;

class BeltController : public engine::Component {
 public:
  // The BeltPathController on the same object (found on first use).
  BeltPathController* PathController();

  // The rigs start flying to the given attachment points; six medium haptic pulses play meanwhile.
  void StartUnSolve(const std::vector<engine::Ref<engine::Transform>>& stackableBeltPoints);
  // Hides the belt: the one renderer that draws it, on the belt's own object, is switched off.
  void OnTrap();

  // Number of pulses and the wait between them.
  static constexpr int kVibrationCount = 6;
  static constexpr double kVibrationInterval = 0.15;

 private:
  engine::Task VibrationCor();
  engine::Ref<BeltPathController> pathController_;
};

}  // namespace vorn
