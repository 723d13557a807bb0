/*
 * Tracks the belts a hand holds separately from the slots their rigs fly to. A snatched belt is
 * recorded once and a slot's points are handed out; a trap later removes a random belt from the
 * record, while the slot stays marked full.
 */
#include "game/gameplay/belts/player_hand.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/math/random.h"
#include "game/gameplay/belts/belt_controller.h"
#include "game/gameplay/belts/stackable_belt.h"

namespace vorn {

void PlayerHand::OnBeltStacked(BeltController* belt) {
  if (!belt) return;
  auto held = std::find_if(stackedBelts.begin(), stackedBelts.end(), [belt](auto& b) { return b.Get() == belt; });
  if (held == stackedBelts.end()) stackedBelts.emplace_back(belt);
}

std::vector<engine::Ref<engine::Transform>> PlayerHand::GetStackablePoints() {
  for (auto& slot : stackableBelts) {
    if (slot && !slot->IsFull()) {
      slot->SetIsFull(true);
      return slot->StackablePoints();
    }
  }
  // Reached when no slot is free. Returning here also keeps the random draw from indexing an empty
  // list.
  if (stackableBelts.empty()) return {};
  StackableBelt* slot = stackableBelts[engine::Random::Range(0, static_cast<int>(stackableBelts.size()))].Get();
  return slot ? slot->StackablePoints() : std::vector<engine::Ref<engine::Transform>>{};
}

bool PlayerHand::OnTrap() {
  // Belts destroyed with their victim are no longer held.
  std::erase_if(stackedBelts, [](auto& b) { return !b; });
  if (stackedBelts.empty()) return false;
  int index = engine::Random::Range(0, static_cast<int>(stackedBelts.size()));
  // Every entry left after the purge is live, so the pointer needs no null test. It is fetched
  // before the erase, which shifts later entries onto this index.
  BeltController* belt = stackedBelts[index].Get();
  stackedBelts.erase(stackedBelts.begin() + index);
  belt->OnTrap();
  return true;
}

void PlayerHand::OnFixedStep() {
  if (engine::Transform* target = handTr.Get(); target && target != &ThisTr()) ThisTr().SetPosition(target->Position());
}

}  // namespace vorn
