/*
 * Gives a new level entry its default controller and reports a level list too short to play.
 */
#include "game/flow/levels/level_data.h"

#include "game/flow/flow_types.h"
#include "game/flow/levels/level_controllers.h"

namespace vorn {

BaseLevel::BaseLevel() {
  RegisterFlowTypeNames();
  levelControllerType = ClassTypeReference<ILevelController>::Of<DefaultLevelController>();
}

BaseLevel::~BaseLevel() = default;

void AllLevels::CheckFields(engine::ReadContext& ctx) {
  auto scope = ctx.FieldScope("AllLevels.Levels");
  // A single entry fails too: play starts at index 1, which needs Levels.size() of 2.
  if (Levels.size() < 2)
    ctx.Error("the level list must hold at least two entries (entry 0 is never played), it holds " +
              std::to_string(Levels.size()));
}

}  // namespace vorn
