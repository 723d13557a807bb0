/*
 * Tells the content system which members of the belt components content may set, under which
 * names, and what a loaded object must satisfy. Fields bind straight to data members, and the
 * checks then judge lengths and empty references. A failed check reports through the ReadContext
 * and carries on, so one object can yield several errors. The limits match how the flight and
 * hanging code index these lists.
 */
#include "game/gameplay/belts/belts_content_types.h"

#include <string>

#include "engine/core/scene_object.h"
#include "engine/content/content_types.h"
#include "game/gameplay/belts/belt_chain_renderer.h"
#include "game/gameplay/belts/belt_controller.h"
#include "game/gameplay/belts/belt_path_controller.h"
#include "game/gameplay/belts/belt_rig.h"
#include "game/gameplay/belts/player_belt.h"
#include "game/gameplay/belts/player_hand.h"
#include "game/gameplay/belts/player_hands_controller.h"
#include "game/gameplay/belts/stackable_belt.h"

namespace vorn {

namespace {

using engine::ReadContext;


// Reports every gap by its index instead of stopping at the first: a list whose entries 3 and 7
// are empty gives two errors. A template because the lists hold references to different types.
template <class List>
void ReportEmptyEntries(ReadContext& ctx, const std::string& field, const List& list) {
  for (size_t i = 0; i < list.size(); ++i)
    if (!list[i]) {
      // Both scopes are named variables so that they last until the Error call below; unnamed
      // temporaries would already be gone.
      auto scope = ctx.FieldScope(field);
      auto index = ctx.IndexScope(i);
      ctx.Error("empty entry");
    }
}

}  // namespace

void RegisterBeltsContentTypes() {
  using engine::ContentTypes;
  const std::string rigs = std::to_string(BeltPathController::kRigCount);

  ContentTypes::Component<StackableBelt>("StackableBelt")
      .Field("stackablePoints", &StackableBelt::stackablePoints)
      .Check([rigs](StackableBelt& slot, ReadContext& ctx) {
        // Rig i flies to point i, so a shorter row strands the tail: with 10 points, rigs 10 and
        // 11 would end their flight at way point 0. Extra points are accepted and stay unused.
        if (slot.stackablePoints.size() < static_cast<size_t>(BeltPathController::kRigCount))
          ctx.ErrorAt("StackableBelt.stackablePoints",
                 "a slot needs an attachment point for each of a belt's " + rigs + " rigs, got " +
                     std::to_string(slot.stackablePoints.size()));
        ReportEmptyEntries(ctx, "StackableBelt.stackablePoints", slot.stackablePoints);
      });
  ContentTypes::Component<PlayerHand>("PlayerHand")
      .Field("handTr", &PlayerHand::handTr)
      .Field("stackableBelts", &PlayerHand::stackableBelts)
      .Check([](PlayerHand& hand, ReadContext& ctx) {
        if (hand.stackableBelts.empty()) ctx.ErrorAt("PlayerHand.stackableBelts", "a hand needs at least one slot");
        ReportEmptyEntries(ctx, "PlayerHand.stackableBelts", hand.stackableBelts);
      });
  ContentTypes::Component<PlayerHandsController>("PlayerHandsController")
      .Field("leftHand", &PlayerHandsController::leftHand)
      .Field("rightHand", &PlayerHandsController::rightHand)
      .Check([](PlayerHandsController& hands, ReadContext& ctx) {
        if (!hands.leftHand) ctx.ErrorAt("PlayerHandsController.leftHand", "the runner needs a left hand");
        if (!hands.rightHand) ctx.ErrorAt("PlayerHandsController.rightHand", "the runner needs a right hand");
      });
  ContentTypes::Component<PlayerBelt>("PlayerBelt")
      .Field("stackPoints", &PlayerBelt::stackPoints)
      .Check([](PlayerBelt& holder, ReadContext& ctx) {
        if (holder.stackPoints.empty()) ctx.ErrorAt("PlayerBelt.stackPoints", "the belt holder needs at least one stack point");
        ReportEmptyEntries(ctx, "PlayerBelt.stackPoints", holder.stackPoints);
      });
  ContentTypes::Component<BeltController>("BeltController");
  ContentTypes::Component<BeltPathController>("BeltPathController")
      .Field("beltRigs", &BeltPathController::beltRigs)
      .Field("wayPoints", &BeltPathController::wayPoints)
      .Check([rigs](BeltPathController& path, ReadContext& ctx) {
        // rigCount is not registered as a field, so it has its default of kRigCount here, the same
        // number the message prints.
        if (path.beltRigs.size() != static_cast<size_t>(path.rigCount))
          ctx.ErrorAt("BeltPathController.beltRigs",
                 "a belt needs exactly " + rigs + " rigs, got " + std::to_string(path.beltRigs.size()));
        // Rig i starts at way point i. With only 10 way points, StartUnSolve would clamp rigs 10
        // and 11 to start at way point 9.
        if (path.wayPoints.size() < path.beltRigs.size())
          ctx.ErrorAt("BeltPathController.wayPoints",
                 "a belt needs a way point for each rig: " + std::to_string(path.wayPoints.size()) + " for " +
                     std::to_string(path.beltRigs.size()) + " rigs");
        ReportEmptyEntries(ctx, "BeltPathController.beltRigs", path.beltRigs);
        ReportEmptyEntries(ctx, "BeltPathController.wayPoints", path.wayPoints);
      });
  // No fields: a rig gets its path, controller and target at run time, from SetPath and the path
  // controller.
  ContentTypes::Component<BeltRig>("BeltRig");
  ContentTypes::Component<BeltChainRenderer>("BeltChainRenderer")
      .Field("segmentSize", &BeltChainRenderer::segmentSize)
      .Property<engine::Color>("color", [](BeltChainRenderer& r, const engine::Color& c) { r.SetColor(c); });
}

}  // namespace vorn
