#pragma once
// PlayerBelt: the belt holder on the runner's body. Every belt whose flight is over hangs from
// one of its stack points, the points taken in turn.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace vorn {

class BeltController;

class PlayerBelt : public engine::Component {
 public:
  // Authored: the points finished belts hang from, used cyclically in list order.
  std::vector<engine::Ref<engine::Transform>> stackPoints;
  // Belts attached so far, in attachment order.
  std::vector<engine::Ref<BeltController>> stackedBelts;

  // Re-parents the belt's first rig onto the next stack point and eases it there (0.3 s).
  // A belt already attached, or a holder without stack points (a content error), is left alone.
  void AddBelt(BeltController* belt);
  // Belts attached so far modulo the number of stack points; -1 without stack points.
  int GetStackIndex() const;
  // Detaches the last belt and hides it.
  void RemoveBelt();
};

}  // namespace vorn
