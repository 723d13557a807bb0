/*
 * Gives the game-flow classes their fixed dotted names in the type registry and allows the two
 * level controllers as targets of an ILevelController reference. Static initialisers and
 * RegisterFlowContentTypes both call it, so a flag makes later calls return at once.
 */
#include "game/flow/flow_types.h"

#include "game/flow/game_state_system.h"
#include "game/flow/level_system.h"
#include "game/flow/levels/level_controllers.h"
#include "game/flow/levels/level_data.h"
#include "game/flow/scenes/scene_system.h"
#include "game/flow/states/game_states.h"

namespace vorn {

void RegisterFlowTypeNames() {
  // A local constant-initialised flag is ready even when a static initialiser in another source
  // file makes the first call.
  static bool done = false;
  if (done) return;
  done = true;
  using engine::TypeRegistry;
  // These strings are stored in saves and content; changing one leaves data written with the old
  // name without a match.
  TypeRegistry::Register<BaseGameState>("Vorn.Flow.BaseGameState");
  TypeRegistry::Register<GameInitialState>("Vorn.Flow.GameInitialState");
  TypeRegistry::Register<GameReadyState>("Vorn.Flow.GameReadyState");
  TypeRegistry::Register<GamePlayingState>("Vorn.Flow.GamePlayingState");
  TypeRegistry::Register<GamePausedState>("Vorn.Flow.GamePausedState");
  TypeRegistry::Register<GameWonState>("Vorn.Flow.GameWonState");
  TypeRegistry::Register<GameFailedState>("Vorn.Flow.GameFailedState");
  TypeRegistry::Register<GameStateSystem>("Vorn.Flow.GameStateSystem");
  TypeRegistry::Register<LevelSystem>("Vorn.Flow.LevelSystem");
  TypeRegistry::Register<SceneSystem>("Vorn.Flow.SceneSystem");
  TypeRegistry::Register<ILevel>("Vorn.Flow.ILevel");
  TypeRegistry::Register<ILevelController>("Vorn.Flow.ILevelController");
  TypeRegistry::Register<ILevelSystem>("Vorn.Flow.ILevelSystem");
  TypeRegistry::Register<BaseLevel>("Vorn.Flow.BaseLevel");
  TypeRegistry::Register<LevelData>("Vorn.Flow.LevelData");
  TypeRegistry::Register<BonusLevelData>("Vorn.Flow.BonusLevelData");
  TypeRegistry::Register<AllLevels>("Vorn.Flow.AllLevels");
  // Allow registers the name and also adds the class to the permitted list. With Register alone,
  // ClassTypeReference::Read would find the class and still reject it.
  ClassTypeReference<ILevelController>::Allow<DefaultLevelController>("Vorn.Flow.DefaultLevelController");
  ClassTypeReference<ILevelController>::Allow<BonusLevelController>("Vorn.Flow.BonusLevelController");
}

}  // namespace vorn
