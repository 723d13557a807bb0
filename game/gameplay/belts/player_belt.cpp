/*
 * Hangs finished belts on the runner by moving only each belt's first rig; the other rigs follow
 * through their own chain targets. The list of stacked belts doubles as the counter that picks the
 * next stack point, so adding and removing at its end keeps the points in turn.
 */
#include "game/gameplay/belts/player_belt.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/tween/tween_transform.h"
#include "game/gameplay/belts/belt_controller.h"
#include "game/gameplay/belts/belt_path_controller.h"
#include "game/gameplay/belts/belt_rig.h"

namespace vorn {

int PlayerBelt::GetStackIndex() const {
  if (stackPoints.empty()) return -1;
  return static_cast<int>(stackedBelts.size() % stackPoints.size());
}

void PlayerBelt::AddBelt(BeltController* belt) {
  if (!belt) return;
  if (std::any_of(stackedBelts.begin(), stackedBelts.end(), [belt](auto& b) { return b.Get() == belt; })) return;
  // Read before the belt is appended: with 3 points and 4 belts held, the fifth goes to 4 % 3 =
  // point 1.
  int index = GetStackIndex();
  engine::Transform* point = index >= 0 ? stackPoints[index].Get() : nullptr;
  BeltPathController* path = belt->PathController();
  BeltRig* first = path && !path->beltRigs.empty() ? path->beltRigs[0].Get() : nullptr;
  if (!point || !first) {
    engine::log::Error("{}: PlayerBelt cannot hang the belt of {}: {}", gameObject().Path(), belt->gameObject().Path(),
                       !point ? "no stack point" : "the belt has no rigs");
    return;
  }
  engine::Transform& tr = first->ThisTr();
  tr.SetParent(point, true);
  // Must come before the two tweens below, which carry the same id and would be killed with the
  // old ones.
  engine::Tweens::Kill(&tr);
  engine::DOLocalMove(&tr, engine::Vec3(0.0f), 0.3f).SetId(&tr);
  engine::DOLocalRotate(&tr, engine::Vec3(0, 0, -90), 0.3f).SetId(&tr);
  stackedBelts.emplace_back(belt);
}

void PlayerBelt::RemoveBelt() {
  if (stackedBelts.empty()) return;
  BeltController* belt = stackedBelts.back().Get();
  stackedBelts.pop_back();
  if (belt) belt->OnTrap();
}

}  // namespace vorn
