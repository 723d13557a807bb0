/*
 * Makes the level objects and the runner's belt-trap behaviour available to content under their
 * type names, and checks the references they depend on.
 */
#include "game/gameplay/level_objects/level_objects_content_types.h"

#include "engine/content/content_types.h"
#include "game/gameplay/level_objects/belt_trap_behaviour.h"
#include "game/gameplay/level_objects/level_objects.h"

#include "engine/core/scene_object.h"
namespace vorn {

void RegisterLevelObjectsContentTypes() {
  using engine::ContentTypes;
  using engine::ReadContext;
  // Only belt is required. SetTrap skips noManUI when it is null, so a trap may go without an
  // indicator.
  ContentTypes::Component<TrapController>("TrapController")
      .Field("belt", &TrapController::belt)
      .Field("noManUI", &TrapController::noManUI)
      .Check([](TrapController& trap, ReadContext& ctx) {
        if (!trap.belt) {
          auto scope = ctx.FieldScope("TrapController.belt");
          ctx.Error("a trap needs its own belt to show when armed");
        }
      });
  ContentTypes::Component<ZiplineController>("ZiplineController")
      .Field("zipPoint", &ZiplineController::zipPoint)
      .Check([](ZiplineController& zipline, ReadContext& ctx) {
        // Without a zip point the runner would still change to zipline speed, but OnZiplineEnter
        // would have no x to pin the road borders to.
        if (!zipline.zipPoint) {
          auto scope = ctx.FieldScope("ZiplineController.zipPoint");
          ctx.Error("a zipline needs its zip point");
        }
      });
  // The saw has no fields to read: its travel and timing are constants, and its path starts from
  // wherever its transform stands.
  ContentTypes::Component<Saw>("Saw");
  ContentTypes::Component<LevelEndTrigger>("LevelEndTrigger");
  ContentTypes::Component<PlayerDefaulttBeltTrapBehaviour>("PlayerDefaulttBeltTrapBehaviour");
}

}  // namespace vorn
